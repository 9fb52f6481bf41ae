#pragma once

#include "stream/H264Encoder.h"
#include "stream/H264RTMPPackager.h"
#include "stream/PackagedFrame.h"

#include <memory>

// Encodes pictures with its H264Encoder and packages them; keeps the sequence header ready
// and sends it in front of every key frame and the first frame of each new encoder.
// setParams runs on the stream engine's caller while the worker is idle, or on the worker;
// encodeAndPackage on the worker thread only.
class H264RTMPEncoder
{
public:
    H264RTMPEncoder();
    ~H264RTMPEncoder();

    H264RTMPEncoder(const H264RTMPEncoder&) = delete;
    H264RTMPEncoder& operator=(const H264RTMPEncoder&) = delete;

    // Makes a new encoder at once; its first frame is a key frame with a new sequence header.
    void setParams(int width, int height, int bitrateKbps);
    // `picture`: a packed I420 picture of the current size.
    PackagedFrame encodeAndPackage(const char* picture, int ptsMs);

private:
    std::unique_ptr<H264Encoder> encoder;
    RTMPPackage headerPackage;
    std::shared_ptr<char> headerBuffer;
    H264RTMPPackager packager;
    int width = 0;
    int height = 0;
    int bitrateKbps = 0;
    bool headerPending = false;
};
