/*
 * Runs one RTMP stream at a time on a single worker thread. startStream checks the parameters on
 * the caller's thread, claims the stream by raising a generation number, and hands an
 * EngineStreamSettings copy to the worker through controlMutex and controlCondition. Capture
 * threads push pictures and sound blocks into queues opened for that generation, and wake the
 * worker through wakeMutex and wakeCondition. The worker connects the publisher, prepares the
 * picture and sound converters and waits for buffered sound. It then loops, taking at most one
 * picture and one block per step. stop, failStream and the destructor end a stream under
 * controlMutex, and every wait and step checks isCurrent, so an ended or replaced stream winds
 * down and reports nothing more.
 */
#include "stream/FFmpegRtmpStreamManager.h"

#include "app/FfmpegLog.h"
#include "stream/toFFmpegPixelFormat.h"

#include <chrono>
#include <cstring>
#include <exception>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace {

// Pictures that may wait for the worker (3 s at 30 per second) before the stream is ended
// instead of letting memory grow.
constexpr int maxQueuedPictures = 90;
// Sound (channel-milliseconds) gathered before the first step, so that the publisher's
// interleaving has sound to merge with the first pictures.
constexpr int preBufferMs = 300;
// A send at least this long is reported as slow.
constexpr qint64 slowSendNs = 101000000;
constexpr qint64 nanosecondsPerMs = 1000000;
// Steps between two statistics reports.
constexpr qint64 statisticsInterval = 100;
// Largest picture side taken; keeps every plane size far inside an int.
constexpr int maxPictureSide = 16384;

// The steady clock does not jump with wall-clock changes, so send durations stay meaningful.
qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The H.264 encoder takes I420 pictures of even width and height only; the packed picture's
// chroma planes (width / 2 × height / 2) and the encoder's (width × height / 4) agree only then.
bool isEncodablePictureSize(int width, int height)
{
    // 1280×720 passes; 1279×720 or a side over 16384 fails.
    return width > 0 && height > 0 && width <= maxPictureSide && height <= maxPictureSide
           && width % 2 == 0 && height % 2 == 0;
}

// True when `bytes` bytes from `start` lie inside the mapped picture.
bool insidePicture(const QVideoFrame& picture, const uchar* start, qint64 bytes)
{
    // bits() is null for an unmapped picture. For example, with 100 mapped bytes, a range starting
    // 40 bytes in may hold at most 60 bytes.
    const uchar* begin = picture.bits();
    if (!begin || !start || start < begin)
        return false;
    return (start - begin) + bytes <= picture.mappedBytes();
}

} // namespace

FFmpegRtmpStreamManager::FFmpegRtmpStreamManager(QObject* parent)
    : QObject(parent)
    , logger("FFmpegRtmpStreamManager")
{
    // The callback is process-wide: all libav logging goes through ffmpegLogCallback from here on.
    av_log_set_callback(ffmpegLogCallback);
}

FFmpegRtmpStreamManager::~FFmpegRtmpStreamManager()
{
    {
        // quit is set before any wake, so waitForStart returns nothing and every isCurrent check
        // in the worker fails.
        std::lock_guard<std::mutex> lock(controlMutex);
        idle = true;
        quit = true;
        controlCondition.notify_one();
    }
    // Ends any running stream and closes both queues before the worker is joined.
    stop();
    // A worker held by a server that stopped answering (in the connect hand-shake or in a
    // send) is released at once instead of after the socket's time-outs.
    publisher.abort();
    wakeWorker();
    if (worker) {
        worker->join();
        worker.reset();
    }
}

