#pragma once

#include "tests/support/LogCapture.h"
#include "platform/capture/SyntheticDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Only the synthetic devices, scripted by the test; the system's cameras and microphones
// are hidden. Restores the default synthetic devices afterwards.
class SyntheticCaptureFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void useCameras(std::vector<SyntheticDevice> cameras);
    static void useMicrophones(std::vector<SyntheticDevice> microphones);

    static SyntheticDevice camera(const std::string& name, const std::string& path,
                                  std::vector<SyntheticCapability> capabilities);
    static SyntheticDevice microphone(const std::string& name, std::vector<SyntheticCapability> capabilities);
    static SyntheticCapability videoCapability(MediaSubtype subtype, int width, int height,
                                               int64_t minInterval = 333333, int64_t maxInterval = 666666);
    static SyntheticCapability audioCapability(int channels, int rate, int bits = 16);

    LogCapture log;
};
