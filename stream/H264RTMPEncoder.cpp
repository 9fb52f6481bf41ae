/*
 * Wraps H264Encoder so that each coded picture comes out as an RTMP package, with the SPS/PPS
 * sequence header attached when a receiver needs it. setParams must come first: it builds the
 * encoder, packages its parameter sets once into a 256-byte buffer and marks the header as due.
 * encodeAndPackage then encodes, packages the frame into a new buffer, and stamps the frame with
 * its decoding time.
 */
#include "stream/H264RTMPEncoder.h"

#include "stream/PackageBuffer.h"

#include <iostream>

namespace {

// Room for one sequence header: SPS and PPS of libx264's baseline profile are far smaller.
constexpr int headerBufferBytes = 256;
constexpr int idrNalType = 5;

} // namespace

H264RTMPEncoder::H264RTMPEncoder()
    : headerBuffer(new char[headerBufferBytes], std::default_delete<char[]>())
{
}

H264RTMPEncoder::~H264RTMPEncoder() = default;

void H264RTMPEncoder::setParams(int width, int height, int bitrateKbps)
{
    this->width = width;
    this->height = height;
    this->bitrateKbps = bitrateKbps;
    encoder = std::make_unique<H264Encoder>(width, height, bitrateKbps);
    const H264Encoder::ParameterSets sets = encoder->headers();
    // An encoder that libx264 refused has no parameter sets and will produce no frames.
    constexpr int headerOverheadBytes = rtmpReservedHeaderBytes + 8;
    // The parameter sets, the reserved RTMP header bytes and 8 more bytes must all fit in the
    // buffer; otherwise the header stays empty and is later dropped.
    if (sets.data && sets.size + headerOverheadBytes <= headerBufferBytes)
        headerPackage = packager.packageHeader(headerBuffer, sets.data, sets.size);
    else
        headerPackage = RTMPPackage();
    headerPending = true;
}

PackagedFrame H264RTMPEncoder::encodeAndPackage(const char* picture, int ptsMs)
{
    PackagedFrame result;
    if (!encoder)
        return result;
    const H264Encoder::EncodedVideo encoded = encoder->encode(picture, ptsMs);
    if (encoded.size <= 0 || !encoded.payload)
        return result;
    // Byte 4 follows the first NAL unit's length field; its low 5 bits give the unit type.
    const bool isKeyFrame = (static_cast<unsigned char>(encoded.payload[4]) & 0x1F) == idrNalType;
    if (isKeyFrame)
        result.header = &headerPackage;
    // The first frame after setParams carries the header even when it is not a key frame.
    if (headerPending) {
        headerPending = false;
        if (!isKeyFrame) {
            std::cerr << "Should send metadata, but no key frame !!!" << std::endl;
            result.header = &headerPackage;
        }
    }
    if (result.header && result.header->isEmpty())
        result.header = nullptr;
    result.frame = packager.packageFrame(makePackageBuffer(packager.bufferSize(encoded.size)),
                                         encoded.payload, encoded.size);
    // The packet takes the decoding time rather than ptsMs.
    result.frame.packet.m_nTimeStamp = static_cast<uint32_t>(encoded.dtsMs);
    return result;
}
