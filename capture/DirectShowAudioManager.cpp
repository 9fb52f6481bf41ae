/*
 * Runs a microphone through a capture graph. init creates the graph and the renderer. startCapture
 * finds the device by name, picks a 16-bit PCM format (mono first, then any channel count), asks
 * for a 100 ms buffer, builds and runs the graph and starts the event thread. Blocks from the
 * renderer's callback wait in pendingBlocks and reach onFrameCaptured through a queued call and a
 * queued internal signal; onFrameCaptured restarts the 600 ms watchdog and emits them. Lost-device
 * reports take the same path through pendingErrors. Every stop tears the graph down and clears
 * inited, so init must run again before the next start.
 */
#include "capture/DirectShowAudioManager.h"

#include "capture/AudioFormatChoice.h"
#include "capture/CaptureMetaTypes.h"
#include "capture/CapturePinFinder.h"
#include "platform/capture/CaptureBackends.h"
#include "platform/capture/CaptureResult.h"

#include <QDebug>

#include <optional>

namespace {

const CaptureEventTexts audioEventTexts{"Audio Got an event", "AUDIO DEVICE LOST !!!!!",
                                        "Audio Failed to free event params", "Audio Sleep again",
                                        "Audio Event handler quit"};

// Without a block for this long, the watchdog looks whether the microphone is still there.
constexpr int lostDeviceTimeoutMs = 600;
// The capture buffer: this much sound per block.
constexpr int captureBufferMs = 100;

// The description wins over the friendly name; with neither, the device is unusable. The chosen
// text serves as both the device id and its shown name.
std::optional<std::string> microphoneName(const DeviceProperties& properties)
{
    return properties.description ? properties.description : properties.friendlyName;
}

bool isPcmSubtype(const MediaType& type, const Logger& logger)
{
    if (type.subtype != MediaSubtype::PCM) {
        logger.warning() << "Unsupported audio format" << mediaSubtypeName(type.subtype);
        return false;
    }
    logger.info() << "Supported audio format" << mediaSubtypeName(type.subtype);
    return true;
}

// Tells the caps walker how to read audio stream caps: the record size, the error texts, the audio
// major type, the PCM filter above and the WaveFormatEx format block.
constexpr StreamCapsWalker::Kind audioCapsKind{
    audioStreamCapsRecordSize, "Failed to get a AUDIO_STREAM_CONFIG_CAPS", MajorType::Audio,
    isPcmSubtype, FormatType::WaveFormatEx, "Failed to find FORMAT_WaveFormatEx"};

} // namespace

DirectShowAudioManager::DirectShowAudioManager(QObject* parent)
    : QObject(parent)
    , capsWalker(logger, audioCapsKind)
{
    // The meta type must be registered before the queued connection below carries a
    // shared_ptr<MyAudioFrame>.
    registerAudioFrameMetaType();
    connect(this, &DirectShowAudioManager::frameCapturedInternal, this, &DirectShowAudioManager::onFrameCaptured,
            Qt::QueuedConnection);
    connect(&lostDeviceTimer, &QTimer::timeout, this, &DirectShowAudioManager::onLostDeviceTimeout);
    // Single-shot: each block restarts it, so it fires only after 600 ms without a block.
    lostDeviceTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, before the microphone was really silent that long.
    lostDeviceTimer.setTimerType(Qt::PreciseTimer);
    lostDeviceTimer.setInterval(lostDeviceTimeoutMs);
}

DirectShowAudioManager::~DirectShowAudioManager()
{
    // The owner stops first; a capture still running here must not outlive its renderer.
    if (!stopped)
        stopCapture();
}

QList<QPair<QString, QString>> DirectShowAudioManager::devices()
{
    QList<QPair<QString, QString>> list;
    const std::vector<DeviceMoniker> monikers = CaptureBackends::enumerate(DeviceCategory::AudioInput);
    if (monikers.empty()) {
        logger.critical() << "Failed to get the device enumerator";
        return list;
    }
    for (const DeviceMoniker& moniker : monikers) {
        DeviceProperties properties;
        if (!captureSucceeded(moniker.bindToStorage(&properties)))
            continue;
        const std::optional<std::string> name = microphoneName(properties);
        if (!name) {
            logger.info() << "Failed to find device description and fiendly name";
            continue;
        }
        const QString text = QString::fromStdString(*name);
        list.append(qMakePair(text, text));
    }
    return list;
}

QAudioFormat DirectShowAudioManager::format() const
{
    return captureFormat;
}

void DirectShowAudioManager::setVolume(int percent)
{
    // Kept so that buildAndRun applies it to the renderer at the next start; 80 percent becomes a
    // gain of 0.8.
    volume = percent;
    if (renderer)
        renderer->setVolume(percent / 100.0);
}