std::optional<FFmpegRtmpStreamManager::Error> FFmpegRtmpStreamManager::startStream(
    const QString& url, const QString& key, int width, int height, int fps,
    QVideoFrame::PixelFormat pixelFormat, int videoBitrate, const std::optional<AudioParams>& audio)
{
    // Only one stream at a time: a second start while one is claimed fails at once.
    if (!claim()) {
        logger.warning() << "FFMPEG stream already started";
        return GeneralError;
    }
    // The generation this start owns; signalWorker goes ahead only while it is still current.
    const quint64 claimed = generation;
    logger.info() << "Setting up a stream start";
    EngineStreamSettings settings;
    settings.url = url;
    settings.key = key;
    settings.fps = fps;
    if (auto error = checkPicture(pixelFormat, width, height, settings))
        return error;
    if (videoBitrate < 1) {
        logger.info() << "Unsupported bideo bitrate provided " << videoBitrate;
        return GeneralError;
    }
    // Divides by 1024: 2,500,000 gives 2441 kbps, and anything under 1024 gives 0.
    settings.videoBitrateKbps = videoBitrate >> 10;
    if (audio) {
        if (auto error = checkAudio(*audio, settings))
            return error;
    }
    logger.info() << "Stream start has been set up, signalling the encoder thread to start "
                     "streaming. fps"
                  << fps;
    signalWorker(settings, claimed);
    return std::nullopt;
}

bool FFmpegRtmpStreamManager::claim()
{
    std::lock_guard<std::mutex> lock(controlMutex);
    // stopped false means a stream is claimed or running.
    if (!stopped)
        return false;
    stopped = false;
    // A new generation makes queues and worker steps of any older stream count as outdated.
    ++generation;
    return true;
}

std::optional<FFmpegRtmpStreamManager::Error> FFmpegRtmpStreamManager::checkPicture(
    QVideoFrame::PixelFormat pixelFormat, int width, int height, EngineStreamSettings& settings)
{
    // Formats without a mapping come back as AV_PIX_FMT_NONE.
    settings.pixelFormat = toFFmpegPixelFormat(pixelFormat);
    if (settings.pixelFormat == AV_PIX_FMT_NONE) {
        logger.info() << "FFmpegRtmpStreamManager::startStream Unsupported pixel format provided "
                      << pixelFormat;
        return VideoFormatError;
    }
    if (!isEncodablePictureSize(width, height)) {
        logger.info() << "Unsupported picture size provided " << width << "x" << height;
        return VideoFormatError;
    }
    settings.width = width;
    settings.height = height;
    return std::nullopt;
}

std::optional<FFmpegRtmpStreamManager::Error> FFmpegRtmpStreamManager::checkAudio(
    const AudioParams& audio, EngineStreamSettings& settings)
{
    settings.hasAudio = true;
    settings.inChannels = audio.channelCount;
    settings.inSampleRate = audio.sampleRate;
    settings.inSampleSize = audio.sampleSize;
    // Only signed 16 or 32 bits, unsigned 8 bits and float are accepted. A float of any positive
    // size maps to AV_SAMPLE_FMT_FLT.
    if (audio.sampleType == QAudioFormat::SignedInt && audio.sampleSize == 16)
        settings.inSampleFormat = AV_SAMPLE_FMT_S16;
    else if (audio.sampleType == QAudioFormat::SignedInt && audio.sampleSize == 32)
        settings.inSampleFormat = AV_SAMPLE_FMT_S32;
    else if (audio.sampleType == QAudioFormat::UnSignedInt && audio.sampleSize == 8)
        settings.inSampleFormat = AV_SAMPLE_FMT_U8;
    else if (audio.sampleType == QAudioFormat::Float && audio.sampleSize > 0)
        settings.inSampleFormat = AV_SAMPLE_FMT_FLT;
    else {
        logger.info() << "Unsupported sample type provided " << audio.sampleType
                      << " with a sample size " << audio.sampleSize;
        return AudioFormatError;
    }
    // Every block's sample count and duration divide by these.
    if (audio.channelCount < 1 || audio.sampleRate < 1) {
        logger.info() << "Unsupported audio format provided: channels " << audio.channelCount
                      << " sample rate " << audio.sampleRate;
        return AudioFormatError;
    }
    if (audio.bitrate < 1) {
        logger.info() << "Unsupported audio bitrate provided " << audio.bitrate;
        return AudioFormatError;
    }
    settings.audioBitrate = audio.bitrate;
    return std::nullopt;
}

