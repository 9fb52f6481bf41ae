/*
 * Runs one ALSA capture PCM. start opens it non-blocking, sets 16-bit interleaved hardware
 * parameters and starts the streaming thread. That thread fills a block of blockFrames frames over
 * as many reads as needed and hands each full block to the renderer, stamped from the running
 * frame count. Recoverable errors restart the PCM; any other error ends the loop and, unless a
 * stop was requested, posts deviceLost. stop ends the thread before it drops and closes the PCM.
 */
#include "platform/capture/AlsaCaptureLoop.h"

#include "platform/capture/CaptureEvent.h"
#include "platform/capture/CaptureResult.h"

#include <cerrno>

namespace {

// The longest wait for captured frames before the loop looks at the stop flag again.
constexpr int frameWaitMs = 100;
// Periods in the device buffer: room for the reader to fall behind by a few blocks.
constexpr snd_pcm_uframes_t periodsPerBuffer = 4;
// Block length when nobody suggested one.
constexpr int defaultBlockMs = 100;

} // namespace

AlsaCaptureLoop::AlsaCaptureLoop(std::string name)
    : pcmName(std::move(name))
{
}

AlsaCaptureLoop::~AlsaCaptureLoop()
{
    stop();
}

int AlsaCaptureLoop::start(const WaveFormat& waveFormat, long blockBytes, SampleRenderer* renderer,
                           CaptureEventQueue* events)
{
    // Any earlier session is torn down first, so start may be called again without a stop.
    stop();
    const int opened = snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (opened < 0) {
        pcm = nullptr;
        return opened;
    }
    const int configured = configure(waveFormat, blockBytes);
    if (configured < 0) {
        // On a configuration failure the PCM is closed and the ALSA error code is returned; no
        // thread is started.
        snd_pcm_close(pcm);
        pcm = nullptr;
        return configured;
    }
    streaming.start([this, renderer, events](const std::atomic<bool>& stopRequested) {
        streamingLoop(stopRequested, renderer, events);
    });
    return CaptureOk;
}

void AlsaCaptureLoop::stop()
{
    streaming.stop();
    if (pcm) {
        snd_pcm_drop(pcm);
        snd_pcm_close(pcm);
        pcm = nullptr;
    }
}

int AlsaCaptureLoop::configure(const WaveFormat& waveFormat, long blockBytes)
{
    format = waveFormat;
    const int frameBytes = format.channels * 2;
    if (frameBytes <= 0 || format.samplesPerSec <= 0)
        return CaptureInvalidArgument;
    if (blockBytes <= 0)
        blockBytes = static_cast<long>(format.samplesPerSec) * frameBytes * defaultBlockMs / 1000;
    blockFrames = static_cast<snd_pcm_uframes_t>(blockBytes / frameBytes);
    if (blockFrames == 0)
        return CaptureInvalidArgument;
    snd_pcm_uframes_t periodFrames = blockFrames;
    snd_pcm_uframes_t bufferFrames = blockFrames * periodsPerBuffer;
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    int result = snd_pcm_hw_params_any(pcm, params);
    if (result >= 0)
        result = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (result >= 0)
        result = snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S16_LE);
    if (result >= 0)
        result = snd_pcm_hw_params_set_channels(pcm, params, static_cast<unsigned>(format.channels));
    if (result >= 0)
        result = snd_pcm_hw_params_set_rate(pcm, params, static_cast<unsigned>(format.samplesPerSec), 0);
    if (result >= 0)
        result = snd_pcm_hw_params_set_period_size_near(pcm, params, &periodFrames, nullptr);
    if (result >= 0)
        result = snd_pcm_hw_params_set_buffer_size_near(pcm, params, &bufferFrames);
    if (result >= 0)
        result = snd_pcm_hw_params(pcm, params);
    if (result >= 0)
        result = snd_pcm_prepare(pcm);
    if (result >= 0)
        result = snd_pcm_start(pcm);
    // The block is sized and the frame count reset even when a step failed; in that case start
    // then closes the PCM.
    block.assign(blockFrames * static_cast<snd_pcm_uframes_t>(format.channels), 0);
    framesDelivered = 0;
    return result < 0 ? result : CaptureOk;
}

void AlsaCaptureLoop::streamingLoop(const std::atomic<bool>& stopRequested, SampleRenderer* renderer,
                                    CaptureEventQueue* events)
{
    snd_pcm_uframes_t filled = 0;
    while (!stopRequested) {
        // snd_pcm_wait returns 0 on timeout, so the stop flag is checked at least every 100 ms.
        const int waited = snd_pcm_wait(pcm, frameWaitMs);
        if (waited < 0 && !recover(waited))
            break;
        if (waited <= 0)
            continue;
        // Each read appends after the frames already in the block, so later reads complete a short
        // one.
        const snd_pcm_sframes_t read =
            snd_pcm_readi(pcm, block.data() + filled * static_cast<snd_pcm_uframes_t>(format.channels),
                          blockFrames - filled);
        // -EAGAIN from the non-blocking read means no frames are ready yet, not a failure.
        if (read == -EAGAIN)
            continue;
        if (read < 0 && !recover(static_cast<int>(read)))
            break;
        if (read <= 0)
            continue;
        filled += static_cast<snd_pcm_uframes_t>(read);
        if (filled == blockFrames) {
            deliverBlock(renderer);
            filled = 0;
        }
    }
    // Leaving the loop without a stop request means the PCM failed for good.
    if (!stopRequested)
        events->post(CaptureEvent{CaptureEventCode::deviceLost, 0, 0});
}

bool AlsaCaptureLoop::recover(int error)
{
    // Overruns and suspends are part of a device's life; anything else means it is gone.
    if (error != -EPIPE && error != -ESTRPIPE && error != -EINTR)
        return false;
    if (snd_pcm_recover(pcm, error, 1) < 0)
        return false;
    // A recovered PCM left in the prepared state must be started again for capture to resume.
    return snd_pcm_state(pcm) != SND_PCM_STATE_PREPARED || snd_pcm_start(pcm) >= 0;
}

void AlsaCaptureLoop::deliverBlock(SampleRenderer* renderer)
{
    // Timestamps are in 100-ns units. With 4800 frames at 48000 Hz, the first block spans 0 to
    // 1000000 and the next 1000000 to 2000000.
    const int64_t start = framesDelivered * 10000000 / format.samplesPerSec;
    framesDelivered += static_cast<int64_t>(blockFrames);
    const int64_t end = framesDelivered * 10000000 / format.samplesPerSec;
    const long length = static_cast<long>(block.size() * sizeof(int16_t));
    renderer->DoRenderSample(MediaSample(reinterpret_cast<const uint8_t*>(block.data()), length, length, start, end));
}
