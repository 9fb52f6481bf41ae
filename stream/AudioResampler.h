#pragma once

#include "app/Logger.h"

#include <cstdint>

struct SwrContext;
struct AVFrame;

// Converts blocks of sound to another sample format, rate and channel count with
// libswresample. Init once, then convert any number of blocks. No locking: used by the
// stream engine's worker thread only.
class AudioResampler
{
public:
    AudioResampler();
    ~AudioResampler();

    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    bool init(int inChannels, int inSampleRate, int inSampleFormat,
              int outChannels, int outSampleRate, int outSampleFormat, uint64_t outChannelLayout);
    // Converts `inSamples` samples per channel. On success `*out` is a new frame owned by the
    // caller (av_frame_free) that carries exactly the samples produced; on failure `*out` may
    // still hold a frame that the caller frees.
    bool convert(int inSamples, const uint8_t** inData, AVFrame** out);

private:
    SwrContext* context = nullptr;
    int inSampleRate = 0;
    int outSampleRate = 0;
    int outSampleFormat = -1;
    uint64_t outChannelLayout = 0;
    Logger logger;
};
