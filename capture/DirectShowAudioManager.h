#pragma once

#include "app/Logger.h"
#include "capture/CaptureGraphSession.h"
#include "capture/MyAudioFrame.h"
#include "capture/MyAudioRenderer.h"
#include "capture/StreamCapsWalker.h"
#include "capture/ThreadHandoff.h"
#include "platform/capture/CapturePin.h"
#include "platform/capture/CaptureSource.h"

#include <QAudioFormat>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

// The microphone behind AudioManager: lists microphones by name, chooses a 16-bit PCM
// format (mono first), asks for 100 ms blocks and runs a capture graph that ends in
// MyAudioRenderer; a watchdog reports a microphone that stopped delivering and is gone.
// Lives on the main thread; blocks arrive from the streaming thread and lost-device reports
// from the event thread, both handed over to the main thread before they are emitted; the
// watchdog runs on the main thread.
class DirectShowAudioManager : public QObject
{
    Q_OBJECT

public:
    explicit DirectShowAudioManager(QObject* parent);
    ~DirectShowAudioManager() override;

    QList<QPair<QString, QString>> devices();
    QAudioFormat format() const;
    void setVolume(int percent);
    bool isInited() const;
    bool init();
    bool startCapture(const QString& deviceId);
    void stopCapture();

signals:
    void frameCaptured(std::shared_ptr<MyAudioFrame> framePtr);
    void frameCapturedInternal(std::shared_ptr<MyAudioFrame> framePtr);
    void captureError();

public slots:
    void onFrameCaptured(std::shared_ptr<MyAudioFrame> framePtr);

private slots:
    void deliverPendingBlocks();
    void deliverLostDeviceReports();

private:
    struct ChosenFormat
    {
        MediaTypeSharedPtr type;
        int samplesPerSec = 0;
        int channels = 0;
    };

    std::shared_ptr<CaptureSource> bindMicrophone(const QString& id);
    bool isListed(const QString& id);
    bool chooseFormat(CaptureSource& source, const CapturePin& pin, int wantedChannels, ChosenFormat* chosen);
    bool suggestBuffer(CaptureSource& source);
    bool buildAndRun(const std::shared_ptr<CaptureSource>& microphone, const ChosenFormat& chosen);
    void tearDown();
    void onLostDeviceTimeout();

    CaptureGraphSession session;
    std::unique_ptr<MyAudioRenderer> renderer;
    QAudioFormat captureFormat;
    bool inited = false;
    std::atomic<bool> stopped{true};
    Logger logger{"DirectShowAudioManager"};
    StreamCapsWalker capsWalker;
    int volume = 100;
    QTimer lostDeviceTimer;
    QString deviceId;
    ThreadHandoff<std::shared_ptr<MyAudioFrame>> pendingBlocks;
    ThreadHandoff<bool> pendingErrors;
};
