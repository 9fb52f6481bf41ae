#pragma once

#include "platform/capture/CaptureSource.h"
#include "platform/capture/StreamingThread.h"
#include "platform/capture/SyntheticDevice.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the synthetic camera and microphone share: the scripted capabilities and SetFormat,
// and a streaming thread that delivers scripted samples and events at once and generated
// samples in real time. Configured on the main thread; the streaming thread reads the
// chosen format, which does not change while it runs.
class SyntheticSource : public CaptureSource
{
public:
    SyntheticSource(SyntheticDevice device, int defaultRecordSize);
    ~SyntheticSource() override;

    int capabilityCount(int* count, int* recordSize) override;
    int streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type) override;
    int setFormat(const MediaType& type) override;
    int currentFormat(MediaTypeSharedPtr* type) override;
    int startStreaming(SampleRenderer* renderer, CaptureEventQueue* events) override;
    void stopStreaming() override;

protected:
    // The next generated sample in the chosen format; its duration in 100 ns units.
    virtual std::vector<uint8_t> generateSample(const MediaType& format, int64_t* duration) = 0;
    // The duration of a scripted sample of this length, in 100 ns units.
    virtual int64_t durationOf(const MediaType& format, long length) const = 0;

    SyntheticDeviceControl& control() const;

private:
    MediaType chosenFormat() const;
    void streamingLoop(const std::atomic<bool>& stopRequested, SampleRenderer* renderer, CaptureEventQueue* events);
    int64_t deliverScripted(const ScriptedSample& scripted, int64_t streamTime, SampleRenderer* renderer);

    SyntheticDevice device;
    int defaultRecordSize;
    std::optional<MediaType> format;
    StreamingThread streaming;
};
