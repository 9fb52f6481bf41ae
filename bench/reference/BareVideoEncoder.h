#pragma once

#include <cstdint>

extern "C" {
#include <x264.h>
}

struct SwsContext;

// libx264 with the publisher's settings, fed either packed YUYV pictures (converted by
// libswscale straight into libx264's picture) or packed I420 pictures (copied in). One thread.
class BareVideoEncoder
{
public:
    enum class Input { Yuyv, I420 };

    BareVideoEncoder(int width, int height, Input input, int bitrateKbps);
    ~BareVideoEncoder();
    BareVideoEncoder(const BareVideoEncoder&) = delete;
    BareVideoEncoder& operator=(const BareVideoEncoder&) = delete;

    // Coded bytes of the frame that came out (0 when none).
    long long encode(const uint8_t* raw, int ptsMs);

private:
    int width;
    int height;
    Input input;
    x264_t* encoder = nullptr;
    x264_picture_t picture;
    SwsContext* scaler = nullptr;
};
