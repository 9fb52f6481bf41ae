/*
 * Builds FLV audio tag bodies in buffers that keep rtmpReservedHeaderBytes of room in front of the
 * body, and wraps each in an RTMP audio packet (message type 8) whose body points into that
 * buffer. A sequence header carries the config bytes as given; a raw frame carries an ADTS frame
 * with its 7-byte header removed.
 */
#include "stream/AACRTMPPackager.h"

#include <cstring>

namespace {

// Sound format 10 (AAC) with the rate, size and channel bits at 44 kHz, 16-bit, stereo, as
// FLV prescribes for AAC whatever the real format.
constexpr unsigned char aacSoundFormat = 0xAF;
constexpr unsigned char aacSequenceHeader = 0x00;
constexpr unsigned char aacRawFrame = 0x01;
constexpr int audioTagHeaderBytes = 2;
constexpr unsigned char audioPacketType = 8;

RTMPPackage makePackage(std::shared_ptr<char> buffer, int bodySize)
{
    // m_body is taken from the buffer before the buffer is moved into the package, which then
    // keeps the memory alive for as long as the packet points into it.
    RTMPPackage package;
    package.packet.m_packetType = audioPacketType;
    package.packet.m_nBodySize = static_cast<uint32_t>(bodySize);
    package.packet.m_body = buffer.get() + rtmpReservedHeaderBytes;
    package.buffer = std::move(buffer);
    return package;
}

} // namespace

RTMPPackage AACRTMPPackager::packageHeader(std::shared_ptr<char> buffer, const char* data, int size)
{
    char* body = buffer.get() + rtmpReservedHeaderBytes;
    body[0] = static_cast<char>(aacSoundFormat);
    body[1] = static_cast<char>(aacSequenceHeader);
    if (size > 0)
        std::memcpy(body + audioTagHeaderBytes, data, static_cast<size_t>(size));
    return makePackage(std::move(buffer), size + audioTagHeaderBytes);
}

RTMPPackage AACRTMPPackager::packageFrame(std::shared_ptr<char> buffer, const char* data, int size)
{
    char* body = buffer.get() + rtmpReservedHeaderBytes;
    body[0] = static_cast<char>(aacSoundFormat);
    body[1] = static_cast<char>(aacRawFrame);
    // Needs a size above 7. For a 371-byte ADTS frame, 364 bytes are copied and the body is 366
    // bytes.
    std::memcpy(body + audioTagHeaderBytes, data + adtsHeaderBytes, static_cast<size_t>(size - adtsHeaderBytes));
    return makePackage(std::move(buffer), size - adtsHeaderBytes + audioTagHeaderBytes);
}

int AACRTMPPackager::bufferSize(int size)
{
    // For a 371-byte ADTS frame the result is 371 + reserved + 2 − 7: exactly the reserved room
    // plus the 366-byte body.
    return size + rtmpReservedHeaderBytes + audioTagHeaderBytes - adtsHeaderBytes;
}
