/*
 * Presents one ALSA PCM as a capture source. probe opens the PCM once, tests every listed rate and
 * channel count for 16-bit interleaved capture, and caches the accepted formats; every query goes
 * through it first. setFormat accepts only one of those formats, currentFormat falls back to the
 * first one probed, and startStreaming hands that format and the suggested buffer size to the
 * capture loop.
 */
#include "platform/capture/AlsaMicrophoneSource.h"

#include "platform/capture/CaptureResult.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>

namespace {

// Rates offered, highest first, as devices list their best format first.
const int probedRates[] = {48000, 44100, 32000, 22050, 16000, 11025, 8000};
// Within a rate, mono is tried before stereo, so at 48000 Hz mono is listed first.
const int probedChannelCounts[] = {1, 2};

bool accepts(snd_pcm_t* pcm, const snd_pcm_hw_params_t* any, int channels, int rate)
{
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_malloc(&params);
    std::unique_ptr<snd_pcm_hw_params_t, void (*)(snd_pcm_hw_params_t*)> owner(params, snd_pcm_hw_params_free);
    // Each test starts from a copy of the full parameter space, so one combination's restrictions
    // never narrow the next.
    snd_pcm_hw_params_copy(params, any);
    return snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) == 0 &&
           snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S16_LE) == 0 &&
           snd_pcm_hw_params_set_channels(pcm, params, static_cast<unsigned>(channels)) == 0 &&
           snd_pcm_hw_params_test_rate(pcm, params, static_cast<unsigned>(rate), 0) == 0;
}

} // namespace

AlsaMicrophoneSource::AlsaMicrophoneSource(std::string name)
    : pcmName(std::move(name))
    , loop(pcmName)
{
}

int AlsaMicrophoneSource::capabilityCount(int* count, int* recordSize)
{
    const int result = probe();
    if (!captureSucceeded(result))
        return result;
    *count = static_cast<int>(formats->size());
    *recordSize = audioStreamCapsRecordSize;
    return CaptureOk;
}

int AlsaMicrophoneSource::streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type)
{
    const int result = probe();
    if (!captureSucceeded(result))
        return result;
    if (index < 0 || index >= static_cast<int>(formats->size()))
        return CaptureInvalidArgument;
    *caps = StreamCaps();
    *type = std::make_shared<MediaType>((*formats)[index]);
    return CaptureOk;
}

int AlsaMicrophoneSource::setFormat(const MediaType& type)
{
    const int result = probe();
    if (!captureSucceeded(result))
        return result;
    const bool offered = std::any_of(formats->begin(), formats->end(), [&type](const MediaType& format) {
        // Matches on channels, rate and bit depth, and accepts only a PCM subtype.
        return format.wave.channels == type.wave.channels && format.wave.samplesPerSec == type.wave.samplesPerSec &&
               format.wave.bitsPerSample == type.wave.bitsPerSample && type.subtype == MediaSubtype::PCM;
    });
    if (!offered)
        return CaptureUnsupported;
    chosen = type;
    return CaptureOk;
}

int AlsaMicrophoneSource::currentFormat(MediaTypeSharedPtr* type)
{
    if (chosen) {
        *type = std::make_shared<MediaType>(*chosen);
        return CaptureOk;
    }
    const int result = probe();
    if (!captureSucceeded(result))
        return result;
    // A PCM that rejects all 14 rate and channel combinations leaves no default format.
    if (formats->empty())
        return CaptureUnsupported;
    *type = std::make_shared<MediaType>(formats->front());
    return CaptureOk;
}

int AlsaMicrophoneSource::suggestBufferSize(long bytes)
{
    if (bytes <= 0)
        return CaptureInvalidArgument;
    bufferBytes = bytes;
    return CaptureOk;
}

int AlsaMicrophoneSource::startStreaming(SampleRenderer* renderer, CaptureEventQueue* events)
{
    MediaTypeSharedPtr format;
    const int result = currentFormat(&format);
    if (!captureSucceeded(result))
        return result;
    // A buffer size of 0, meaning none was suggested, makes the loop use 100 ms blocks.
    return loop.start(format->wave, bufferBytes, renderer, events);
}

void AlsaMicrophoneSource::stopStreaming()
{
    loop.stop();
}

int AlsaMicrophoneSource::probe()
{
    // Only a successful open fills the cache. An open failure returns the ALSA error, and the next
    // call probes again.
    if (formats)
        return CaptureOk;
    snd_pcm_t* pcm = nullptr;
    const int opened = snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (opened < 0)
        return opened;
    snd_pcm_hw_params_t* any = nullptr;
    snd_pcm_hw_params_malloc(&any);
    std::vector<MediaType> accepted;
    // If the full parameter space cannot be read, an empty list is cached and the PCM is not
    // probed again.
    if (snd_pcm_hw_params_any(pcm, any) >= 0) {
        for (int rate : probedRates) {
            for (int channels : probedChannelCounts) {
                if (accepts(pcm, any, channels, rate))
                    accepted.push_back(makePcmMediaType(channels, rate));
            }
        }
    }
    snd_pcm_hw_params_free(any);
    snd_pcm_close(pcm);
    formats = std::move(accepted);
    return CaptureOk;
}
