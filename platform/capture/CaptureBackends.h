#pragma once

#include "platform/capture/CaptureBackend.h"
#include "platform/capture/DeviceMoniker.h"

#include <memory>
#include <vector>

// The one place that decides which back-ends provide devices: V4L2 cameras and ALSA
// microphones always, the synthetic camera and microphone only when test devices are
// enabled. Thread-safe; enumeration runs on the main thread.
class CaptureBackends
{
public:
    // Every device of the category: the system's first, then the synthetic ones.
    static std::vector<DeviceMoniker> enumerate(DeviceCategory category);

    // The program-wide switch the application sets from the "testDevices" setting or the
    // --test-devices argument; tests set it directly.
    static void setTestDevicesEnabled(bool enabled);
    static bool testDevicesEnabled();

    // Puts another back-end in place of the system one of a category (a V4L2 back-end over a
    // fake camera in tests); null restores the system back-end.
    static void replaceSystemBackend(DeviceCategory category, std::shared_ptr<CaptureBackend> backend);

private:
    static std::vector<std::shared_ptr<CaptureBackend>> backendsFor(DeviceCategory category);
};
