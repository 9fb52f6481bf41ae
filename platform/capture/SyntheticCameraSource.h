#pragma once

#include "platform/capture/SyntheticSource.h"

// The test-pattern camera: a moving picture with the frame number on it, one frame per
// chosen frame interval.
class SyntheticCameraSource : public SyntheticSource
{
public:
    explicit SyntheticCameraSource(SyntheticDevice device);

protected:
    std::vector<uint8_t> generateSample(const MediaType& format, int64_t* duration) override;
    int64_t durationOf(const MediaType& format, long length) const override;

private:
    int64_t frameNumber = 0;
};
