#pragma once

#include "platform/capture/CaptureEventQueue.h"
#include "platform/capture/MediaType.h"
#include "platform/capture/SampleRenderer.h"
#include "platform/capture/StreamingThread.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Capture from one ALSA PCM: opens and configures it (16-bit interleaved, the chosen rate
// and channels, one period per suggested buffer), reads whole periods on the streaming
// thread in waits of at most 100 ms, and stamps each block from the count of frames read
// before it. An overrun restarts the PCM; a PCM that disappears posts a device-lost event
// and ends the loop. Started and stopped on the main thread.
class AlsaCaptureLoop
{
public:
    explicit AlsaCaptureLoop(std::string pcmName);
    ~AlsaCaptureLoop();

    int start(const WaveFormat& format, long blockBytes, SampleRenderer* renderer, CaptureEventQueue* events);
    // Synchronous; the PCM is closed when it returns.
    void stop();

private:
    int configure(const WaveFormat& format, long blockBytes);
    void streamingLoop(const std::atomic<bool>& stopRequested, SampleRenderer* renderer, CaptureEventQueue* events);
    // False when the PCM cannot go on.
    bool recover(int error);
    void deliverBlock(SampleRenderer* renderer);

    std::string pcmName;
    snd_pcm_t* pcm = nullptr;
    WaveFormat format;
    snd_pcm_uframes_t blockFrames = 0;
    std::vector<int16_t> block;
    int64_t framesDelivered = 0;
    StreamingThread streaming;
};