bool DirectShowAudioManager::isInited() const
{
    return inited;
}

bool DirectShowAudioManager::init()
{
    if (!session.create()) {
        logger.critical() << "Failed to create an IGraphBuilder" << CaptureFailed;
        logger.critical() << "Failed to init graph";
        return false;
    }
    renderer = std::make_unique<MyAudioRenderer>();
    // A delivery is queued to this object's thread only when push returns true; that delivery then
    // drains everything pending.
    renderer->frameCallback = [this](std::shared_ptr<MyAudioFrame> frame) {
        if (pendingBlocks.push(std::move(frame)))
            QMetaObject::invokeMethod(this, "deliverPendingBlocks", Qt::QueuedConnection);
    };
    inited = true;
    return true;
}

bool DirectShowAudioManager::startCapture(const QString& id)
{
    // A second start while running changes nothing, not even the device, and still reports
    // success.
    if (!stopped) {
        logger.warning() << "The capture is already running, returning";
        return true;
    }
    if (!inited) {
        logger.warning() << "Is not inited!";
        return false;
    }
    deviceId = id;
    ChosenFormat chosen;
    bool ready = false;
    const std::shared_ptr<CaptureSource> microphone = bindMicrophone(id);
    if (!microphone)
        logger.warning() << "Failed to find the selected device";
    const std::optional<CapturePin> pin =
        microphone ? CapturePinFinder::find(*microphone, "Failed to enumerate audio pins") : std::nullopt;
    if (microphone && !pin)
        logger.warning() << "Failed to find capture pin";
    if (pin) {
        logger.info() << "Starting capture";
        // Mono is tried first; any channel count is taken only when no mono format is found or
        // setting it fails. The buffer is suggested only after a format is set.
        ready = (chooseFormat(*microphone, *pin, 1, &chosen) || chooseFormat(*microphone, *pin, 0, &chosen)) &&
                suggestBuffer(*microphone);
    }
    // buildAndRun runs only when the earlier steps succeeded. Any failure tears the graph down,
    // which clears inited, so the next start needs init again.
    if (!ready || !buildAndRun(microphone, chosen)) {
        logger.info() << "Failed to start capture";
        tearDown();
        return false;
    }
    // Cleared before the event thread starts, because its loop runs only while this is false.
    stopped = false;
    // The lost-device callback runs on the event thread, so it only queues a report for
    // deliverLostDeviceReports.
    session.startEventThread(stopped, audioEventTexts, [this] {
        if (pendingErrors.push(true))
            QMetaObject::invokeMethod(this, "deliverLostDeviceReports", Qt::QueuedConnection);
    });
    // The watchdog is not armed here: the first delivered block starts it, so it does not check a
    // microphone that never sends a block.
    captureFormat = QAudioFormat();
    captureFormat.setChannelCount(chosen.channels);
    captureFormat.setSampleRate(chosen.samplesPerSec);
    captureFormat.setSampleSize(16);
    captureFormat.setSampleType(QAudioFormat::SignedInt);
    logger.info() << "Started capture";
    return true;
}

void DirectShowAudioManager::stopCapture()
{
    logger.info() << "Stopping capture";
    // Set before tearDown so that the event loop ends and the join inside the teardown can return.
    // Stopping the timer keeps a pending check from firing after the stop.
    stopped = true;
    lostDeviceTimer.stop();
    tearDown();
}

void DirectShowAudioManager::onFrameCaptured(std::shared_ptr<MyAudioFrame> framePtr)
{
    lostDeviceTimer.stop();
    // Stopping and starting restarts the full 600 ms window from this block.
    lostDeviceTimer.start();
    emit frameCaptured(framePtr);
}

void DirectShowAudioManager::deliverPendingBlocks()
{
    // takeAll empties the queue, and each block taken goes out through the queued internal signal.
    for (const std::shared_ptr<MyAudioFrame>& block : pendingBlocks.takeAll())
        emit frameCapturedInternal(block);
}

void DirectShowAudioManager::deliverLostDeviceReports()
{
    // One captureError per report taken: three queued reports give three signals.
    for (size_t report = pendingErrors.takeAll().size(); report > 0; --report)
        emit captureError();
}

