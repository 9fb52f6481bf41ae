/*
 * Lists cameras, their frame sizes and runs one camera capture at a time through
 * CaptureGraphSession. startCapture binds the camera whose device path equals the given id, finds
 * its capture pin, picks the first capability of the wanted size, sets its frame interval and
 * format, then builds and runs the graph and starts the event thread. init must succeed before
 * every start, because tearDown clears inited after each stop or failed start. Frames from the
 * renderer's streaming thread and lost-camera reports from the event thread are parked in
 * ThreadHandoff queues and emitted on the main thread.
 */
#include "capture/DirectShowVideoManager.h"

#include "capture/CaptureMetaTypes.h"
#include "capture/CapturePinFinder.h"
#include "capture/VideoFormatMapping.h"
#include "platform/capture/CaptureBackends.h"
#include "platform/capture/CaptureResult.h"

#include <QDebug>
#include <QSet>

namespace {

const CaptureEventTexts videoEventTexts{"Got an event", "CAMERA LOST !!!!!", "Failed to free event params",
                                        "Sleep again", nullptr};

QString fromLayer(const std::string& text)
{
    return QString::fromStdString(text);
}

// 10000000 / fps in 100 ns units, held inside the capability's interval range.
int64_t clampedFrameInterval(int fps, const StreamCaps& caps)
{
    // The interval is in 100 ns units: fps 30 gives 333333; if the capability's minFrameInterval
    // is 400000, the camera is held to 400000, i.e. 25 fps.
    const int64_t desired = 10000000 / fps;
    if (desired > caps.maxFrameInterval)
        return caps.maxFrameInterval;
    if (desired < caps.minFrameInterval)
        return caps.minFrameInterval;
    return desired;
}

// Subtype filter for the caps walker: capabilities whose subtype maps to no usable pixel format
// are skipped and logged.
bool isUsableVideoSubtype(const MediaType& type, const Logger& logger)
{
    const QVideoFrame::PixelFormat pixelFormat = pixelFormatForSubtype(type.subtype);
    if (!isUsablePixelFormat(pixelFormat)) {
        logger.warning() << "Unsupported video format" << pixelFormat << mediaSubtypeName(type.subtype);
        return false;
    }
    logger.info() << "Supported video format" << pixelFormat;
    return true;
}

// Tells the walker the capability record size, that only Video major types with usable subtypes
// and a VideoInfo format count, and what to log when a record or format is missing.
constexpr StreamCapsWalker::Kind videoCapsKind{
    videoStreamCapsRecordSize, "Failed to get a VIDEO_STREAM_CONFIG_CAPS", MajorType::Video,
    isUsableVideoSubtype, FormatType::VideoInfo, "Failed to find FORMAT_VideoInfo"};

} // namespace

DirectShowVideoManager::DirectShowVideoManager(QObject* parent)
    : QObject(parent)
    , capsWalker(logger, videoCapsKind)
{
    registerVideoFrameMetaType();
    registerVideoErrorMetaType();
    // Queued, so onFrameCaptured runs in a later event-loop pass than deliverPendingFrames.
    connect(this, &DirectShowVideoManager::frameCapturedInternal, this, &DirectShowVideoManager::onFrameCaptured,
            Qt::QueuedConnection);
}

DirectShowVideoManager::~DirectShowVideoManager()
{
    // The owner stops first; a capture still running here must not outlive its renderer.
    if (!stopped)
        stopCapture();
}

// Returns pairs of display name and device path; monikers that fail to bind or lack a name or path
// are skipped, and an empty enumeration yields an empty list.
QList<QPair<QString, QString>> DirectShowVideoManager::devices()
{
    QList<QPair<QString, QString>> list;
    const std::vector<DeviceMoniker> monikers = CaptureBackends::enumerate(DeviceCategory::VideoInput);
    if (monikers.empty()) {
        logger.critical() << "Failed to get the device enumerator";
        return list;
    }
    for (const DeviceMoniker& moniker : monikers) {
        DeviceProperties properties;
        if (!captureSucceeded(moniker.bindToStorage(&properties)))
            continue;
        const std::optional<std::string> name =
            properties.description ? properties.description : properties.friendlyName;
        if (!name) {
            logger.info() << "Failed to find device description and fiendly name";
            continue;
        }
        if (!properties.devicePath) {
            logger.info() << "Failed to find device path";
            continue;
        }
        // The device path is the id bindCamera later compares exactly.
        list.append(qMakePair(fromLayer(*name), fromLayer(*properties.devicePath)));
    }
    return list;
}

