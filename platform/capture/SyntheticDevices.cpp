/*
 * Keeps the synthetic cameras and microphones in one process-wide registry, created on first use
 * with one default camera and one default microphone. list returns a copy under the registry
 * mutex, so callers work on a snapshot while tests replace a category with set or restoreDefaults.
 * Copies share each device's control, since SyntheticDevice holds it by shared pointer.
 */
#include "platform/capture/SyntheticDevices.h"

#include <mutex>

namespace {

// Frame intervals of the test-pattern camera: 60 down to 5 pictures per second.
constexpr int64_t fastestFrameInterval = 166666;
constexpr int64_t slowestFrameInterval = 2000000;
constexpr int64_t defaultFrameInterval = 333333;

struct Registry
{
    std::mutex mutex;
    std::vector<SyntheticDevice> cameras{SyntheticDevices::defaultCamera()};
    std::vector<SyntheticDevice> microphones{SyntheticDevices::defaultMicrophone()};
};

Registry& registry()
{
    // A function-local static is initialized once, thread-safely, on the first call, so the
    // defaults exist before any list or set.
    static Registry instance;
    return instance;
}

} // namespace

std::vector<SyntheticDevice> SyntheticDevices::list(DeviceCategory category)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return category == DeviceCategory::VideoInput ? r.cameras : r.microphones;
}

void SyntheticDevices::set(DeviceCategory category, std::vector<SyntheticDevice> devices)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    (category == DeviceCategory::VideoInput ? r.cameras : r.microphones) = std::move(devices);
}

void SyntheticDevices::restoreDefaults()
{
    set(DeviceCategory::VideoInput, {defaultCamera()});
    set(DeviceCategory::AudioInput, {defaultMicrophone()});
}

SyntheticDevice SyntheticDevices::defaultCamera()
{
    SyntheticDevice camera;
    camera.description = "Test Pattern Camera";
    camera.friendlyName = "Test Pattern Camera";
    camera.devicePath = "synthetic:camera";
    const StreamCaps caps{fastestFrameInterval, slowestFrameInterval};
    const int sizes[][2] = {{640, 480}, {1280, 720}, {320, 240}, {800, 600}};
    // Twelve capabilities: YUY2 at the four sizes in the listed order, then I420, then RGB24, all
    // with the default frame interval and the same interval range.
    for (MediaSubtype subtype : {MediaSubtype::YUY2, MediaSubtype::I420, MediaSubtype::RGB24}) {
        for (const auto& size : sizes)
            camera.capabilities.push_back({makeVideoMediaType(subtype, size[0], size[1], defaultFrameInterval), caps});
    }
    return camera;
}

SyntheticDevice SyntheticDevices::defaultMicrophone()
{
    SyntheticDevice microphone;
    microphone.description = "Tone Microphone";
    microphone.friendlyName = "Tone Microphone";
    microphone.devicePath = "synthetic:microphone";
    // Four PCM capabilities, 48000 Hz mono then stereo, then the same at 44100 Hz, all 16-bit by
    // makePcmMediaType's default and with zero interval caps.
    for (int rate : {48000, 44100}) {
        for (int channels : {1, 2})
            microphone.capabilities.push_back({makePcmMediaType(channels, rate), StreamCaps()});
    }
    return microphone;
}
