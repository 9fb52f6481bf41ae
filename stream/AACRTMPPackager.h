#pragma once

#include "stream/RTMPPackager.h"

// FLV audio tag bodies holding AAC: the sequence header (AudioSpecificConfig) and raw frames,
// cut out of ADTS frames by dropping their 7-byte header. Used on the thread of its
// AACRTMPEncoder.
class AACRTMPPackager : public RTMPPackager
{
public:
    static constexpr int adtsHeaderBytes = 7;

    RTMPPackage packageHeader(std::shared_ptr<char> buffer, const char* data, int size) override;
    // `data`: one ADTS frame of `size` bytes.
    RTMPPackage packageFrame(std::shared_ptr<char> buffer, const char* data, int size) override;
    int bufferSize(int size) override;
};
