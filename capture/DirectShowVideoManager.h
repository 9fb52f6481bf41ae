#pragma once

#include "app/Logger.h"
#include "capture/CaptureGraphSession.h"
#include "capture/MyFrame.h"
#include "capture/MyVideoRenderer.h"
#include "capture/StreamCapsWalker.h"
#include "capture/ThreadHandoff.h"
#include "capture/VideoError.h"
#include "platform/capture/CapturePin.h"
#include "platform/capture/CaptureSource.h"

#include <QCameraViewfinderSettings>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The camera behind VideoManager: lists cameras and their sizes through the capture layer,
// sets the chosen format and frame rate, and runs a capture graph that ends in
// MyVideoRenderer. Lives on the main thread; frames arrive from the streaming thread through
// callbackSlot, lost-camera reports from the event thread, both handed over to the main
// thread before they are emitted.
class DirectShowVideoManager : public QObject
{
    Q_OBJECT

public:
    explicit DirectShowVideoManager(QObject* parent);
    ~DirectShowVideoManager() override;

    QList<QPair<QString, QString>> devices();
    QList<QSize> resolutions(const QString& deviceId);
    QCameraViewfinderSettings currentSettings() const;
    bool isInited() const;
    bool init();
    bool startCapture(const QString& deviceId, const QSize& resolution, int fps);
    void stopCapture();

signals:
    void frameCaptured(std::shared_ptr<MyFrame> framePtr);
    void frameCapturedInternal(std::shared_ptr<MyFrame> framePtr);
    void captureError(Video::Error error);

public slots:
    void onFrameCaptured(std::shared_ptr<MyFrame> framePtr);
    void callbackSlot(std::shared_ptr<MyFrame> framePtr);

private slots:
    void deliverPendingFrames();
    void deliverLostCameraReports();

private:
    std::shared_ptr<CaptureSource> bindCamera(const QString& deviceId);
    std::optional<MediaTypeSharedPtr> chooseFormat(CaptureSource& source, const CapturePin& pin,
                                                   const QSize& resolution, int fps);
    bool buildAndRun(const std::shared_ptr<CaptureSource>& camera, const MediaTypeSharedPtr& chosenType);
    void tearDown();

    CaptureGraphSession session;
    std::unique_ptr<MyVideoRenderer> renderer;
    QCameraViewfinderSettings settings;
    bool inited = false;
    std::atomic<bool> stopped{true};
    Logger logger{"DirectShowVideoManager"};
    StreamCapsWalker capsWalker;
    ThreadHandoff<std::shared_ptr<MyFrame>> pendingFrames;
    ThreadHandoff<Video::Error> pendingErrors;
};
