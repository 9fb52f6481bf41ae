#pragma once

#include <librtmp/rtmp.h>

#include <vector>

// Writes one FLV tag (11-byte header, the packet's body, 4-byte previous tag size) for
// `packet` into `buffer`, which grows as needed and never shrinks; returns the tag's length.
// Pure apart from the buffer; any thread.
int writeFlvTag(std::vector<char>& buffer, const RTMPPacket& packet, int timestampMs, int streamId);
