/*
 * One mutex guards every switch, both script queues and the counters, so test code and the
 * streaming thread may call in from different threads. A pushed sample or event, and any change of
 * stall, generation or loss, bumps a generation counter and wakes waitForChange. Failures, format
 * records and counters only take the lock. takeSample and generatesSamples yield nothing while
 * stalled or lost; takeEvent still delivers queued events.
 */
#include "platform/capture/SyntheticDeviceControl.h"

void SyntheticDeviceControl::failSetFormat(int result)
{
    std::lock_guard<std::mutex> lock(mutex);
    setFormatResult = result;
}

void SyntheticDeviceControl::failStart(int result)
{
    std::lock_guard<std::mutex> lock(mutex);
    startFailure = result;
}

void SyntheticDeviceControl::pushSample(ScriptedSample sample)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        samples.push_back(std::move(sample));
    }
    // changed takes the same mutex itself, so it runs after the lock scope ends; calling it inside
    // would deadlock on the non-recursive std::mutex.
    changed();
}

void SyntheticDeviceControl::postEvent(long code)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(CaptureEvent{code, 0, 0});
    }
    changed();
}

void SyntheticDeviceControl::setStalled(bool value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stalled = value;
    }
    changed();
}

void SyntheticDeviceControl::setGeneratesSamples(bool value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        generates = value;
    }
    changed();
}

void SyntheticDeviceControl::setLost(bool value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        lost = value;
    }
    changed();
}

bool SyntheticDeviceControl::isLost() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lost;
}

std::optional<MediaType> SyntheticDeviceControl::lastSetFormat() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lastFormat;
}

int SyntheticDeviceControl::setFormatCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return formatCount;
}

long SyntheticDeviceControl::suggestedBufferSize() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bufferSize;
}

int SyntheticDeviceControl::deliveredSamples() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return delivered;
}

bool SyntheticDeviceControl::isStreaming() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return streaming;
}

int SyntheticDeviceControl::recordSetFormat(const MediaType& type)
{
    std::lock_guard<std::mutex> lock(mutex);
    lastFormat = type;
    ++formatCount;
    // The format is recorded and counted even when the scripted result makes the call fail.
    return setFormatResult;
}

void SyntheticDeviceControl::recordSuggestedBufferSize(long bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    bufferSize = bytes;
}

int SyntheticDeviceControl::startResult() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return startFailure;
}

void SyntheticDeviceControl::setStreaming(bool value)
{
    std::lock_guard<std::mutex> lock(mutex);
    streaming = value;
}

std::optional<ScriptedSample> SyntheticDeviceControl::takeSample()
{
    std::lock_guard<std::mutex> lock(mutex);
    // A stalled or lost device keeps its queued samples; they come out in order once it is
    // neither.
    if (samples.empty() || stalled || lost)
        return std::nullopt;
    ScriptedSample sample = std::move(samples.front());
    samples.pop_front();
    return sample;
}

std::optional<CaptureEvent> SyntheticDeviceControl::takeEvent()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (events.empty())
        return std::nullopt;
    const CaptureEvent event = events.front();
    events.pop_front();
    return event;
}

bool SyntheticDeviceControl::generatesSamples() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Generation is off while stalled or lost even when the switch is on, matching takeSample.
    return generates && !stalled && !lost;
}

bool SyntheticDeviceControl::isStalled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return stalled;
}

void SyntheticDeviceControl::countDelivered()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++delivered;
}

void SyntheticDeviceControl::waitForChange(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The generation is read under the same lock the wait uses, so a change made after this point
    // is never missed, and a spurious wakeup keeps waiting because the predicate compares
    // generations.
    const unsigned seen = generation;
    scriptChanged.wait_until(lock, deadline, [this, seen] { return generation != seen; });
}

void SyntheticDeviceControl::changed()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++generation;
    }
    // Notifies after releasing the lock; a counter rather than a flag lets each waiter detect a
    // change since its own reading.
    scriptChanged.notify_all();
}
