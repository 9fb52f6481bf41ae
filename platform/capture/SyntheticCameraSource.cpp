/*
 * Paints the test pattern for each frame and gives it a duration of the format's frame interval,
 * or fallbackFrameInterval when the format names none.
 */
#include "platform/capture/SyntheticCameraSource.h"

#include "platform/capture/TestPatternPainter.h"

namespace {

// Used when a format names no frame interval: 30 pictures per second.
constexpr int64_t fallbackFrameInterval = 333333;

} // namespace

SyntheticCameraSource::SyntheticCameraSource(SyntheticDevice device)
    : SyntheticSource(std::move(device), videoStreamCapsRecordSize)
{
}

std::vector<uint8_t> SyntheticCameraSource::generateSample(const MediaType& format, int64_t* duration)
{
    *duration = durationOf(format, 0);
    // frameNumber counts across the source's whole life and is post-incremented, so the first
    // picture painted is frame 0.
    return TestPatternPainter::paint(format, frameNumber++);
}

int64_t SyntheticCameraSource::durationOf(const MediaType& format, long) const
{
    return format.video.avgTimePerFrame > 0 ? format.video.avgTimePerFrame : fallbackFrameInterval;
}
