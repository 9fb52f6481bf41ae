/*
 * Forwards both binds to the back-end with the stored key; the moniker keeps no device state and
 * opens nothing until bindToObject.
 */
#include "platform/capture/DeviceMoniker.h"

DeviceMoniker::DeviceMoniker(std::shared_ptr<CaptureBackend> backend, std::string key)
    : backend(std::move(backend))
    , key(std::move(key))
{
}

int DeviceMoniker::bindToStorage(DeviceProperties* properties) const
{
    return backend->readProperties(key, properties);
}

int DeviceMoniker::bindToObject(std::shared_ptr<CaptureSource>* source) const
{
    return backend->bindSource(key, source);
}
