#pragma once

#include "platform/capture/CaptureBackend.h"

#include <memory>
#include <string>

// A reference to one listed device: reads its properties and opens it through its back-end.
class DeviceMoniker
{
public:
    DeviceMoniker(std::shared_ptr<CaptureBackend> backend, std::string key);

    int bindToStorage(DeviceProperties* properties) const;
    int bindToObject(std::shared_ptr<CaptureSource>* source) const;

private:
    std::shared_ptr<CaptureBackend> backend;
    std::string key;
};
