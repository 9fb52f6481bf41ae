#pragma once

#include <cstdint>

extern "C" {
#include <x264.h>
}

// libx264 with a fixed low-latency configuration (preset "veryfast", tuning "zerolatency",
// baseline profile, one thread, a key frame at least every 25 pictures, millisecond time
// base, length-prefixed NAL units). Created and used on one thread at a time: the stream
// engine's caller at start, afterwards its worker thread.
class H264Encoder
{
public:
    struct EncodedVideo
    {
        int size = 0;                  // bytes of all NAL units of the frame; 0 when nothing
        const char* payload = nullptr; // the first NAL unit's 4-byte length field
        int dtsMs = -1;                // decoding time, never negative; -1 when nothing
    };

    struct ParameterSets
    {
        int size = 0;               // SPS and PPS with their length fields, back to back
        const char* data = nullptr;
    };

    H264Encoder(int width, int height, int bitrateKbps);
    ~H264Encoder();

    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    // False when libx264 refused the settings (for example an odd width or height); such an
    // encoder produces nothing.
    bool isOpen() const { return handle != nullptr; }

    // One packed I420 picture of the encoder's size in; the coded frame out. The payload
    // stays valid until the next call.
    EncodedVideo encode(const char* picture, int ptsMs);
    ParameterSets headers();

private:
    int lumaSize;
    int chromaSize;
    x264_t* handle = nullptr;
    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    x264_picture_t picture;
    bool pictureAllocated = false;
};