QList<QSize> DirectShowVideoManager::resolutions(const QString& deviceId)
{
    QList<QSize> sizes;
    const std::shared_ptr<CaptureSource> camera = bindCamera(deviceId);
    if (!camera) {
        logger.info() << "Failed to find the selected device";
        return sizes;
    }
    const std::optional<CapturePin> pin = CapturePinFinder::find(*camera, "Failed to enumerate pins");
    if (!pin) {
        logger.info() << "Failed to find a capture pin";
        return sizes;
    }
    QSet<QString> seen;
    // The same size can appear in several capabilities; the string key keeps only the first.
    // Returning false lets the walk visit every remaining capability.
    capsWalker.walk(*camera, *pin, [&sizes, &seen](const StreamCaps&, CaptureSource&, MediaTypeSharedPtr type) {
        const QSize size(type->video.width, type->video.height);
        const QString key = QString::number(size.width()) + "x" + QString::number(size.height());
        if (!seen.contains(key)) {
            seen.insert(key);
            sizes.append(size);
        }
        return false;
    });
    return sizes;
}

QCameraViewfinderSettings DirectShowVideoManager::currentSettings() const
{
    return settings;
}

bool DirectShowVideoManager::isInited() const
{
    return inited;
}

bool DirectShowVideoManager::init()
{
    if (!session.create()) {
        logger.critical() << "Failed to create an IGraphBuilder" << CaptureFailed;
        logger.critical() << "Failed to init graph";
        return false;
    }
    renderer = std::make_unique<MyVideoRenderer>();
    // Runs on the streaming thread; callbackSlot is called directly, not through a signal.
    renderer->frameCallback = [this](std::shared_ptr<MyFrame> frame) { callbackSlot(std::move(frame)); };
    inited = true;
    return true;
}

bool DirectShowVideoManager::startCapture(const QString& deviceId, const QSize& resolution, int fps)
{
    // A running capture reports success without looking at the new device, resolution or fps.
    if (!stopped) {
        logger.warning() << "The capture is already running, returning";
        return true;
    }
    if (!inited) {
        logger.warning() << "Is not inited!";
        return false;
    }
    std::optional<MediaTypeSharedPtr> chosenType;
    const std::shared_ptr<CaptureSource> camera = bindCamera(deviceId);
    if (!camera)
        logger.warning() << "Failed to find the selected device";
    const std::optional<CapturePin> pin =
        camera ? CapturePinFinder::find(*camera, "Failed to enumerate pins") : std::nullopt;
    if (camera && !pin)
        logger.warning() << "Failed to find capture pin";
    if (pin) {
        logger.info() << "Starting capture";
        chosenType = chooseFormat(*camera, *pin, resolution, fps);
    }
    // Missing camera, pin or format all leave chosenType empty, so every failure reaches this one
    // branch, which tears down the partly built graph and also clears inited.
    if (!chosenType || !buildAndRun(camera, *chosenType)) {
        logger.info() << "Failed to start capture";
        tearDown();
        return false;
    }
    stopped = false;
    // std::atomic cannot be copied, so the event thread works on this very flag; it is cleared
    // just before so the thread starts with the capture marked running.
    session.startEventThread(stopped, videoEventTexts, [this] {
        // An invoke is queued only when push returns true; deliverLostCameraReports drains
        // everything pushed so far, so several reports can share one invoke. The slot is found by
        // its name string, so renaming it breaks delivery without a compile error.
        if (pendingErrors.push(Video::CameraLost))
            QMetaObject::invokeMethod(this, "deliverLostCameraReports", Qt::QueuedConnection);
    });
    // Records the requested fps and size, not the clamped interval: asking for 60 on a camera held
    // to 30 still reports 60.
    settings = QCameraViewfinderSettings();
    settings.setMinimumFrameRate(fps);
    settings.setMaximumFrameRate(fps);
    settings.setResolution(resolution);
    settings.setPixelFormat(pixelFormatForSubtype((*chosenType)->subtype));
    logger.info() << "Started capture";
    return true;
}

void DirectShowVideoManager::stopCapture()
{
    logger.info() << "Stopping capture";
    // Set before tearDown so the event thread, sharing this flag, sees the stop before the graph
    // goes away.
    stopped = true;
    tearDown();
}

