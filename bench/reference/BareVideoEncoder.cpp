/*
 * Measures the bare cost of video coding: each encode puts one raw picture into the I420 picture
 * libx264 takes, by scaling or by copying, and returns the byte count libx264 reports for it.
 */
#include "BareVideoEncoder.h"

#include "stream/X264Settings.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

BareVideoEncoder::BareVideoEncoder(int width, int height, Input input, int bitrateKbps)
    : width(width)
    , height(height)
    , input(input)
{
    x264_param_t param;
    // When the settings cannot be made, encoder stays null and every encode returns 0.
    if (makeX264Settings(width, height, bitrateKbps, param)) {
        encoder = x264_encoder_open(&param);
        x264_param_cleanup(&param);
    }
    x264_picture_alloc(&picture, X264_CSP_I420, width, height);
    if (input == Input::Yuyv)
        scaler = sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height,
                                AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
}

BareVideoEncoder::~BareVideoEncoder()
{
    sws_freeContext(scaler);
    x264_picture_clean(&picture);
    if (encoder)
        x264_encoder_close(encoder);
}

long long BareVideoEncoder::encode(const uint8_t* raw, int ptsMs)
{
    if (!encoder)
        return 0;
    if (input == Input::Yuyv) {
        const uint8_t* source[4] = {raw, nullptr, nullptr, nullptr};
        const int sourceStride[4] = {width * 2, 0, 0, 0};
        sws_scale(scaler, source, sourceStride, 0, height, picture.img.plane, picture.img.i_stride);
    } else {
        // A packed I420 picture is its luma plane followed by two quarter-size chroma planes: at
        // 1280x720, 921600 bytes, then 230400 bytes each.
        const size_t luma = static_cast<size_t>(width) * height;
        const size_t chroma = luma / 4;
        std::memcpy(picture.img.plane[0], raw, luma);
        std::memcpy(picture.img.plane[1], raw + luma, chroma);
        std::memcpy(picture.img.plane[2], raw + luma + chroma, chroma);
    }
    picture.i_pts = ptsMs;
    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    x264_picture_t output;
    const int result = x264_encoder_encode(encoder, &nals, &nalCount, &picture, &output);
    // libx264 returns the payload bytes, 0 while it holds the frame back and a negative value on
    // error; the last two both become 0.
    return result > 0 ? result : 0;
}
