#pragma once

#include "platform/capture/AlsaCaptureLoop.h"
#include "platform/capture/CaptureSource.h"

#include <optional>
#include <string>
#include <vector>

// One ALSA capture PCM: the 16-bit formats it accepts (probed once), the chosen format and
// buffer size, and its capture loop. Configured on the main thread.
class AlsaMicrophoneSource : public CaptureSource
{
public:
    explicit AlsaMicrophoneSource(std::string pcmName);

    int capabilityCount(int* count, int* recordSize) override;
    int streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type) override;
    int setFormat(const MediaType& type) override;
    int currentFormat(MediaTypeSharedPtr* type) override;
    int suggestBufferSize(long bytes) override;
    int startStreaming(SampleRenderer* renderer, CaptureEventQueue* events) override;
    void stopStreaming() override;

private:
    int probe();

    std::string pcmName;
    std::optional<std::vector<MediaType>> formats;
    std::optional<MediaType> chosen;
    long bufferBytes = 0;
    AlsaCaptureLoop loop;
};
