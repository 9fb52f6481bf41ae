/*
 * Drives broadcasting from the main thread. startStream checks that the manager is stopped, takes
 * the bit rates from config, starts the microphone when a device is named and then starts the
 * engine. stop ends sound capture, stops the engine, forgets the stream clock and emits
 * streamStopped with the status it left and the reason. Captured pictures always go to the
 * preview; while a broadcast runs, pictures and sound blocks pass through the time aligner before
 * reaching the engine. currentStatus goes Stopped, Starting, Started, and it returns to Stopped
 * only through stop.
 */
#include "stream/StreamManager.h"

#include "capture/AudioManager.h"
#include "capture/VideoManager.h"
#include "stream/AudioParams.h"
#include "stream/StreamStartParams.h"

#include <QAudioFormat>

namespace {

// The fields are copied as QAudioFormat reports them for the device actually opened.
AudioParams audioParamsFor(const QAudioFormat& format, int bitrate)
{
    AudioParams params;
    params.channelCount = format.channelCount();
    params.sampleRate = format.sampleRate();
    params.sampleSize = format.sampleSize();
    params.sampleType = format.sampleType();
    params.bitrate = bitrate;
    return params;
}

void registerEngineErrorMetaType()
{
    // A function-local static makes the registration run once, however many managers are built.
    static const int id =
        qRegisterMetaType<FFmpegRtmpStreamManager::Error>("FFmpegRtmpStreamManager::Error");
    Q_UNUSED(id);
}

} // namespace

void registerStreamManagerMetaTypes()
{
    static const int statusId = qRegisterMetaType<StreamManager::Status>("StreamManager::Status");
    static const int errorId = qRegisterMetaType<std::optional<StreamManager::Error>>(
        "std::optional<StreamManager::Error>");
    Q_UNUSED(statusId);
    Q_UNUSED(errorId);
}

StreamManager::StreamManager(QObject* parent, Config* config)
    : QObject(parent)
    , config(config)
    , engine(new FFmpegRtmpStreamManager(this))
    , audioManager(new AudioManager(this))
    , videoManager(new VideoManager(this, config))
{
    // The queued connections below carry these types, so the names are registered before any
    // signal can be queued.
    registerVideoFrameMetaType();
    registerAudioFrameMetaType();
    registerVideoErrorMetaType();
    registerEngineErrorMetaType();
    registerStreamManagerMetaTypes();
    connectParts();
}

StreamManager::~StreamManager()
{
    // Ends a running broadcast; stop returns at once when the manager is already stopped.
    stopStream();
}

void StreamManager::connectParts()
{
    connect(audioManager, &AudioManager::frameCaptured, this,
            &StreamManager::onAudioFrameCaptured);
    // With a queued connection, stop runs from the event loop after the audio manager's emitting
    // call has returned.
    connect(audioManager, &AudioManager::captureError, this, &StreamManager::onAudioCaptureError,
            Qt::QueuedConnection);
    connect(videoManager, &VideoManager::frameCaptured, this,
            &StreamManager::onVideoFrameCaptured);
    // Camera errors are only passed on; they do not stop the broadcast.
    connect(videoManager, &VideoManager::captureError, this, &StreamManager::videoCaptureError);
    connect(engine, &FFmpegRtmpStreamManager::streamError, this,
            &StreamManager::onFFmpegStreamError, Qt::QueuedConnection);
    connect(engine, &FFmpegRtmpStreamManager::streamStarted, this,
            &StreamManager::onFFmpegStreamStarted, Qt::QueuedConnection);
}

StreamManager::Error StreamManager::fromEngineError(FFmpegRtmpStreamManager::Error engineError)
{
    // ConnectionRefused is reported as a protocol error, and any engine error not listed becomes
    // GenericError.
    switch (engineError) {
    case FFmpegRtmpStreamManager::VideoFormatError:
        return CameraError;
    case FFmpegRtmpStreamManager::AudioFormatError:
        return MicrophoneError;
    case FFmpegRtmpStreamManager::ConnectionError:
        return NetworkError;
    case FFmpegRtmpStreamManager::ConnectionRefused:
        return ProtocolError;
    case FFmpegRtmpStreamManager::VideoBufferOverflow:
        return BufferOverflow;
    default:
        return GenericError;
    }
}

