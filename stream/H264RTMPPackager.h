#pragma once

#include "stream/RTMPPackager.h"

// FLV video tag bodies holding H.264: the AVC sequence header built from SPS and PPS, and
// coded frames as length-prefixed NAL units. Used on the thread of its H264RTMPEncoder.
class H264RTMPPackager : public RTMPPackager
{
public:
    // `data` as H264Encoder::headers() gives it.
    RTMPPackage packageHeader(std::shared_ptr<char> buffer, const char* data, int size) override;
    // `data` as H264Encoder::encode() gives it.
    RTMPPackage packageFrame(std::shared_ptr<char> buffer, const char* data, int size) override;
    int bufferSize(int size) override;
};
