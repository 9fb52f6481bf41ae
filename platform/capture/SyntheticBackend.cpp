/*
 * Turns the shared synthetic registry of one category into a back-end whose keys are list
 * positions written as decimal strings. Every call takes a fresh copy of the list, so a replaced
 * or lost device is seen at the next call. readProperties copies the names from the description,
 * and bindSource builds a new camera or microphone source on a copy of it.
 */
#include "platform/capture/SyntheticBackend.h"

#include "platform/capture/CaptureResult.h"
#include "platform/capture/SyntheticCameraSource.h"
#include "platform/capture/SyntheticDevices.h"
#include "platform/capture/SyntheticMicrophoneSource.h"

#include <optional>

namespace {

// A device's key is its place in the list, which stays the same while the list does.
std::optional<SyntheticDevice> findDevice(DeviceCategory category, const std::string& key)
{
    const std::vector<SyntheticDevice> devices = SyntheticDevices::list(category);
    // Parses the key back into the index deviceKeys wrote; an index past the end of the current
    // list, or a lost device, gives no device, which callers report as CaptureNotFound.
    const size_t index = std::stoul(key);
    if (index >= devices.size() || devices[index].control->isLost())
        return std::nullopt;
    return devices[index];
}

} // namespace

SyntheticBackend::SyntheticBackend(DeviceCategory category)
    : category(category)
{
}

std::vector<std::string> SyntheticBackend::deviceKeys()
{
    std::vector<std::string> keys;
    const std::vector<SyntheticDevice> devices = SyntheticDevices::list(category);
    for (size_t index = 0; index < devices.size(); ++index) {
        // Lost devices are skipped but keep their index, so keys need not be contiguous: with the
        // second of three devices lost the keys are "0" and "2".
        if (!devices[index].control->isLost())
            keys.push_back(std::to_string(index));
    }
    return keys;
}

int SyntheticBackend::readProperties(const std::string& key, DeviceProperties* properties)
{
    const std::optional<SyntheticDevice> device = findDevice(category, key);
    if (!device)
        return CaptureNotFound;
    properties->description = device->description;
    properties->friendlyName = device->friendlyName;
    properties->devicePath = device->devicePath;
    return CaptureOk;
}

int SyntheticBackend::bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source)
{
    const std::optional<SyntheticDevice> device = findDevice(category, key);
    if (!device)
        return CaptureNotFound;
    // Any category other than VideoInput gets a microphone source.
    if (category == DeviceCategory::VideoInput)
        *source = std::make_shared<SyntheticCameraSource>(*device);
    else
        *source = std::make_shared<SyntheticMicrophoneSource>(*device);
    return CaptureOk;
}
