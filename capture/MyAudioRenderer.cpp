/*
 * Turns each PCM block delivered to the audio graph's end into a MyAudioFrame. DoRenderSample
 * drops blocks with no WaveFormatEx PCM type, a non-positive rate or no data, copies the rest,
 * scales the copy by the volume, updates the timing statistics and passes the frame to
 * frameCallback. resetStatistics zeroes the per-renderer counters; the logging counter is shared
 * by all renderers and is never reset.
 */
#include "capture/MyAudioRenderer.h"

#include "capture/CaptureMetaTypes.h"
#include "platform/capture/CaptureResult.h"

#include <QDebug>

#include <atomic>
#include <cstring>

namespace {

// Blocks between two statistics lines, counted over every renderer and every start.
constexpr int statisticsEveryBlocks = 100;
std::atomic<int> statisticsBlockCounter{0};

} // namespace

bool MyAudioRenderer::CheckMediaType(const MediaType&) const
{
    // Every offered type is accepted; usability is checked per sample.
    return true;
}

void MyAudioRenderer::resetStatistics()
{
    durationGapMs = 0;
    timeStampGapMs = 0;
    prevSampleStart = 0;
    prevSampleEnd = 0;
    prevNowUs = 0;
    myTsMsGap = 0;
}

void MyAudioRenderer::setVolume(double factor)
{
    volumeFactor = factor;
}

double MyAudioRenderer::volume() const
{
    return volumeFactor;
}

void MyAudioRenderer::DoRenderSample(const MediaSample& sample)
{
    // A changed type replaces mediaType for this and all later blocks.
    if (MediaTypeSharedPtr changed = sample.changedMediaType()) {
        mediaType = changed;
        qWarning() << "Capture format changed !!!!";
    }
    if (!mediaType || mediaType->formatType != FormatType::WaveFormatEx)
        return;
    if (mediaType->subtype != MediaSubtype::PCM || mediaType->wave.samplesPerSec <= 0) {
        qWarning() << "Unsupported audio format" << mediaSubtypeName(mediaType->subtype)
                   << mediaType->wave.samplesPerSec;
        return;
    }
    const long length = sample.actualDataLength();
    // A block without sound carries nothing to encode and would only skew the statistics.
    if (length <= 0) {
        qWarning() << "Empty audio block" << length;
        return;
    }
    const uint8_t* data = nullptr;
    const int result = sample.pointer(&data);
    if (!captureSucceeded(result)) {
        qWarning() << "Failed to get a pointer to audio data" << result;
        return;
    }
    // Allocated with new[], so the shared pointer needs the array deleter.
    std::shared_ptr<char> copy(new char[size_t(length)], std::default_delete<char[]>());
    std::memcpy(copy.get(), data, size_t(length));
    scale(copy.get(), length);
    const qint64 nowUs = steadyClockMicroseconds();
    updateStatistics(sample, length, nowUs);
    auto frame = std::make_shared<MyAudioFrame>();
    frame->data = copy;
    frame->size = qint32(length);
    frame->timestampUs = nowUs;
    frame->durationGapUs = durationGapMs * 1000;
    if (frameCallback)
        frameCallback(frame);
}

void MyAudioRenderer::scale(char* data, long length) const
{
    const double factor = volumeFactor;
    if (factor == 1.0)
        return;
    // Steps over whole 16-bit samples; a trailing odd byte is left as is. With factor 0.5, a
    // sample of -3 becomes -1 because the cast truncates toward zero.
    for (long index = 0; index + 1 < length; index += 2) {
        qint16 value;
        // memcpy reads and writes the sample without relying on the buffer's alignment.
        std::memcpy(&value, data + index, sizeof value);
        value = static_cast<qint16>(static_cast<int>(value * factor));
        std::memcpy(data + index, &value, sizeof value);
    }
}

void MyAudioRenderer::updateStatistics(const MediaSample& sample, long length, qint64 nowUs)
{
    // Every channel of a frame shares one instant: stereo blocks last half as long per byte.
    const int channels = mediaType->wave.channels > 0 ? mediaType->wave.channels : 1;
    // A mono block of 3200 bytes at 16000 Hz holds 1600 samples, so 1600 * 1000 / 16000 = 100 ms.
    const qint64 computedMs = qint64(length / (2 * channels)) * 1000 / mediaType->wave.samplesPerSec;
    int64_t start = 0;
    int64_t end = 0;
    sample.time(&start, &end);
    // Device times are in 100 ns units: stamps 0 and 1000000 give 100 ms, and with 100 ms computed
    // nothing is added.
    durationGapMs += (end - start) / 10000 - computedMs;
    // A start of 0 means no previous block, so a block truly stamped at 0 is treated the same way.
    if (prevSampleStart != 0) {
        const qint64 gapMs = (start - prevSampleEnd) / 10000;
        if (gapMs != 0)
            timeStampGapMs += gapMs;
    }
    prevSampleStart = start;
    prevSampleEnd = end;
    if (prevNowUs != 0)
        myTsMsGap += (nowUs - computedMs * 1000 - prevNowUs) / 1000;
    prevNowUs = nowUs;
    // Logs once per 100 blocks counted across every renderer.
    if (statisticsBlockCounter == statisticsEveryBlocks) {
        statisticsBlockCounter = 0;
        qInfo() << "durationGapMs" << durationGapMs << "timeStampGapMs" << timeStampGapMs << "my tsMsGap" << myTsMsGap;
    }
    ++statisticsBlockCounter;
}
