#pragma once

#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// libswresample from interleaved signed 16-bit sound straight to the AAC encoder's planar
// floats at 48000 Hz mono, and libavcodec's AAC-LC encoder, 1024 samples per frame. One thread.
class BareAudioEncoder
{
public:
    BareAudioEncoder(int inputRate, int inputChannels, int bitrate);
    ~BareAudioEncoder();
    BareAudioEncoder(const BareAudioEncoder&) = delete;
    BareAudioEncoder& operator=(const BareAudioEncoder&) = delete;

    // Adds `frames` sample frames; returns the coded bytes that came out.
    long long add(const int16_t* samples, int frames);

private:
    AVCodecContext* context = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t pts = 0;
};
