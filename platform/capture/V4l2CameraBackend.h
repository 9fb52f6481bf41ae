#pragma once

#include "platform/capture/CaptureBackend.h"
#include "platform/capture/V4l2DeviceCalls.h"

#include <memory>

// Cameras through V4L2: every video node that can capture and stream; the display name is
// the driver's card name, the device path the node. Main thread.
class V4l2CameraBackend : public CaptureBackend
{
public:
    explicit V4l2CameraBackend(std::shared_ptr<V4l2DeviceCalls> calls);

    std::vector<std::string> deviceKeys() override;
    int readProperties(const std::string& key, DeviceProperties* properties) override;
    int bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source) override;

private:
    // The card name of a node that captures and streams pictures, or an error.
    int queryCaptureCard(const std::string& path, std::string* card);

    std::shared_ptr<V4l2DeviceCalls> calls;
};
