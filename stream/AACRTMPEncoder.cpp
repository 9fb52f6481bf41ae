/*
 * Wraps an AACEncoder and an AACRTMPPackager to turn whole frames of samples into FLV audio
 * packages. setup replaces the encoder, packages its AudioSpecificConfig into a buffer owned here
 * and marks that header pending. encodeAndPackage then packages each produced ADTS frame into a
 * fresh buffer and attaches the header pointer to the first of those frames only.
 */
#include "stream/AACRTMPEncoder.h"

#include "stream/PackageBuffer.h"

#include <iostream>

namespace {

// Room for one sequence header: the AudioSpecificConfig of AAC-LC is 2 bytes.
constexpr int headerBufferBytes = 256;

} // namespace

AACRTMPEncoder::AACRTMPEncoder()
    : headerBuffer(new char[headerBufferBytes], std::default_delete<char[]>())
{
}

AACRTMPEncoder::~AACRTMPEncoder() = default;

void AACRTMPEncoder::setup(int sampleRate, int channels, int bitrate, int bytesPerSample)
{
    encoder = std::make_unique<AACEncoder>(sampleRate, channels, bitrate, bytesPerSample);
    const AACEncoder::EncodedAudio info = encoder->decoderSpecificInfo();
    constexpr int headerOverheadBytes = rtmpReservedHeaderBytes + 2;
    // If the config, the reserved RTMP room and the 2-byte tag header would not fit in 256 bytes,
    // the header is packaged with no config. An encoder that failed to open also gives size 0 and
    // a null buffer.
    const int infoBytes = info.size + headerOverheadBytes <= headerBufferBytes ? info.size : 0;
    // This has to run before any encode, because the config sits in the encoder's shared output
    // buffer, which the next encode overwrites.
    headerPackage = packager.packageHeader(headerBuffer, info.data.get(), infoBytes);
    headerPending = true;
}

int AACRTMPEncoder::inputSamples() const
{
    return encoder ? static_cast<int>(encoder->inputSamples()) : 0;
}

PackagedFrame AACRTMPEncoder::encodeAndPackage(int samples, const char* input)
{
    PackagedFrame result;
    if (!encoder)
        return result;
    // encode reuses one output buffer, so the frame is copied into its own package buffer straight
    // away.
    const AACEncoder::EncodedAudio encoded = encoder->encode(samples, input);
    // A frame of no more than its ADTS header carries nothing to send.
    if (encoded.size <= AACRTMPPackager::adtsHeaderBytes) {
        std::cout << "NO AUDIO PACKET" << std::endl;
        return result;
    }
    result.frame = packager.packageFrame(makePackageBuffer(packager.bufferSize(encoded.size)),
                                         encoded.data.get(), encoded.size);
    if (headerPending) {
        headerPending = false;
        // The pointer refers to a member of this object and stays valid until the next setup or
        // destruction.
        result.header = &headerPackage;
    }
    return result;
}
