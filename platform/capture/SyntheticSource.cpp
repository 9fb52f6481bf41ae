/*
 * Implements the capture-source interface for synthetic devices from a scripted device description
 * and its control object, which scripts results, events and samples. startStreaming asks the
 * control for a start result, then runs streamingLoop on a StreamingThread. Each pass of the loop
 * drains queued events, then delivers one scripted sample at once if there is one, or else a
 * generated sample when it is due, or else waits until the next due time or 20 ms. The session
 * format is fixed at start, and stream times in 100 ns units run on across scripted and generated
 * samples. stopStreaming, which the destructor also runs, stops the thread before the control is
 * told streaming ended.
 */
#include "platform/capture/SyntheticSource.h"

#include "platform/capture/CaptureResult.h"

#include <chrono>

namespace {

// How long the streaming loop sleeps at most between looks at the stop flag and the script.
constexpr auto scriptPollInterval = std::chrono::milliseconds(20);

std::chrono::steady_clock::duration fromHundredNanoseconds(int64_t units)
{
    // Example: 333333 units become 33333300 ns, one frame at 30 per second.
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(units * 100));
}

} // namespace

SyntheticSource::SyntheticSource(SyntheticDevice device, int defaultRecordSize)
    : device(std::move(device))
    , defaultRecordSize(defaultRecordSize)
{
}

SyntheticSource::~SyntheticSource()
{
    stopStreaming();
}

int SyntheticSource::capabilityCount(int* count, int* recordSize)
{
    *count = static_cast<int>(device.capabilities.size());
    *recordSize = device.capsRecordSize ? device.capsRecordSize : defaultRecordSize;
    return CaptureOk;
}

int SyntheticSource::streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type)
{
    if (index < 0 || index >= static_cast<int>(device.capabilities.size()))
        return CaptureInvalidArgument;
    *caps = device.capabilities[index].caps;
    *type = std::make_shared<MediaType>(device.capabilities[index].type);
    return CaptureOk;
}

int SyntheticSource::setFormat(const MediaType& type)
{
    const int result = control().recordSetFormat(type);
    // The control decides the result, so a scripted refusal is possible; only an accepted format
    // is kept.
    if (captureSucceeded(result))
        format = type;
    return result;
}

int SyntheticSource::currentFormat(MediaTypeSharedPtr* type)
{
    // With no format set, the first capability stands in, so this fails only when there is
    // neither.
    if (!format && device.capabilities.empty())
        return CaptureFailed;
    *type = std::make_shared<MediaType>(chosenFormat());
    return CaptureOk;
}

int SyntheticSource::startStreaming(SampleRenderer* renderer, CaptureEventQueue* events)
{
    const int result = control().startResult();
    if (!captureSucceeded(result))
        return result;
    // Marked as streaming before the thread starts, so the control reports streaming by the time
    // the loop first runs.
    control().setStreaming(true);
    streaming.start([this, renderer, events](const std::atomic<bool>& stopRequested) {
        streamingLoop(stopRequested, renderer, events);
    });
    return CaptureOk;
}

void SyntheticSource::stopStreaming()
{
    // Stops the thread first so no delivery runs after streaming is reported off; the destructor
    // relies on this to keep the loop from outliving the object.
    streaming.stop();
    control().setStreaming(false);
}

SyntheticDeviceControl& SyntheticSource::control() const
{
    return *device.control;
}

MediaType SyntheticSource::chosenFormat() const
{
    return format ? *format : device.capabilities.front().type;
}

void SyntheticSource::streamingLoop(const std::atomic<bool>& stopRequested, SampleRenderer* renderer,
                                    CaptureEventQueue* events)
{
    // Read once, so a format set while streaming does not affect this session.
    const MediaType sessionFormat = chosenFormat();
    int64_t streamTime = 0;
    auto nextDue = std::chrono::steady_clock::now();
    while (!stopRequested) {
        while (const std::optional<CaptureEvent> event = control().takeEvent())
            events->post(*event);
        if (const std::optional<ScriptedSample> scripted = control().takeSample()) {
            // The returned end becomes the next stream time; continue skips the wait, so queued
            // scripted samples go out back to back.
            streamTime = deliverScripted(*scripted, streamTime, renderer);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (control().generatesSamples() && now >= nextDue) {
            int64_t duration = 0;
            const std::vector<uint8_t> data = generateSample(sessionFormat, &duration);
            const long length = static_cast<long>(data.size());
            renderer->DoRenderSample(MediaSample(data.data(), length, length, streamTime, streamTime + duration));
            control().countDelivered();
            streamTime += duration;
            // After a stall the device goes on from now instead of delivering a burst.
            nextDue = std::max(nextDue + fromHundredNanoseconds(duration), now);
            continue;
        }
        const auto pollDeadline = now + scriptPollInterval;
        // Waits for a control change or for the deadline. The deadline is the next due time when
        // generating, capped at 20 ms so the stop flag is seen promptly.
        control().waitForChange(control().generatesSamples() ? std::min(nextDue, pollDeadline) : pollDeadline);
    }
}

int64_t SyntheticSource::deliverScripted(const ScriptedSample& scripted, int64_t streamTime, SampleRenderer* renderer)
{
    // Negative fields mean unscripted: length and buffer size fall back to the data size, start to
    // the running stream time, and end to start plus the duration of length bytes. Example: 1920
    // bytes at 48 kHz stereo 16-bit from stream time 0 end at 100000.
    const long length = scripted.actualLength >= 0 ? scripted.actualLength : static_cast<long>(scripted.data.size());
    const long bufferSize = scripted.bufferSize >= 0 ? scripted.bufferSize : static_cast<long>(scripted.data.size());
    const int64_t start = scripted.start >= 0 ? scripted.start : streamTime;
    const int64_t end = scripted.end >= 0 ? scripted.end : start + durationOf(chosenFormat(), length);
    // withoutData hands the renderer a null pointer yet keeps the stated lengths.
    MediaSample sample(scripted.withoutData ? nullptr : scripted.data.data(), length, bufferSize, start, end);
    sample.setChangedMediaType(scripted.changedMediaType);
    renderer->DoRenderSample(sample);
    control().countDelivered();
    return end;
}
