/*
 * Lays H.264 encoder output out as FLV video tag bodies, placed after the reserved room in a
 * buffer the caller supplies. packageHeader turns length-prefixed SPS and PPS into an AVC sequence
 * header. packageFrame puts a five-byte video tag header in front of the coded NAL units, and
 * bufferSize tells the caller how large that frame buffer must be. Both hand the buffer on through
 * makePackage, so the package shares ownership of the bytes its body points into.
 */
#include "stream/H264RTMPPackager.h"

#include <cstring>

namespace {

constexpr unsigned char keyFrameAvc = 0x17;   // frame type 1 (key frame), codec id 7 (AVC)
constexpr unsigned char interFrameAvc = 0x27; // frame type 2 (inter frame), codec id 7
constexpr unsigned char avcSequenceHeader = 0x00;
constexpr unsigned char avcNalUnits = 0x01;
constexpr int videoTagHeaderBytes = 5;
constexpr int idrNalType = 5;
constexpr unsigned char videoPacketType = 9;

RTMPPackage makePackage(std::shared_ptr<char> buffer, int bodySize)
{
    RTMPPackage package;
    package.packet.m_packetType = videoPacketType;
    package.packet.m_nBodySize = static_cast<uint32_t>(bodySize);
    package.packet.m_body = buffer.get() + rtmpReservedHeaderBytes;
    package.buffer = std::move(buffer);
    return package;
}

} // namespace

RTMPPackage H264RTMPPackager::packageHeader(std::shared_ptr<char> buffer, const char* data, int size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // data: 4-byte SPS length, SPS, 4-byte PPS length, PPS; the lengths fit 16 bits.
    const int spsLength = (bytes[2] << 8) | bytes[3];
    auto* body = reinterpret_cast<unsigned char*>(buffer.get() + rtmpReservedHeaderBytes);
    int at = 0;
    body[at++] = keyFrameAvc;
    body[at++] = avcSequenceHeader;
    body[at++] = 0x00;
    body[at++] = 0x00;
    body[at++] = 0x00;
    body[at++] = 0x01;     // configuration version
    body[at++] = bytes[5]; // profile
    body[at++] = bytes[6]; // profile compatibility
    body[at++] = bytes[7]; // level
    body[at++] = 0xFF;     // NAL length fields are 4 bytes
    body[at++] = 0xE1;     // one SPS
    std::memcpy(body + at, bytes + 2, static_cast<size_t>(spsLength + 2));
    at += spsLength + 2;
    body[at++] = 0x01; // one PPS
    // Skipping 6 + spsLength bytes drops the high half of the PPS length. For example, a 20-byte
    // SPS and a 4-byte PPS give size 32 and a body of 11 + 22 + 1 + 6 = 40 bytes, which is size +
    // 8.
    std::memcpy(body + at, bytes + 6 + spsLength, static_cast<size_t>(size - spsLength - 6));
    return makePackage(std::move(buffer), size + 8);
}

RTMPPackage H264RTMPPackager::packageFrame(std::shared_ptr<char> buffer, const char* data, int size)
{
    auto* body = reinterpret_cast<unsigned char*>(buffer.get() + rtmpReservedHeaderBytes);
    // Only the first NAL unit's type sets the key-frame flag; its header byte follows the 4-byte
    // length.
    const bool isIdr = (static_cast<unsigned char>(data[4]) & 0x1F) == idrNalType;
    body[0] = isIdr ? keyFrameAvc : interFrameAvc;
    body[1] = avcNalUnits;
    body[2] = 0x00;
    body[3] = 0x00;
    body[4] = 0x00;
    std::memcpy(body + videoTagHeaderBytes, data, static_cast<size_t>(size));
    return makePackage(std::move(buffer), size + videoTagHeaderBytes);
}

int H264RTMPPackager::bufferSize(int size)
{
    // For example, a 1000-byte frame needs 1000 + 18 + 5 = 1023 bytes.
    return size + rtmpReservedHeaderBytes + videoTagHeaderBytes;
}
