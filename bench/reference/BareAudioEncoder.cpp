/*
 * Measures the bare cost of AAC coding. add resamples 16-bit interleaved input into the encoder's
 * format, cuts it into 1024-sample frames and counts the bytes of each packet the encoder hands
 * back. The resampler keeps leftover samples between calls, so input of any length works and only
 * whole frames are coded.
 */
#include "BareAudioEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int outputRate = 48000;
constexpr int aacFrameSamples = 1024;

} // namespace

BareAudioEncoder::BareAudioEncoder(int inputRate, int inputChannels, int bitrate)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    context = avcodec_alloc_context3(codec);
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = outputRate;
    av_channel_layout_default(&context->ch_layout, 1);
    context->bit_rate = bitrate;
    context->profile = FF_PROFILE_AAC_LOW;
    context->cutoff = outputRate / 2 - 1;
    av_opt_set_int(context->priv_data, "aac_ms", 0, 0);
    avcodec_open2(context, codec, nullptr);
    AVChannelLayout inputLayout;
    av_channel_layout_default(&inputLayout, inputChannels);
    swr_alloc_set_opts2(&resampler, &context->ch_layout, AV_SAMPLE_FMT_FLTP, outputRate,
                        &inputLayout, AV_SAMPLE_FMT_S16, inputRate, 0, nullptr);
    swr_init(resampler);
    frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = outputRate;
    frame->nb_samples = aacFrameSamples;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    av_frame_get_buffer(frame, 0);
    packet = av_packet_alloc();
}

BareAudioEncoder::~BareAudioEncoder()
{
    av_packet_free(&packet);
    av_frame_free(&frame);
    swr_free(&resampler);
    avcodec_free_context(&context);
}

long long BareAudioEncoder::add(const int16_t* samples, int frames)
{
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    long long bytes = 0;
    // With no output buffer the resampler only takes the input in; the loop below pulls it out one
    // frame at a time.
    swr_convert(resampler, nullptr, 0, in, frames);
    while (swr_get_out_samples(resampler, 0) >= aacFrameSamples) {
        // Makes sure the buffer is not shared with a reference the encoder still holds before it
        // is overwritten.
        av_frame_make_writable(frame);
        swr_convert(resampler, frame->data, aacFrameSamples, nullptr, 0);
        // Time stamps count samples at 48000 Hz, so the third frame gets pts 2048.
        frame->pts = pts;
        pts += aacFrameSamples;
        if (avcodec_send_frame(context, frame) < 0)
            continue;
        while (avcodec_receive_packet(context, packet) == 0) {
            bytes += packet->size;
            av_packet_unref(packet);
        }
    }
    return bytes;
}
