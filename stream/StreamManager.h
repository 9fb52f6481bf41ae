#pragma once

#include "app/Logger.h"
#include "capture/CaptureMetaTypes.h"
#include "stream/FFmpegRtmpStreamManager.h"
#include "stream/StreamTimeAligner.h"

#include <QCameraViewfinderSettings>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class AudioManager;
class Config;
class VideoManager;

// The one object through which the user interface drives capture and broadcasting: it owns
// the camera and microphone managers and the stream engine, starts and stops a broadcast,
// puts pictures and sound on one stream clock before they reach the engine, passes every
// picture on for the preview and reports how each broadcast ends. The camera keeps running
// after a broadcast ends, so the preview goes on. Lives on the main thread; the engine's
// reports arrive queued from its worker.
class StreamManager : public QObject
{
    Q_OBJECT

public:
    enum Status {
        Starting = 0,
        Started = 1,
        Stopped = 2,
    };
    Q_ENUM(Status)

    enum Error {
        MicrophoneError = 0,
        CameraError = 1,
        NetworkError = 2,
        ProtocolError = 3,
        GenericError = 4,
        BufferOverflow = 5,
    };
    Q_ENUM(Error)

    using DeviceList = QList<QPair<QString, QString>>;

    StreamManager(QObject* parent, Config* config);
    ~StreamManager() override;

    void startStream(const QCameraViewfinderSettings& videoSettings, const QString& audioDeviceId,
                     const QString& url, const QString& key, bool lowQuality);
    void stopStream();
    Status status() const;

    DeviceList audioDevices() const;
    void setVolume(int volume);

    DeviceList videoDevices() const;
    QList<QSize> resolutions(const QString& videoDeviceId, bool lowQuality) const;
    QString startCapture(const QString& videoDeviceId, QSize resolution, int fps);
    void stopCapture();
    bool isVideoCapturing() const;
    QCameraViewfinderSettings captureSettings() const;

    // The reason reported to the user interface for an error of the engine.
    static Error fromEngineError(FFmpegRtmpStreamManager::Error engineError);

signals:
    void frameCaptured(std::shared_ptr<MyFrame> framePtr);
    void videoCaptureError(Video::Error error);
    void streamStarted();
    // Qualified names, so that the meta-object finds the registered types by name.
    void streamStopped(StreamManager::Status status, std::optional<StreamManager::Error> error);

private slots:
    void onAudioFrameCaptured(std::shared_ptr<MyAudioFrame> framePtr);
    void onAudioCaptureError();
    void onFFmpegStreamError(FFmpegRtmpStreamManager::Error error);
    void onFFmpegStreamStarted();
    void onVideoFrameCaptured(std::shared_ptr<MyFrame> framePtr);

private:
    void connectParts();
    void stop(std::optional<Error> error);

    Config* config;
    FFmpegRtmpStreamManager* engine;
    AudioManager* audioManager;
    VideoManager* videoManager;
    StreamTimeAligner timeAligner;
    Status currentStatus = Stopped;
    bool hasAudio = true;
    Logger logger{QStringLiteral("StreamManager")};
};

Q_DECLARE_METATYPE(std::optional<StreamManager::Error>)

// Registration of the stream control's meta-type names, "StreamManager::Status" and
// "std::optional<StreamManager::Error>", for queued connections. Runs once, however many
// threads call it at the same moment.
void registerStreamManagerMetaTypes();
