/*
 * Wraps the DirectShow capture for the main thread. Sizes go through ResolutionPolicy, and start
 * and stop keep a stopped flag. Pictures and errors from the capture arrive over queued
 * connections: pictures through onFrameCaptured, errors re-emitted directly. stopCapture does
 * nothing until a start has succeeded, then emits captureStopped once per session.
 */
#include "capture/VideoManager.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "capture/CaptureMetaTypes.h"
#include "capture/ResolutionPolicy.h"
#include "ui/LangKeys.h"

#include <QDebug>

namespace {

// The relay writes its trace line for the first picture and then for every 299th.
constexpr int captureTraceEvery = 299;
// File-static, so all VideoManager instances share one trace count.
int capturedFrameCounter = 0;

} // namespace

VideoManager::VideoManager(QObject* parent, Config* config)
    : QObject(parent)
    , config(config)
{
    // The frame and error types are registered before connecting, because queued connections must
    // copy their arguments across threads.
    registerVideoFrameMetaType();
    registerVideoErrorMetaType();
    connect(&capture, &DirectShowVideoManager::frameCaptured, this, &VideoManager::onFrameCaptured,
            Qt::QueuedConnection);
    connect(&capture, &DirectShowVideoManager::captureError, this, &VideoManager::captureError, Qt::QueuedConnection);
}

VideoManager::~VideoManager()
{
    stopCapture();
}

QList<QPair<QString, QString>> VideoManager::devices()
{
    return capture.devices();
}

QList<QSize> VideoManager::resolutions(const QString& deviceId, bool lowQuality)
{
    const QList<QSize> offered = capture.resolutions(deviceId);
    if (lowQuality) {
        for (const QSize& size : offered)
            qInfo() << size;
        return ResolutionPolicy::lowQuality(offered);
    }
    // Without a Config, exotic sizes count as not allowed.
    const bool exoticAllowed =
        config && config->value(ConfigKeys::isExoticResolutionsAllowed, false).toBool();
    return ResolutionPolicy::normal(offered, exoticAllowed);
}

bool VideoManager::isCapturing() const
{
    return !stopped;
}

QCameraViewfinderSettings VideoManager::currentSettings() const
{
    return capture.currentSettings();
}

QString VideoManager::startCapture(const QString& deviceId, const QSize& resolution, int fps)
{
    if (!stopped) {
        logger.warning() << "Already started";
        return LangKeys::tr("error.camera-generic");
    }
    logger.info() << "Start capture" << deviceId << resolution << fps;
    // The device interval is 10000000 / fps; a frame rate below one has none.
    if (fps < 1) {
        logger.warning() << "Invalid frame rate" << fps;
        return LangKeys::tr("error.camera-generic");
    }
    // A failed init is only logged; the start is still attempted and decides the result.
    if (!capture.isInited() && !capture.init())
        logger.critical() << "Failed to init a video manager implementation";
    if (!capture.startCapture(deviceId, resolution, fps)) {
        // Stopping after a failed start releases whatever the capture set up. stopped stays true,
        // so a later start may go ahead.
        capture.stopCapture();
        return LangKeys::tr("error.camera-generic");
    }
    stopped = false;
    return QString();
}

void VideoManager::stopCapture()
{
    if (stopped)
        return;
    logger.info() << "Stop capture";
    capture.stopCapture();
    stopped = true;
    emit captureStopped();
}

void VideoManager::onFrameCaptured(std::shared_ptr<MyFrame> framePtr)
{
    if (capturedFrameCounter == 0)
        logger.info() << "CAPTURED !!!!!!!!!!";
    // Example: frames 1, 300 and 599 are traced, because the counter wraps to 0 once it reaches
    // 299.
    if (++capturedFrameCounter >= captureTraceEvery)
        capturedFrameCounter = 0;
    emit frameCaptured(framePtr);
}
