#pragma once

#include "platform/capture/CaptureSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class DeviceCategory { VideoInput, AudioInput };

// What a back-end knows of a device without opening it. Missing entries stay empty.
struct DeviceProperties
{
    std::optional<std::string> description;
    std::optional<std::string> friendlyName;
    std::optional<std::string> devicePath;
};

// One kind of capture device (V4L2 cameras, ALSA microphones, synthetic devices): lists its
// devices by a key of its own and opens them. Called on the main thread; the audio watchdog
// also lists devices from there.
class CaptureBackend
{
public:
    virtual ~CaptureBackend() = default;

    virtual std::vector<std::string> deviceKeys() = 0;
    virtual int readProperties(const std::string& key, DeviceProperties* properties) = 0;
    virtual int bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source) = 0;
};
