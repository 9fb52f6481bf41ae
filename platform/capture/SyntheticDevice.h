#pragma once

#include "platform/capture/MediaType.h"
#include "platform/capture/StreamCaps.h"
#include "platform/capture/SyntheticDeviceControl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SyntheticCapability
{
    MediaType type;
    StreamCaps caps;
};

// The description of one synthetic camera or microphone: its names, its capabilities in
// the device's order, and the control that scripts it. A zero record size means the
// category's own.
struct SyntheticDevice
{
    std::optional<std::string> description;
    std::optional<std::string> friendlyName;
    std::optional<std::string> devicePath;
    std::vector<SyntheticCapability> capabilities;
    int capsRecordSize = 0;
    std::shared_ptr<SyntheticDeviceControl> control = std::make_shared<SyntheticDeviceControl>();
};
