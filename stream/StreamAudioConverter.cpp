/*
 * Turns captured sound blocks into FFmpeg frames in the sent format, mono signed 16-bit at 48000
 * Hz. init records the captured format and makes a resampler only when that format differs from
 * the sent one. convert counts the whole samples in a block and either hands them to the resampler
 * or, with no resampler, copies them unchanged into a frame. Frames come back in a FramePointer,
 * whose deleter frees them with av_frame_free. init must run before convert, because convert reads
 * the stored input channel count, rate and format.
 */
#include "stream/StreamAudioConverter.h"

#include "app/FfmpegLog.h"
#include "stream/AudioResampler.h"
#include "stream/makeAudioFrame.h"

#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

void StreamAudioConverter::FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

int StreamAudioConverter::outSampleFormat()
{
    return AV_SAMPLE_FMT_S16;
}

StreamAudioConverter::StreamAudioConverter()
    : logger("FFmpegRtmpStreamManager")
{
}

StreamAudioConverter::~StreamAudioConverter() = default;

uint64_t StreamAudioConverter::defaultChannelLayout(int channels)
{
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    // Only a native-order layout carries a bit mask, so a channel count without a native default
    // layout gives 0.
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    return mask;
}

bool StreamAudioConverter::init(int inChannels, int inSampleRate, int inSampleFormat)
{
    // Releasing first means a failed init leaves no resampler from an earlier stream behind.
    release();
    this->inChannels = inChannels;
    this->inSampleRate = inSampleRate;
    this->inSampleFormat = inSampleFormat;
    // When the formats match, no resampler is made and convert copies each block straight through.
    if (inChannels == outChannels && inSampleRate == outSampleRate
        && inSampleFormat == outSampleFormat())
        return true;
    resampler = std::make_shared<AudioResampler>();
    if (!resampler->init(inChannels, inSampleRate, inSampleFormat, outChannels, outSampleRate,
                         outSampleFormat(), defaultChannelLayout(outChannels))) {
        logFfmpegError("Failed to init an audio resampler", 0);
        resampler.reset();
        return false;
    }
    return true;
}

void StreamAudioConverter::release()
{
    resampler.reset();
}

StreamAudioConverter::FramePointer StreamAudioConverter::convert(const MyAudioFrame& block)
{
    const int bytesPerSample = av_get_bytes_per_sample(static_cast<AVSampleFormat>(inSampleFormat));
    // This is the count per channel: 3840 bytes of two-channel S16 gives 3840 / 2 / 2 = 960
    // samples. An unknown format, an empty block or null data gives 0.
    const int samples = bytesPerSample > 0 && block.size > 0 && block.data
                            ? (block.size / inChannels) / bytesPerSample
                            : 0;
    // An empty frame, rather than null, lets the caller tell a block without samples from a
    // failure.
    if (samples <= 0)
        return FramePointer(makeAudioFrame(outSampleFormat(), defaultChannelLayout(outChannels),
                                           outSampleRate, 0));
    if (!resampler)
        return copyUnconverted(block, samples);
    // Only one plane pointer is passed, so the block is read as a single buffer of interleaved
    // channels.
    const uint8_t* planes[] = {reinterpret_cast<const uint8_t*>(block.data.get())};
    AVFrame* out = nullptr;
    const bool converted = resampler->convert(samples, planes, &out);
    // The result is wrapped before it is checked, so a frame handed back with a failed conversion
    // is still freed.
    FramePointer frame(out);
    if (!converted || !frame) {
        logger.critical() << "Failed to convert an audioFrame";
        return nullptr;
    }
    return frame;
}

StreamAudioConverter::FramePointer StreamAudioConverter::copyUnconverted(const MyAudioFrame& block,
                                                                          int samples)
{
    // The captured format equals the sent format here, because init skips the resampler only when
    // they match.
    FramePointer frame(makeAudioFrame(inSampleFormat, defaultChannelLayout(inChannels),
                                      inSampleRate, samples));
    if (!frame) {
        logger.critical() << "Failed to convert an audioFrame";
        return nullptr;
    }
    // Whole samples only: a block that ends in a partial sample must not overrun the frame.
    const int bytes = samples * inChannels
                      * av_get_bytes_per_sample(static_cast<AVSampleFormat>(inSampleFormat));
    std::memcpy(frame->data[0], block.data.get(), static_cast<size_t>(bytes));
    return frame;
}
