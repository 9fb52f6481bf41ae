/*
 * Keeps one lazily created back-end per role in a process-wide registry guarded by a mutex: the
 * system camera and microphone, and a synthetic camera and microphone. backendsFor picks the
 * system back-end of a category and, when test devices are on, the synthetic one. enumerate then
 * lists their device keys as monikers.
 */
#include "platform/capture/CaptureBackends.h"

#include "app/TestDevices.h"
#include "platform/capture/AlsaMicrophoneBackend.h"
#include "platform/capture/LibV4l2DeviceCalls.h"
#include "platform/capture/SyntheticBackend.h"
#include "platform/capture/V4l2CameraBackend.h"

#include <mutex>

namespace {

struct BackendRegistry
{
    std::mutex mutex;
    std::shared_ptr<CaptureBackend> camera;
    std::shared_ptr<CaptureBackend> microphone;
    std::shared_ptr<CaptureBackend> syntheticCamera;
    std::shared_ptr<CaptureBackend> syntheticMicrophone;
};

BackendRegistry& registry()
{
    static BackendRegistry instance;
    return instance;
}

std::shared_ptr<CaptureBackend> systemBackend(BackendRegistry& r, DeviceCategory category)
{
    if (category == DeviceCategory::VideoInput) {
        // Creation happens on first use under the registry lock, so a cleared slot is rebuilt the
        // next time it is asked for.
        if (!r.camera)
            r.camera = std::make_shared<V4l2CameraBackend>(std::make_shared<LibV4l2DeviceCalls>());
        return r.camera;
    }
    if (!r.microphone)
        r.microphone = std::make_shared<AlsaMicrophoneBackend>();
    return r.microphone;
}

std::shared_ptr<CaptureBackend> syntheticBackend(BackendRegistry& r, DeviceCategory category)
{
    std::shared_ptr<CaptureBackend>& slot =
        category == DeviceCategory::VideoInput ? r.syntheticCamera : r.syntheticMicrophone;
    // Synthetic back-ends are kept once made, even after test devices are switched off; they are
    // simply not listed then.
    if (!slot)
        slot = std::make_shared<SyntheticBackend>(category);
    return slot;
}

} // namespace

std::vector<DeviceMoniker> CaptureBackends::enumerate(DeviceCategory category)
{
    std::vector<DeviceMoniker> monikers;
    for (const std::shared_ptr<CaptureBackend>& backend : backendsFor(category)) {
        // deviceKeys runs after backendsFor has released the lock, so back-ends list their devices
        // without holding it.
        for (const std::string& key : backend->deviceKeys())
            monikers.emplace_back(backend, key);
    }
    return monikers;
}

void CaptureBackends::setTestDevicesEnabled(bool enabled)
{
    ::setTestDevicesEnabled(enabled);
}

bool CaptureBackends::testDevicesEnabled()
{
    return ::testDevicesEnabled();
}

void CaptureBackends::replaceSystemBackend(DeviceCategory category, std::shared_ptr<CaptureBackend> backend)
{
    BackendRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (category == DeviceCategory::VideoInput)
        r.camera = std::move(backend);
    else
        r.microphone = std::move(backend);
}

std::vector<std::shared_ptr<CaptureBackend>> CaptureBackends::backendsFor(DeviceCategory category)
{
    BackendRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::shared_ptr<CaptureBackend>> backends{systemBackend(r, category)};
    if (::testDevicesEnabled())
        backends.push_back(syntheticBackend(r, category));
    return backends;
}