void FFmpegRtmpStreamManager::signalWorker(const EngineStreamSettings& settings, quint64 claimed)
{
    std::lock_guard<std::mutex> lock(controlMutex);
    // A stop() from another thread between the claim and here has ended this start already.
    if (stopped || generation != claimed)
        return;
    // The queues are opened for the claimed generation before idle is cleared, so the worker's
    // first take finds queues of its own stream. A stream without sound keeps the sound queue
    // closed.
    pendingSettings = settings;
    videoFrames.open(claimed);
    if (settings.hasAudio)
        audioFrames.open(claimed, settings.inSampleSize, settings.inSampleRate);
    else
        audioFrames.close();
    idle = false;
    controlCondition.notify_one();
    // The worker thread is created on the first start and serves every later stream.
    if (!worker)
        worker = std::make_unique<std::thread>(&FFmpegRtmpStreamManager::run, this);
}

void FFmpegRtmpStreamManager::stop()
{
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(controlMutex);
        ended = endStreamLocked(std::nullopt);
    }
    // The wake happens after controlMutex is released, so a worker waiting on wakeMutex can
    // re-check at once.
    if (ended)
        wakeWorker();
}

bool FFmpegRtmpStreamManager::endStreamLocked(std::optional<quint64> onlyGeneration)
{
    // With no generation, any running stream ends. With one, only that stream ends, so a late
    // failure of an older stream cannot end a newer one. The result is true only once per stream,
    // which keeps to one error report.
    if (stopped || (onlyGeneration && *onlyGeneration != generation))
        return false;
    stopped = true;
    idle = true;
    controlCondition.notify_one();
    // Closing drops the waiting pictures and blocks and makes later pushes drop theirs.
    videoFrames.close();
    audioFrames.close();
    return true;
}

void FFmpegRtmpStreamManager::wakeWorker()
{
    // Notifying under wakeMutex means a worker that has just checked its predicate is already
    // waiting, so the wake is not lost.
    std::lock_guard<std::mutex> lock(wakeMutex);
    wakeCondition.notify_all();
}

void FFmpegRtmpStreamManager::setError(Error error)
{
    // Ends whichever stream is running, whatever its generation, before the error is reported.
    stop();
    emit streamError(error);
}

void FFmpegRtmpStreamManager::pushVideoFrame(std::shared_ptr<MyFrame> frame)
{
    if (!frame || !frame->videoFrame)
        return;
    // When push reports more than 90 pictures waiting, the stream is ended rather than letting
    // memory grow.
    if (videoFrames.push(std::move(frame)) > maxQueuedPictures) {
        logger.warning() << "Video buffer overflow, stopping.";
        setError(VideoBufferOverflow);
    }
    wakeWorker();
}

void FFmpegRtmpStreamManager::pushAudioFrame(std::shared_ptr<MyAudioFrame> frame)
{
    // Null or empty blocks are dropped here, so the queue never counts a block of no sound.
    if (!frame || !frame->data || frame->size <= 0)
        return;
    audioFrames.push(std::move(frame));
    wakeWorker();
}

std::shared_ptr<MyAudioFrame> FFmpegRtmpStreamManager::takeAudioFrame()
{
    return audioFrames.take();
}

int FFmpegRtmpStreamManager::audioBufferedMs() const
{
    return audioFrames.bufferedMs();
}

int FFmpegRtmpStreamManager::videoQueueLength() const
{
    return videoFrames.length();
}

int FFmpegRtmpStreamManager::audioQueueLength() const
{
    return audioFrames.length();
}

