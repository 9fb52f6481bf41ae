#pragma once

#include <librtmp/rtmp.h>

#include <memory>

// One payload ready to be sent: an FLV tag body of packet type 8 (audio) or 9 (video).
// The body lies RTMP_MAX_HEADER_SIZE (18) bytes after the start of the buffer, the room
// librtmp keeps in front of a body for a chunk header. Copies share the buffer, which is
// never written again once packaged; they cross no thread (all users run on the stream
// engine's worker thread, or on the engine's caller while the worker is idle).
struct RTMPPackage
{
    RTMPPackage() { RTMPPacket_Reset(&packet); packet.m_body = nullptr; }

    bool isEmpty() const { return !buffer || packet.m_nBodySize == 0; }

    RTMPPacket packet;
    std::shared_ptr<char> buffer;
};

// The bytes a package keeps in front of its body.
constexpr int rtmpReservedHeaderBytes = RTMP_MAX_HEADER_SIZE;
