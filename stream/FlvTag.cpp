/*
 * Turns one RTMP packet into an FLV tag in a reusable byte buffer: an 11-byte header of packet
 * type, 24-bit body size, timestamp and stream id, then the body, then the 4-byte size of header
 * plus body.
 */
#include "stream/FlvTag.h"

#include <cstring>

namespace {

constexpr int tagHeaderBytes = 11;
constexpr int previousTagSizeBytes = 4;

void putBigEndian24(char* at, uint32_t value)
{
    at[0] = static_cast<char>((value >> 16) & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
    at[2] = static_cast<char>(value & 0xFF);
}

} // namespace

int writeFlvTag(std::vector<char>& buffer, const RTMPPacket& packet, int timestampMs, int streamId)
{
    const uint32_t bodySize = packet.m_nBodySize;
    const size_t tagBytes = bodySize + tagHeaderBytes + previousTagSizeBytes;
    if (buffer.size() < tagBytes)
        buffer.resize(tagBytes);
    char* tag = buffer.data();
    const auto stamp = static_cast<uint32_t>(timestampMs);
    tag[0] = static_cast<char>(packet.m_packetType);
    putBigEndian24(tag + 1, bodySize);
    putBigEndian24(tag + 4, stamp);
    // Bits 24 to 30 of the timestamp go into the extended byte; bit 31 is masked off, so
    // 0x01020304 is written as 02 03 04 then 01.
    tag[7] = static_cast<char>((stamp >> 24) & 0x7F);
    putBigEndian24(tag + 8, static_cast<uint32_t>(streamId));
    if (bodySize > 0)
        std::memcpy(tag + tagHeaderBytes, packet.m_body, bodySize);
    // A 100-byte body gives a trailer of 111 and a returned length of 115.
    const uint32_t previousTagSize = bodySize + tagHeaderBytes;
    char* trailer = tag + tagHeaderBytes + bodySize;
    trailer[0] = static_cast<char>((previousTagSize >> 24) & 0xFF);
    putBigEndian24(trailer + 1, previousTagSize);
    return static_cast<int>(tagBytes);
}
