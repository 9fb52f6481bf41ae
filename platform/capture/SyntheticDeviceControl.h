#pragma once

#include "platform/capture/CaptureEvent.h"
#include "platform/capture/MediaType.h"
#include "platform/capture/ScriptedSample.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// The switches and the script of one synthetic device: failures of SetFormat and of the
// start, samples and events to deliver, a stall, the loss of the device; and what the
// device saw (the last format set, the suggested buffer size). Shared by the test or the
// program, which script it from any thread, and the device's streaming thread.
class SyntheticDeviceControl
{
public:
    void failSetFormat(int result);
    void failStart(int result);
    void pushSample(ScriptedSample sample);
    void postEvent(long code);
    // A stalled device delivers nothing, neither scripted nor generated samples.
    void setStalled(bool stalled);
    // Whether the device generates its picture or tone when no scripted sample waits.
    void setGeneratesSamples(bool generates);
    // A lost device is no longer listed and delivers nothing.
    void setLost(bool lost);

    bool isLost() const;
    std::optional<MediaType> lastSetFormat() const;
    int setFormatCount() const;
    long suggestedBufferSize() const;
    int deliveredSamples() const;
    bool isStreaming() const;

    // Used by the synthetic source.
    int recordSetFormat(const MediaType& type);
    void recordSuggestedBufferSize(long bytes);
    int startResult() const;
    void setStreaming(bool streaming);
    std::optional<ScriptedSample> takeSample();
    std::optional<CaptureEvent> takeEvent();
    bool generatesSamples() const;
    bool isStalled() const;
    void countDelivered();
    // Sleeps until the deadline or until the script changes.
    void waitForChange(std::chrono::steady_clock::time_point deadline);

private:
    void changed();

    mutable std::mutex mutex;
    std::condition_variable scriptChanged;
    int setFormatResult = 0;
    int startFailure = 0;
    std::deque<ScriptedSample> samples;
    std::deque<CaptureEvent> events;
    bool stalled = false;
    bool generates = true;
    bool lost = false;
    bool streaming = false;
    std::optional<MediaType> lastFormat;
    int formatCount = 0;
    long bufferSize = 0;
    int delivered = 0;
    unsigned generation = 0;
};