// The first device whose name equals id is bound; if that bind fails, later devices with the same
// name are not tried.
std::shared_ptr<CaptureSource> DirectShowAudioManager::bindMicrophone(const QString& id)
{
    const std::vector<DeviceMoniker> monikers = CaptureBackends::enumerate(DeviceCategory::AudioInput);
    if (monikers.empty())
        logger.warning() << "Failed to find devices";
    for (const DeviceMoniker& moniker : monikers) {
        DeviceProperties properties;
        const int result = moniker.bindToStorage(&properties);
        if (!captureSucceeded(result)) {
            logger.warning() << "Failed to bind the deviceMoniker to a storage" << result;
            continue;
        }
        const std::optional<std::string> name = microphoneName(properties);
        if (!name) {
            logger.info() << "Failed to find device description and fiendly name";
            continue;
        }
        if (QString::fromStdString(*name) != id)
            continue;
        std::shared_ptr<CaptureSource> source;
        const int bound = moniker.bindToObject(&source);
        if (!captureSucceeded(bound) || !source) {
            logger.warning() << "Couldn't bind the moniker to the IID_IBaseFilter!" << bound;
            return nullptr;
        }
        return source;
    }
    logger.info() << "Failed to find the selected device";
    return nullptr;
}

// Compares names only and binds no device object.
bool DirectShowAudioManager::isListed(const QString& id)
{
    for (const DeviceMoniker& moniker : CaptureBackends::enumerate(DeviceCategory::AudioInput)) {
        DeviceProperties properties;
        if (!captureSucceeded(moniker.bindToStorage(&properties)))
            continue;
        const std::optional<std::string> name = microphoneName(properties);
        if (name && QString::fromStdString(*name) == id)
            return true;
    }
    return false;
}

bool DirectShowAudioManager::chooseFormat(CaptureSource& source, const CapturePin& pin, int wantedChannels,
                                          ChosenFormat* chosen)
{
    bool formatSet = false;
    // The callback rejects an unacceptable format by returning false. For an acceptable one it
    // records the format in chosen, tries to set it and returns true. The result is whether that
    // set succeeded, and chosen is filled even when it failed.
    capsWalker.walk(source, pin, [&](const StreamCaps&, CaptureSource& microphone, MediaTypeSharedPtr type) {
        if (!isAcceptableAudioFormat(type->wave, wantedChannels))
            return false;
        chosen->type = type;
        chosen->samplesPerSec = type->wave.samplesPerSec;
        chosen->channels = type->wave.channels;
        const int result = microphone.setFormat(*type);
        formatSet = captureSucceeded(result);
        if (!formatSet)
            logger.warning() << "Failed to set desired params" << result;
        return true;
    });
    return formatSet;
}

bool DirectShowAudioManager::suggestBuffer(CaptureSource& source)
{
    MediaTypeSharedPtr current;
    int result = source.currentFormat(&current);
    if (captureSucceeded(result) && current) {
        // 100 ms of sound in bytes: at 44100 Hz stereo 16-bit, 176400 bytes per second gives
        // 17640.
        const long bufferBytes = long(captureBufferMs) * current->wave.avgBytesPerSec / 1000;
        result = source.suggestBufferSize(bufferBytes);
    } else if (captureSucceeded(result)) {
        result = CaptureFailed;
    }
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to set the desired audio latency" << result;
        return false;
    }
    return true;
}

bool DirectShowAudioManager::buildAndRun(const std::shared_ptr<CaptureSource>& microphone, const ChosenFormat& chosen)
{
    CaptureGraph& graph = session.graph();
    int result = graph.addSource(microphone, "Audio Capture");
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to add the capture filter" << result;
        return false;
    }
    result = graph.addRenderer(renderer.get(), "My Audio Renderer");
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to add my audio renderer filter" << result;
        return false;
    }
    // The renderer is reset and given its type and volume before renderStream connects it to the
    // microphone.
    renderer->resetStatistics();
    renderer->mediaType = chosen.type;
    renderer->setVolume(volume / 100.0);
    result = graph.renderStream(microphone, renderer.get());
    if (!captureSucceeded(result)) {
        logger.warning() << "Failed to render the audio capture stream" << result;
        return false;
    }
    if (!captureSucceeded(graph.run())) {
        logger.warning() << "Couldn't run the graph!";
        return false;
    }
    return true;
}

void DirectShowAudioManager::tearDown()
{
    session.tearDown(logger);
    // Clearing inited makes the next startCapture refuse until init runs again.
    inited = false;
    logger.info() << "Disconnected the graph";
}

void DirectShowAudioManager::onLostDeviceTimeout()
{
    // These checks guard against a timeout that arrives after a stop or a teardown.
    if (stopped)
        return;
    if (!inited) {
        logger.warning() << "Is not inited inside the timer!";
        return;
    }
    // While the device is still listed, the timer just lapses; the next block arms it again.
    if (!isListed(deviceId)) {
        logger.info() << "Lost device on timer!";
        emit captureError();
    }
}
