#include "ReferencePipeline.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
#include <x264.h>
}

namespace {

x264_t* openX264(int width, int height, int bitrateKbps)
{
    x264_param_t param;
    x264_param_default_preset(&param, "veryfast", "zerolatency");
    param.i_threads = 1;
    param.i_width = width;
    param.i_height = height;
    param.i_csp = X264_CSP_I420;
    param.i_keyint_max = 25;
    param.i_log_level = X264_LOG_DEBUG;
    param.rc.i_rc_method = X264_RC_CRF;
    param.rc.i_bitrate = bitrateKbps;
    param.rc.i_vbv_max_bitrate = bitrateKbps;
    param.rc.i_vbv_buffer_size = bitrateKbps;
    param.b_repeat_headers = 0;
    param.b_annexb = 0;
    param.b_vfr_input = 1;
    param.i_timebase_num = 1;
    param.i_timebase_den = 1000;
    x264_param_apply_profile(&param, "baseline");
    return x264_encoder_open(&param);
}

// libswresample straight to the AAC encoder's planar floats, 1024 samples per frame.
class BareAac
{
public:
    BareAac()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        context = avcodec_alloc_context3(codec);
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = 48000;
        av_channel_layout_default(&context->ch_layout, 1);
        context->bit_rate = 64000;
        context->profile = FF_PROFILE_AAC_LOW;
        context->cutoff = 23999;
        av_opt_set_int(context->priv_data, "aac_ms", 0, 0);
        avcodec_open2(context, codec, nullptr);
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        swr_alloc_set_opts2(&resampler, &context->ch_layout, AV_SAMPLE_FMT_FLTP, 48000,
                            &stereo, AV_SAMPLE_FMT_S16, benchSoundRate, 0, nullptr);
        swr_init(resampler);
        frame = av_frame_alloc();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = 48000;
        frame->nb_samples = 1024;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        av_frame_get_buffer(frame, 0);
        packet = av_packet_alloc();
    }

    ~BareAac()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        swr_free(&resampler);
        avcodec_free_context(&context);
    }

    long long add(const int16_t* samples, int frames)
    {
        const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
        long long bytes = 0;
        swr_convert(resampler, nullptr, 0, in, frames);
        while (swr_get_out_samples(resampler, 0) >= 1024) {
            av_frame_make_writable(frame);
            swr_convert(resampler, frame->data, 1024, nullptr, 0);
            frame->pts = pts;
            pts += 1024;
            if (avcodec_send_frame(context, frame) < 0)
                continue;
            while (avcodec_receive_packet(context, packet) == 0) {
                bytes += packet->size;
                av_packet_unref(packet);
            }
        }
        return bytes;
    }

private:
    AVCodecContext* context = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t pts = 0;
};

} // namespace

long long ReferencePipeline::run(const BenchMaterial& material, int bitrateKbps)
{
    const int width = material.width;
    const int height = material.height;
    x264_t* encoder = openX264(width, height, bitrateKbps);
    x264_picture_t picture;
    x264_picture_alloc(&picture, X264_CSP_I420, width, height);
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height, AV_PIX_FMT_YUV420P,
                                        SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    BareAac aac;
    long long bytes = 0;
    size_t soundBlock = 0;
    const size_t luma = static_cast<size_t>(width) * height;
    const size_t chroma = luma / 4;
    for (size_t index = 0; index < material.pictures.size(); ++index) {
        const int ptsMs = static_cast<int>(index) * benchPictureIntervalMs;
        for (; soundBlock < material.soundBlocks.size() && static_cast<int>(soundBlock) * 10 <= ptsMs; ++soundBlock)
            bytes += aac.add(material.soundBlocks[soundBlock].data(), benchSoundBlockFrames);
        const uint8_t* raw = material.pictures[index].data();
        if (material.layout == BenchMaterial::Layout::Yuyv) {
            const uint8_t* src[4] = {raw, nullptr, nullptr, nullptr};
            const int srcStride[4] = {width * 2, 0, 0, 0};
            sws_scale(scaler, src, srcStride, 0, height, picture.img.plane, picture.img.i_stride);
        } else {
            std::memcpy(picture.img.plane[0], raw, luma);
            std::memcpy(picture.img.plane[1], raw + luma, chroma);
            std::memcpy(picture.img.plane[2], raw + luma + chroma, chroma);
        }
        picture.i_pts = ptsMs;
        x264_nal_t* nals;
        int nalCount;
        x264_picture_t output;
        const int result = x264_encoder_encode(encoder, &nals, &nalCount, &picture, &output);
        if (result > 0)
            bytes += result;
    }
    sws_freeContext(scaler);
    x264_picture_clean(&picture);
    x264_encoder_close(encoder);
    return bytes;
}