// Copies whole planes, so each target line size has to equal the packed line width. For 1280×720
// YUV420P that is 921600 bytes of luma and 230400 for each chroma plane.
std::optional<FFmpegRtmpStreamManager::Error> FFmpegRtmpStreamManager::fillFrame(
    AVFrame* target, std::shared_ptr<MyFrame> frame) const
{
    const QVideoFrame& picture = *frame->videoFrame;
    const int w = target->width;
    const int h = target->height;
    const qint64 cw = w / 2;
    const qint64 ch = h / 2;
    switch (target->format) {
    case AV_PIX_FMT_YUV420P: {
        if (target->linesize[0] != w || target->linesize[1] != cw || target->linesize[2] != cw) {
            logger.critical() << "Line sizes inconsistency: frame sizes "
                              << QString("%1x%2x%3").arg(target->linesize[0])
                                     .arg(target->linesize[1]).arg(target->linesize[2])
                              << " strides: " << QString("%1x%2x%2").arg(w).arg(cw);
            return GeneralError;
        }
        if (!insidePicture(picture, picture.bits(0), qint64(w) * h)
            || !insidePicture(picture, picture.bits(1), cw * ch)
            || !insidePicture(picture, picture.bits(2), cw * ch))
            return reportShortPicture(picture, w, h);
        std::memcpy(target->data[0], picture.bits(0), size_t(w) * size_t(h));
        std::memcpy(target->data[1], picture.bits(1), size_t(cw * ch));
        std::memcpy(target->data[2], picture.bits(2), size_t(cw * ch));
        return std::nullopt;
    }
    case AV_PIX_FMT_YUYV422: {
        // Two bytes per pixel: 1280 wide gives 2560.
        const int expected = w + 2 * (w / 2);
        if (target->linesize[0] != expected) {
            logger.critical() << "Line sizes inconsistency: frame sizes " << target->linesize[0]
                              << " stride: " << expected;
            return GeneralError;
        }
        // For an even width this is w × h × 2.
        const qint64 bytes = qint64(w) * h + 2 * h * cw;
        if (!insidePicture(picture, picture.bits(), bytes))
            return reportShortPicture(picture, w, h);
        std::memcpy(target->data[0], picture.bits(), size_t(bytes));
        return std::nullopt;
    }
    case AV_PIX_FMT_BGR24: {
        // Three bytes per pixel, checked only against the mapped size.
        const qint64 bytes = qint64(w) * h * 3;
        if (!insidePicture(picture, picture.bits(), bytes))
            return reportShortPicture(picture, w, h);
        std::memcpy(target->data[0], picture.bits(), size_t(bytes));
        return std::nullopt;
    }
    default:
        logger.critical() << "fillFrame is not implemented for the format " << target->format;
        return VideoFormatError;
    }
}

FFmpegRtmpStreamManager::Error FFmpegRtmpStreamManager::reportShortPicture(
    const QVideoFrame& picture, int width, int height) const
{
    logger.critical() << "Picture data too short:" << picture.mappedBytes() << "bytes for"
                      << width << "x" << height << picture.pixelFormat();
    return GeneralError;
}

FFmpegRtmpStreamManager::Error FFmpegRtmpStreamManager::toStreamError(int code)
{
    // Codes 5 and 10061 count as a refused connection. The other listed codes, including the libav
    // errors noted, count as a failed or lost connection. Any other code counts as a general
    // error.
    switch (code) {
    case 5:
    case 10061:
        return ConnectionRefused;
    case 995: case 996: case 997:
    case 10013: case 10014: case 10038:
    case 10050: case 10051: case 10052: case 10053: case 10054:
    case 10057: case 10058:
    case 10060:
    case 10064: case 10065:
    case 10091: case 10093:
    case 10101:
    case 10103: case 10111:
    case 11003:
    case -541478725:  // AVERROR_EOF
    case -1414092869: // AVERROR_EXIT
    case -875574520:  // AVERROR_HTTP_NOT_FOUND
    case -1482175736: // AVERROR_HTTP_OTHER_4XX
    case -1482175992: // AVERROR_HTTP_SERVER_ERROR
        return ConnectionError;
    default:
        return GeneralError;
    }
}

