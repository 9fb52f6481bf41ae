/*
 * Produces the tone microphone's blocks of 16-bit PCM for the shared synthetic streaming loop and
 * converts byte lengths to durations. A buffer size suggested on the configuring thread reaches
 * the streaming thread through an atomic, so a new suggestion applies from the next block.
 */
#include "platform/capture/SyntheticMicrophoneSource.h"

#include "platform/capture/CaptureResult.h"

namespace {

// Block length when nobody suggested one.
constexpr int defaultBlockMs = 100;

} // namespace

SyntheticMicrophoneSource::SyntheticMicrophoneSource(SyntheticDevice device)
    : SyntheticSource(std::move(device), audioStreamCapsRecordSize)
{
}

int SyntheticMicrophoneSource::suggestBufferSize(long bytes)
{
    // Non-positive sizes are refused and leave the previous suggestion in place.
    if (bytes <= 0)
        return CaptureInvalidArgument;
    bufferBytes = bytes;
    control().recordSuggestedBufferSize(bytes);
    return CaptureOk;
}

std::vector<uint8_t> SyntheticMicrophoneSource::generateSample(const MediaType& format, int64_t* duration)
{
    const int frameBytes = format.wave.channels * 2;
    long bytes = bufferBytes;
    // With nothing suggested, 48 kHz stereo at 192000 bytes per second gives 19200 bytes, which is
    // 4800 frames or 100 ms.
    if (bytes <= 0)
        bytes = static_cast<long>(format.wave.avgBytesPerSec) * defaultBlockMs / 1000;
    // Rounds down to whole frames: 1001 bytes in stereo give 250 frames, which is 1000 bytes.
    const int frames = static_cast<int>(bytes / frameBytes);
    std::vector<uint8_t> data(static_cast<size_t>(frames) * frameBytes);
    tone.fill(reinterpret_cast<int16_t*>(data.data()), frames, format.wave.channels, format.wave.samplesPerSec);
    *duration = durationOf(format, static_cast<long>(data.size()));
    return data;
}

int64_t SyntheticMicrophoneSource::durationOf(const MediaType& format, long length) const
{
    const int frameBytes = format.wave.channels * format.wave.bitsPerSample / 8;
    // A format without a frame size or a rate yields zero duration instead of dividing by zero.
    if (frameBytes <= 0 || format.wave.samplesPerSec <= 0)
        return 0;
    return static_cast<int64_t>(length / frameBytes) * 10000000 / format.wave.samplesPerSec;
}
