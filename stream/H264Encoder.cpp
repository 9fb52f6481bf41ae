#include "stream/H264Encoder.h"

#include "stream/X264Settings.h"

#include <cstring>

H264Encoder::H264Encoder(int width, int height, int bitrateKbps)
    : lumaSize(width * height)
    , chromaSize(width * height / 4)
{
    std::memset(&picture, 0, sizeof(picture));
    // libx264 refuses sizes it cannot code (an odd width or height in I420), and does not
    // free all it allocated when it refuses; such sizes are not offered to it. The encoder
    // stays closed and produces nothing.
    const bool codableSize = width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0;
    if (!codableSize)
        return;
    x264_param_t param;
    const bool configured = makeX264Settings(width, height, bitrateKbps, param);
    if (configured && x264_picture_alloc(&picture, X264_CSP_I420, width, height) >= 0) {
        pictureAllocated = true;
        handle = x264_encoder_open(&param);
    }
    // The encoder keeps its own copy of the settings.
    if (configured)
        x264_param_cleanup(&param);
}

H264Encoder::~H264Encoder()
{
    if (handle)
        x264_encoder_close(handle);
    if (pictureAllocated)
        x264_picture_clean(&picture);
}

H264Encoder::EncodedVideo H264Encoder::encode(const char* source, int ptsMs)
{
    if (!handle)
        return {};
    std::memcpy(picture.img.plane[0], source, static_cast<size_t>(lumaSize));
    std::memcpy(picture.img.plane[1], source + lumaSize, static_cast<size_t>(chromaSize));
    std::memcpy(picture.img.plane[2], source + lumaSize + chromaSize, static_cast<size_t>(chromaSize));
    picture.i_pts = ptsMs;
    x264_picture_t outputPicture;
    const int result = x264_encoder_encode(handle, &nals, &nalCount, &picture, &outputPicture);
    if (result <= 0)
        return {};
    EncodedVideo encoded;
    encoded.size = result;
    encoded.payload = reinterpret_cast<const char*>(nals[0].p_payload);
    encoded.dtsMs = outputPicture.i_dts < 0 ? 0 : static_cast<int>(outputPicture.i_dts);
    return encoded;
}

H264Encoder::ParameterSets H264Encoder::headers()
{
    if (!handle || x264_encoder_headers(handle, &nals, &nalCount) < 0 || nalCount < 2)
        return {};
    ParameterSets sets;
    sets.size = nals[0].i_payload + nals[1].i_payload;
    sets.data = reinterpret_cast<const char*>(nals[0].p_payload);
    return sets;
}