void FFmpegRtmpStreamManager::run()
{
    // One stream per ticket, until the destructor sets quit.
    while (const std::optional<StreamTicket> ticket = waitForStart())
        runStream(*ticket);
}

std::optional<FFmpegRtmpStreamManager::StreamTicket> FFmpegRtmpStreamManager::waitForStart()
{
    std::unique_lock<std::mutex> lock(controlMutex);
    // Sleeps until a start clears idle or the destructor sets quit.
    controlCondition.wait(lock, [this] { return quit || !idle; });
    if (quit)
        return std::nullopt;
    // The settings are copied under the lock, so a later start that overwrites pendingSettings
    // does not change the running stream.
    return StreamTicket{pendingSettings, generation};
}

void FFmpegRtmpStreamManager::runStream(const StreamTicket& ticket)
{
    try {
        streamBody(ticket);
    } catch (const std::exception& exception) {
        // Any exception from the body ends the stream as a general error.
        logger.critical() << "EXCEPTION !!!!!!!!!!!!!!!!" << exception.what();
        failStream(ticket.generation, GeneralError);
    }
    // Runs whether the body returned normally, early or by exception, so every stream leaves the
    // publisher disconnected and the converters released.
    publisher.disconnect();
    pictures.release();
    sound.release();
    logger.info() << "Stream ended";
}

void FFmpegRtmpStreamManager::streamBody(const StreamTicket& ticket)
{
    const quint64 streamGeneration = ticket.generation;
    const bool hasAudio = ticket.settings.hasAudio;
    configurePublisher(ticket.settings);
    // Connect, then allocate the converters, then announce. The first two report their own
    // failure; announceStarted returns false quietly for a stream already stopped.
    if (!connectPublisher(ticket) || !prepare(ticket) || !announceStarted(streamGeneration))
        return;
    StepCounters counters;
    // Reset so the first picture of this stream is not held against the stamps of an older one.
    previousTimestampUs = 0;
    waitForSoundBuffer(streamGeneration, hasAudio);
    for (;;) {
        // Each take returns nothing from queues that have been reopened for another stream.
        std::shared_ptr<MyFrame> picture = videoFrames.take(streamGeneration);
        std::shared_ptr<MyAudioFrame> block = audioFrames.take(streamGeneration);
        // With nothing to send, an ended stream returns; a current one sleeps until input arrives
        // or it ends.
        if (!picture && !block) {
            if (!isCurrent(streamGeneration))
                return;
            waitForInput(streamGeneration, hasAudio);
            continue;
        }
        // Sound first: its packages release the pictures that wait in the publisher for sound
        // with a later stamp, so those leave before this step's picture is encoded (about
        // 10 ms at 720p) rather than after it.
        if (block && !sendSoundBlock(streamGeneration, *block, counters))
            return;
        if (picture && !sendPicture(ticket, picture, counters))
            return;
        countStep(counters);
        // Checked after each step, so a stop takes effect even while the queues keep filling.
        if (!isCurrent(streamGeneration))
            return;
    }
}

void FFmpegRtmpStreamManager::configurePublisher(const EngineStreamSettings& settings)
{
    videoBitrateKbps = settings.videoBitrateKbps;
    publisher.setVideoParams(settings.width, settings.height, videoBitrateKbps);
    // The publisher is given the converter's fixed output format, not the captured one.
    if (settings.hasAudio)
        publisher.setAudioParams(StreamAudioConverter::outSampleRate,
                                 StreamAudioConverter::outChannels, settings.audioBitrate,
                                 StreamAudioConverter::outBytesPerSample);
    publisher.setHasAudio(settings.hasAudio);
    logger.info() << "Encoders set up: video" << settings.width << "x" << settings.height
                  << videoBitrateKbps << "kbps, audio" << settings.hasAudio
                  << settings.audioBitrate << "bit/s";
}

