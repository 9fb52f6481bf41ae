#pragma once

#include "stream/RTMPPackage.h"

#include <memory>

// Lays encoded data out as FLV tag bodies in a caller-given buffer. Stateless; used on the
// thread of its owning encoder object.
class RTMPPackager
{
public:
    virtual ~RTMPPackager() = default;

    // One coded frame of `size` bytes.
    virtual RTMPPackage packageFrame(std::shared_ptr<char> buffer, const char* data, int size) = 0;
    // The decoder configuration (sequence header) of `size` bytes.
    virtual RTMPPackage packageHeader(std::shared_ptr<char> buffer, const char* data, int size) = 0;
    // Bytes a frame of `size` bytes needs in its buffer, reserved room and tag header included.
    virtual int bufferSize(int size) = 0;
};
