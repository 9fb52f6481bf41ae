/*
 * Test base that hides the system's capture devices behind backends that list nothing, so only the
 * synthetic devices scripted through useCameras and useMicrophones are seen. TearDown undoes
 * SetUp's steps in reverse order. Both reset the synthetic devices to their defaults, so devices
 * set by one test do not carry into the next. The static helpers build devices and capabilities
 * from plain numbers.
 */
#include "SyntheticCaptureFixture.h"

#include "platform/capture/CaptureBackends.h"
#include "platform/capture/CaptureResult.h"
#include "platform/capture/SyntheticDevices.h"

namespace {

// A backend with no devices: it lists nothing and answers every lookup with CaptureNotFound.
class NoDevices : public CaptureBackend
{
public:
    std::vector<std::string> deviceKeys() override { return {}; }
    int readProperties(const std::string&, DeviceProperties*) override { return CaptureNotFound; }
    int bindSource(const std::string&, std::shared_ptr<CaptureSource>*) override { return CaptureNotFound; }
};

} // namespace

void SyntheticCaptureFixture::SetUp()
{
    CaptureBackends::setTestDevicesEnabled(true);
    CaptureBackends::replaceSystemBackend(DeviceCategory::VideoInput, std::make_shared<NoDevices>());
    CaptureBackends::replaceSystemBackend(DeviceCategory::AudioInput, std::make_shared<NoDevices>());
    // Resets after the backends are replaced, so each test starts from the default synthetic list.
    SyntheticDevices::restoreDefaults();
}

void SyntheticCaptureFixture::TearDown()
{
    SyntheticDevices::restoreDefaults();
    CaptureBackends::replaceSystemBackend(DeviceCategory::VideoInput, nullptr);
    CaptureBackends::replaceSystemBackend(DeviceCategory::AudioInput, nullptr);
    CaptureBackends::setTestDevicesEnabled(false);
}

void SyntheticCaptureFixture::useCameras(std::vector<SyntheticDevice> cameras)
{
    SyntheticDevices::set(DeviceCategory::VideoInput, std::move(cameras));
}

void SyntheticCaptureFixture::useMicrophones(std::vector<SyntheticDevice> microphones)
{
    SyntheticDevices::set(DeviceCategory::AudioInput, std::move(microphones));
}

SyntheticDevice SyntheticCaptureFixture::camera(const std::string& name, const std::string& path,
                                                std::vector<SyntheticCapability> capabilities)
{
    SyntheticDevice device;
    device.description = name;
    device.devicePath = path;
    device.capabilities = std::move(capabilities);
    return device;
}

SyntheticDevice SyntheticCaptureFixture::microphone(const std::string& name,
                                                    std::vector<SyntheticCapability> capabilities)
{
    SyntheticDevice device;
    device.description = name;
    // A microphone's path is its name.
    device.devicePath = name;
    device.capabilities = std::move(capabilities);
    return device;
}

SyntheticCapability SyntheticCaptureFixture::videoCapability(MediaSubtype subtype, int width, int height,
                                                             int64_t minInterval, int64_t maxInterval)
{
    // The media type carries minInterval as its frame interval, and the caps carry the full range.
    // The header defaults of 333333 and 666666 are 1/30 s and 1/15 s in 100 ns units.
    return {makeVideoMediaType(subtype, width, height, minInterval), StreamCaps{minInterval, maxInterval}};
}

SyntheticCapability SyntheticCaptureFixture::audioCapability(int channels, int rate, int bits)
{
    // Audio capabilities get default stream caps with no interval range.
    return {makePcmMediaType(channels, rate, bits), StreamCaps()};
}