bool FFmpegRtmpStreamManager::connectPublisher(const StreamTicket& ticket)
{
    logger.info() << "Starting a stream";
    // The std::string temporaries live until the end of this full expression, so both c_str
    // pointers stay valid during connect.
    const int code = publisher.connect(ticket.settings.url.toStdString().c_str(),
                                       ticket.settings.key.toStdString().c_str());
    if (code != 0) {
        logger.critical() << "connect server error!";
        failStream(ticket.generation, toStreamError(code));
        return false;
    }
    logger.info() << "Connected !!!!!!!!!!!!!!!!!!!!!!!!";
    return true;
}

bool FFmpegRtmpStreamManager::prepare(const StreamTicket& ticket)
{
    const EngineStreamSettings& settings = ticket.settings;
    // Short-circuits: sound is initialised only when the stream has sound and the pictures were
    // allocated.
    const bool ready =
        pictures.allocate(settings.width, settings.height, settings.pixelFormat)
        && (!settings.hasAudio
            || sound.init(settings.inChannels, settings.inSampleRate, settings.inSampleFormat));
    if (!ready)
        failStream(ticket.generation, GeneralError);
    return ready;
}

bool FFmpegRtmpStreamManager::announceStarted(quint64 streamGeneration)
{
    // A stream stopped while it was connecting has ended on request and reports nothing more.
    if (!isCurrent(streamGeneration))
        return false;
    logger.info() << "Stream starting";
    emit streamStarted();
    return true;
}

void FFmpegRtmpStreamManager::waitForSoundBuffer(quint64 streamGeneration, bool hasAudio)
{
    {
        std::unique_lock<std::mutex> lock(wakeMutex);
        // Without sound, or once the stream ends, this returns at once. With stereo, 300
        // channel-milliseconds are reached after about 150 ms of sound.
        wakeCondition.wait(lock, [&] {
            return !isCurrent(streamGeneration) || !hasAudio
                   || audioFrames.bufferedMs() >= preBufferMs;
        });
    }
    logger.info() << "Starting a stream with buffers: "
                  << "audio buffer ms" << audioFrames.bufferedMs();
    logger.info() << "Stream started";
}

void FFmpegRtmpStreamManager::waitForInput(quint64 streamGeneration, bool hasAudio)
{
    std::unique_lock<std::mutex> lock(wakeMutex);
    wakeCondition.wait(lock, [&] {
        // Sound wakes the worker only when the stream has sound.
        return !isCurrent(streamGeneration) || videoFrames.length() > 0
               || (hasAudio && audioFrames.length() > 0);
    });
}

bool FFmpegRtmpStreamManager::sendPicture(const StreamTicket& ticket,
                                          const std::shared_ptr<MyFrame>& frame,
                                          StepCounters& counters)
{
    const MyFrame& picture = *frame;
    const QVideoFrame& videoFrame = *picture.videoFrame;
    // A picture of another size first rebuilds the encoder and buffers for that size.
    if ((videoFrame.width() != pictures.width() || videoFrame.height() != pictures.height())
        && !followPictureSize(ticket, videoFrame))
        return false;
    // An older stamp drops this picture but keeps the stream going.
    if (picture.timestampUs < previousTimestampUs) {
        logger.critical() << "TS INCONSISTENCY: prev " << previousTimestampUs << " new ts us "
                          << picture.timestampUs;
        return true;
    }
    if (const std::optional<Error> error = fillFrame(pictures.sourceFrame(), frame)) {
        failStream(ticket.generation, *error);
        return false;
    }
    if (!pictures.convertAndPack()) {
        failStream(ticket.generation, GeneralError);
        return false;
    }
    // Updated only for pictures that reach the send.
    previousTimestampUs = picture.timestampUs;
    const qint64 begin = monotonicNs();
    const int code =
        publisher.sendVideo(pictures.packedPicture(), static_cast<int>(picture.timestampUs / 1000));
    const qint64 elapsedNs = monotonicNs() - begin;
    if (code != 0) {
        logger.critical() << "Failed to send a video frame";
        failStream(ticket.generation, toStreamError(code));
        return false;
    }
    counters.videoSent += 1;
    if (elapsedNs >= slowSendNs)
        logger.warning() << "SENDING A VIDEO FRAME TOO LONG" << elapsedNs / nanosecondsPerMs
                         << "ms"
                         << "encode time ms " << publisher.encodeTimeMs
                         << "meta data send time ms " << publisher.metaDataSendTimeMs
                         << "frame send time ms " << publisher.frameSendTimeMs;
    return true;
}

