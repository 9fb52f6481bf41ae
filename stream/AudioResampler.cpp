/*
 * init configures an SwrContext from channel counts, rates and formats, and stores the rates and
 * output format that convert needs. convert sizes a fresh output frame for the samples the
 * resampler already holds plus the new ones, converts into it and trims nb_samples to what came
 * out. A failed init leaves the context allocated but not initialised, so every later convert
 * fails and the destructor still frees it.
 */
#include "stream/AudioResampler.h"

#include "app/FfmpegLog.h"
#include "stream/makeAudioFrame.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

AudioResampler::AudioResampler()
    : logger("AudioResampler")
{
}

AudioResampler::~AudioResampler()
{
    if (context)
        swr_free(&context);
}

bool AudioResampler::init(int inChannels, int inSampleRate, int inSampleFormat,
                          int outChannels, int outSampleRate, int outSampleFormat,
                          uint64_t outChannelLayout)
{
    context = swr_alloc();
    if (!context) {
        logger.critical() << "Failed to alloc an swr context";
        return false;
    }
    this->inSampleRate = inSampleRate;
    this->outSampleRate = outSampleRate;
    this->outSampleFormat = outSampleFormat;
    this->outChannelLayout = outChannelLayout;

    // Only the channel counts describe input and output: each side gets the default layout
    // of its count, as the resampler would assume for a bare count.
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    av_opt_set_chlayout(context, "in_chlayout", &inLayout, 0);
    av_opt_set_int(context, "in_sample_rate", inSampleRate, 0);
    av_opt_set_sample_fmt(context, "in_sample_fmt", static_cast<AVSampleFormat>(inSampleFormat), 0);
    av_opt_set_chlayout(context, "out_chlayout", &outLayout, 0);
    av_opt_set_int(context, "out_sample_rate", outSampleRate, 0);
    av_opt_set_sample_fmt(context, "out_sample_fmt", static_cast<AVSampleFormat>(outSampleFormat), 0);
    // The options hold their own copies of the layouts, so the locals are released at once.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);

    const int result = swr_init(context);
    if (result < 0) {
        logFfmpegError("Failed to init an swr context", result);
        return false;
    }
    return true;
}

bool AudioResampler::convert(int inSamples, const uint8_t** inData, AVFrame** out)
{
    *out = nullptr;
    // Fails with EINVAL when init was never called or did not succeed.
    if (!context || !swr_is_initialized(context)) {
        logFfmpegError("Failed to convert samples", AVERROR(EINVAL));
        return false;
    }
    // swr_get_delay, in input-rate units, counts samples still held from earlier calls. For
    // example, 16 held plus 441 new, from 44100 Hz to 48000 Hz, gives 457 × 48000 / 44100 = 497.4,
    // rounded up to 498.
    const int64_t capacity = av_rescale_rnd(swr_get_delay(context, inSampleRate) + inSamples,
                                            outSampleRate, inSampleRate, AV_ROUND_UP);
    *out = makeAudioFrame(outSampleFormat, outChannelLayout, outSampleRate, static_cast<int>(capacity));
    if (!*out)
        return false;
    const int converted = swr_convert(context, (*out)->data, static_cast<int>(capacity), inData, inSamples);
    if (converted < 0) {
        logFfmpegError("Failed to convert samples", converted);
        return false;
    }
    (*out)->nb_samples = converted;
    return true;
}