void DirectShowVideoManager::onFrameCaptured(std::shared_ptr<MyFrame> framePtr)
{
    emit frameCaptured(framePtr);
}

void DirectShowVideoManager::callbackSlot(std::shared_ptr<MyFrame> framePtr)
{
    // Same handoff as for lost-camera reports: one queued invoke per batch of frames.
    if (pendingFrames.push(std::move(framePtr)))
        QMetaObject::invokeMethod(this, "deliverPendingFrames", Qt::QueuedConnection);
}

void DirectShowVideoManager::deliverPendingFrames()
{
    // Takes the whole batch at once and emits in arrival order.
    for (const std::shared_ptr<MyFrame>& frame : pendingFrames.takeAll())
        emit frameCapturedInternal(frame);
}

void DirectShowVideoManager::deliverLostCameraReports()
{
    for (Video::Error error : pendingErrors.takeAll())
        emit captureError(error);
}

// Returns the first moniker whose device path equals deviceId exactly, bound to a CaptureSource,
// or null.
std::shared_ptr<CaptureSource> DirectShowVideoManager::bindCamera(const QString& deviceId)
{
    const std::vector<DeviceMoniker> monikers = CaptureBackends::enumerate(DeviceCategory::VideoInput);
    if (monikers.empty())
        logger.warning() << "Failed to find devices";
    const DeviceMoniker* found = nullptr;
    for (const DeviceMoniker& moniker : monikers) {
        DeviceProperties properties;
        const int result = moniker.bindToStorage(&properties);
        if (!captureSucceeded(result)) {
            logger.warning() << "Failed to bind the deviceMoniker to a storage" << result;
            continue;
        }
        if (!properties.devicePath) {
            logger.warning() << "Failed to read the DevicePath" << CaptureNotFound;
            continue;
        }
        if (fromLayer(*properties.devicePath) == deviceId) {
            // Points into monikers, which lives until this function returns.
            found = &moniker;
            break;
        }
    }
    if (!found) {
        logger.info() << "Failed to find the selected device";
        return nullptr;
    }
    std::shared_ptr<CaptureSource> source;
    const int result = found->bindToObject(&source);
    if (!captureSucceeded(result) || !source) {
        logger.warning() << "Couldn't bind the moniker to the IID_IBaseFilter!" << result;
        return nullptr;
    }
    return source;
}

std::optional<MediaTypeSharedPtr> DirectShowVideoManager::chooseFormat(CaptureSource& source, const CapturePin& pin,
                                                                      const QSize& resolution, int fps)
{
    std::optional<MediaTypeSharedPtr> chosen;
    // Only the first capability with exactly the wanted size is tried; returning true ends the
    // walk even when setFormat fails, leaving chosen empty so startCapture fails.
    capsWalker.walk(source, pin, [&](const StreamCaps& caps, CaptureSource& camera, MediaTypeSharedPtr type) {
        if (QSize(type->video.width, type->video.height) != resolution)
            return false;
        // With caps from 333333 to 2000000 and fps 15, the interval becomes 666666.
        type->video.avgTimePerFrame = clampedFrameInterval(fps, caps);
        const int result = camera.setFormat(*type);
        if (captureSucceeded(result))
            chosen = type;
        else
            logger.warning() << "Failed to set desired params" << result;
        return true;
    });
    return chosen;
}

bool DirectShowVideoManager::buildAndRun(const std::shared_ptr<CaptureSource>& camera,
                                         const MediaTypeSharedPtr& chosenType)
{
    // Source and renderer must both be in the graph before renderStream connects them; any failure
    // returns false and the caller tears the graph down.
    CaptureGraph& graph = session.graph();
    int result = graph.addSource(camera, "Video Capture");
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to add the capture filter" << result;
        return false;
    }
    result = graph.addRenderer(renderer.get(), "My Video Renderer");
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to add my video renderer filter" << result;
        return false;
    }
    // Set before the stream is rendered: DoRenderSample drops every sample while mediaType is
    // empty.
    renderer->mediaType = chosenType;
    result = graph.renderStream(camera, renderer.get());
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to render the video capture stream" << result;
        return false;
    }
    if (!captureSucceeded(graph.run())) {
        logger.warning() << "Couldn't run the graph!";
        return false;
    }
    return true;
}

void DirectShowVideoManager::tearDown()
{
    session.tearDown(logger);
    // A later start needs init again.
    inited = false;
    logger.info() << "Disconnected the graph";
}