bool FFmpegRtmpStreamManager::followPictureSize(const StreamTicket& ticket,
                                                const QVideoFrame& videoFrame)
{
    const int newWidth = videoFrame.width();
    const int newHeight = videoFrame.height();
    logger.info() << "Picture size changed from" << pictures.width() << "x" << pictures.height()
                  << "to" << newWidth << "x" << newHeight;
    // The same rules as at start apply to a changed size.
    if (!isEncodablePictureSize(newWidth, newHeight)) {
        logger.critical() << "Unsupported picture size" << newWidth << "x" << newHeight;
        failStream(ticket.generation, VideoFormatError);
        return false;
    }
    // A new encoder begins a new coded stream; its first frame carries a new sequence header.
    publisher.setVideoParams(newWidth, newHeight, videoBitrateKbps);
    if (!pictures.allocate(newWidth, newHeight, ticket.settings.pixelFormat)) {
        failStream(ticket.generation, GeneralError);
        return false;
    }
    return true;
}

bool FFmpegRtmpStreamManager::sendSoundBlock(quint64 streamGeneration, const MyAudioFrame& block,
                                             StepCounters& counters)
{
    // A null frame means conversion failed. A frame with no samples means the resampler is holding
    // its input back.
    const StreamAudioConverter::FramePointer out = sound.convert(block);
    if (!out) {
        failStream(streamGeneration, GeneralError);
        return false;
    }
    if (out->nb_samples <= 0)
        return true;
    const qint64 begin = monotonicNs();
    // Passes the first data plane with the sample count per channel.
    const int code = publisher.sendAudio(reinterpret_cast<const char*>(out->data[0]), out->nb_samples);
    const qint64 elapsedNs = monotonicNs() - begin;
    if (code != 0) {
        logFfmpegError("Failed to write an audio frame", code);
        failStream(streamGeneration, toStreamError(code));
        return false;
    }
    counters.audioSent += 1;
    if (elapsedNs >= slowSendNs)
        logger.warning() << "SENDING AN AUDIO FRAME TOO LONG" << elapsedNs / nanosecondsPerMs
                         << "ms";
    return true;
}

void FFmpegRtmpStreamManager::countStep(StepCounters& counters)
{
    counters.steps += 1;
    // Every 100 steps the queue sizes and send counts are logged, and the counters start over.
    if (counters.steps < statisticsInterval)
        return;
    logger.info() << "Video queue size" << videoFrames.length() << "audio queue size"
                  << audioFrames.length();
    logger.info() << "Video sent" << counters.videoSent << "audio sent" << counters.audioSent;
    logger.info() << "Video queued to send" << publisher.videoQueueSize()
                  << "audio queued to send" << publisher.audioQueueSize();
    counters = StepCounters();
}

bool FFmpegRtmpStreamManager::isCurrent(quint64 streamGeneration) const
{
    // True only while the worker is not quitting, a stream is running, and no newer start has
    // replaced this one.
    return !quit && !idle && generation == streamGeneration;
}

void FFmpegRtmpStreamManager::failStream(quint64 streamGeneration, Error error)
{
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(controlMutex);
        // Ends the stream only if it is still the one with this generation.
        ended = endStreamLocked(streamGeneration);
    }
    // A stream already stopped on request, or replaced by a newer start, reports nothing.
    if (!ended)
        return;
    wakeWorker();
    emit streamError(error);
}
