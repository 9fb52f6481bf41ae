#pragma once

#include "platform/capture/CaptureBackend.h"
#include "platform/capture/SyntheticDevice.h"

#include <vector>

// The process-wide list of synthetic devices: by default one test-pattern camera and one
// tone microphone; tests replace them. Thread-safe.
class SyntheticDevices
{
public:
    static std::vector<SyntheticDevice> list(DeviceCategory category);
    static void set(DeviceCategory category, std::vector<SyntheticDevice> devices);
    static void restoreDefaults();

    static SyntheticDevice defaultCamera();
    static SyntheticDevice defaultMicrophone();
};
