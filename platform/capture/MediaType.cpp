/*
 * Builds video and PCM formats with only their own format block filled, and sizes a picture from
 * its subtype and dimensions.
 */
#include "platform/capture/MediaType.h"

MediaType makeVideoMediaType(MediaSubtype subtype, int width, int height, int64_t avgTimePerFrame)
{
    MediaType type;
    type.majorType = MajorType::Video;
    type.subtype = subtype;
    type.formatType = FormatType::VideoInfo;
    type.video.width = width;
    type.video.height = height;
    type.video.avgTimePerFrame = avgTimePerFrame;
    return type;
}

MediaType makePcmMediaType(int channels, int samplesPerSec, int bitsPerSample)
{
    MediaType type;
    type.majorType = MajorType::Audio;
    type.subtype = MediaSubtype::PCM;
    type.formatType = FormatType::WaveFormatEx;
    type.wave.channels = channels;
    type.wave.samplesPerSec = samplesPerSec;
    type.wave.bitsPerSample = bitsPerSample;
    // Bytes per second from rate, channels and sample size: 48000 Hz, 2 channels and 16 bits give
    // 48000 * 2 * 16 / 8 = 192000.
    type.wave.avgBytesPerSec = samplesPerSec * channels * bitsPerSample / 8;
    return type;
}

int64_t videoFrameBytes(const MediaType& type)
{
    // Widening first makes the products below use 64-bit arithmetic instead of int.
    const int64_t width = type.video.width;
    const int64_t height = type.video.height;
    switch (type.subtype) {
    case MediaSubtype::YUY2:
    case MediaSubtype::UYVY:
        return width * height * 2;
    case MediaSubtype::I420:
    case MediaSubtype::IYUV:
    case MediaSubtype::YV12:
        // Full-size luma plus two chroma planes at half width and height, rounded down: 640x480
        // gives 307200 + 2 * 320 * 240 = 460800.
        return width * height + 2 * (width / 2) * (height / 2);
    case MediaSubtype::RGB24:
        return width * height * 3;
    case MediaSubtype::RGB32:
    case MediaSubtype::ARGB32:
        return width * height * 4;
    default:
        // Unsupported and PCM land here and size to 0.
        return 0;
    }
}