void StreamManager::startStream(const QCameraViewfinderSettings& videoSettings,
                                const QString& audioDeviceId, const QString& url,
                                const QString& key, bool lowQuality)
{
    // A second start while starting or started is logged and ignored.
    if (currentStatus != Stopped) {
        logger.critical() << "Trying to start a stream that is not stopped";
        return;
    }
    logger.info() << "Starting a stream";
    currentStatus = Starting;

    const QSize resolution = videoSettings.resolution();
    const StreamBitrates bitrates = configuredStreamBitrates(*config, resolution, lowQuality);

    // An empty device id means a broadcast without sound; the aligner then takes the first picture
    // as time zero.
    hasAudio = !audioDeviceId.isEmpty();
    std::optional<AudioParams> audio;
    if (hasAudio) {
        // The microphone starts before the engine so that the engine receives the format really
        // captured. A failure here stops with status Starting and MicrophoneError.
        if (!audioManager->startCapture(audioDeviceId)) {
            logger.info() << "Failed to start microphone capture";
            stop(MicrophoneError);
            return;
        }
        audio = audioParamsFor(audioManager->format(), bitrates.audioBitrate);
    }

    const std::optional<FFmpegRtmpStreamManager::Error> engineError =
        engine->startStream(url, key, resolution.width(), resolution.height(),
                            streamFrameRate(videoSettings), videoSettings.pixelFormat(),
                            bitrates.videoBitrate, audio);
    // Only an immediate refusal is handled here; Started comes later, through
    // onFFmpegStreamStarted.
    if (engineError) {
        logger.info() << "Failed to start ffmpeg stream";
        stop(fromEngineError(*engineError));
    }
}

void StreamManager::stopStream()
{
    stop(std::nullopt);
}

void StreamManager::stop(std::optional<Error> error)
{
    logger.info() << "Stopping a stream?";
    if (currentStatus == Stopped) {
        logger.info() << "Already stopped!";
        return;
    }
    logger.info() << "Stopping a stream!";
    // The status left behind lets listeners tell a failed start (Starting) from the end of a
    // running broadcast (Started).
    const Status previousStatus = currentStatus;
    currentStatus = Stopped;

    // Video capture is not stopped, so the preview goes on.
    audioManager->stopCapture();
    engine->stop();
    // Clearing the aligner makes the next broadcast start its clock from zero.
    timeAligner.clear();

    emit streamStopped(previousStatus, error);
}

StreamManager::Status StreamManager::status() const
{
    return currentStatus;
}

void StreamManager::onFFmpegStreamStarted()
{
    // A start that the user already cancelled, or an error already ended, is not revived by
    // the worker's late report.
    if (currentStatus != Starting)
        return;
    currentStatus = Started;
    emit streamStarted();
}

void StreamManager::onFFmpegStreamError(FFmpegRtmpStreamManager::Error error)
{
    // Errors that arrive after a stop are ignored without logging; stop would return early anyway.
    if (currentStatus == Stopped)
        return;
    logger.info() << "FFmpeg stream error";
    stop(fromEngineError(error));
}

void StreamManager::onAudioCaptureError()
{
    logger.info() << "Audio capture error";
    stop(MicrophoneError);
}

void StreamManager::onVideoFrameCaptured(std::shared_ptr<MyFrame> framePtr)
{
    // The preview gets every picture, before the status check and before the timestamp is
    // rewritten.
    emit frameCaptured(framePtr);
    if (currentStatus == Stopped)
        return;

    const std::optional<qint64> streamTimeUs =
        timeAligner.videoStreamTime(framePtr->timestampUs, hasAudio);
    // With a microphone, pictures that come before time zero get no stream time and are dropped.
    if (!streamTimeUs)
        return;
    // The preview already has this very record; from here on it carries stream time.
    framePtr->timestampUs = *streamTimeUs;
    engine->pushVideoFrame(framePtr);
}

void StreamManager::onAudioFrameCaptured(std::shared_ptr<MyAudioFrame> framePtr)
{
    // A block still on its way from a microphone of an earlier broadcast has no place in a
    // broadcast without sound.
    if (currentStatus == Stopped || !hasAudio)
        return;
    // acceptAudio refuses blocks until a picture has been seen and the time base is set.
    if (timeAligner.acceptAudio(framePtr->timestampUs, framePtr->durationGapUs))
        engine->pushAudioFrame(framePtr);
}

StreamManager::DeviceList StreamManager::audioDevices() const
{
    return audioManager->devices();
}

void StreamManager::setVolume(int volume)
{
    audioManager->setVolume(volume);
}

StreamManager::DeviceList StreamManager::videoDevices() const
{
    return videoManager->devices();
}

QList<QSize> StreamManager::resolutions(const QString& videoDeviceId, bool lowQuality) const
{
    return videoManager->resolutions(videoDeviceId, lowQuality);
}

QString StreamManager::startCapture(const QString& videoDeviceId, QSize resolution, int fps)
{
    return videoManager->startCapture(videoDeviceId, resolution, fps);
}

void StreamManager::stopCapture()
{
    videoManager->stopCapture();
}

bool StreamManager::isVideoCapturing() const
{
    return videoManager->isCapturing();
}

QCameraViewfinderSettings StreamManager::captureSettings() const
{
    return videoManager->currentSettings();
}
