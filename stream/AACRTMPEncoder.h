#pragma once

#include "stream/AACEncoder.h"
#include "stream/AACRTMPPackager.h"
#include "stream/PackagedFrame.h"

#include <memory>

// Encodes whole AAC frames of samples and packages them; hands out the sequence header once
// per setup, in front of the first frame the encoder produces. setup runs on the stream
// engine's caller while the worker is idle, encodeAndPackage on the worker thread.
class AACRTMPEncoder
{
public:
    AACRTMPEncoder();
    ~AACRTMPEncoder();

    AACRTMPEncoder(const AACRTMPEncoder&) = delete;
    AACRTMPEncoder& operator=(const AACRTMPEncoder&) = delete;

    void setup(int sampleRate, int channels, int bitrate, int bytesPerSample);
    int inputSamples() const;
    // The frame's time stamp is left to the caller.
    PackagedFrame encodeAndPackage(int samples, const char* input);

private:
    std::unique_ptr<AACEncoder> encoder;
    AACRTMPPackager packager;
    std::shared_ptr<char> headerBuffer;
    RTMPPackage headerPackage;
    bool headerPending = false;
};
