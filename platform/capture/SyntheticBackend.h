#pragma once

#include "platform/capture/CaptureBackend.h"

// The synthetic cameras or microphones of SyntheticDevices as a back-end; a lost device is
// not listed. Main thread.
class SyntheticBackend : public CaptureBackend
{
public:
    explicit SyntheticBackend(DeviceCategory category);

    std::vector<std::string> deviceKeys() override;
    int readProperties(const std::string& key, DeviceProperties* properties) override;
    int bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source) override;

private:
    DeviceCategory category;
};
