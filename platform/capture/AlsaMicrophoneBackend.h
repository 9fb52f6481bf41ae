#pragma once

#include "platform/capture/CaptureBackend.h"

// Microphones through ALSA: every PCM the device hints name for capture, shown by the
// hint's description. Main thread.
class AlsaMicrophoneBackend : public CaptureBackend
{
public:
    std::vector<std::string> deviceKeys() override;
    int readProperties(const std::string& key, DeviceProperties* properties) override;
    int bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source) override;
};
