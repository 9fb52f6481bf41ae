#pragma once

#include "platform/capture/SyntheticSource.h"
#include "platform/capture/ToneGenerator.h"

#include <atomic>

// The tone microphone: blocks of a sine tone of the suggested buffer size (100 ms when none
// was suggested), in real time.
class SyntheticMicrophoneSource : public SyntheticSource
{
public:
    explicit SyntheticMicrophoneSource(SyntheticDevice device);

    int suggestBufferSize(long bytes) override;

protected:
    std::vector<uint8_t> generateSample(const MediaType& format, int64_t* duration) override;
    int64_t durationOf(const MediaType& format, long length) const override;

private:
    std::atomic<long> bufferBytes{0};
    ToneGenerator tone;
};
