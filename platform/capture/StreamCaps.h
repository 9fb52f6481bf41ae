#pragma once

#include <cstdint>

// Size of the capability record a device's stream configuration fills: a camera's record
// carries frame-interval limits, a microphone's does not.
inline constexpr int videoStreamCapsRecordSize = 128;
inline constexpr int audioStreamCapsRecordSize = 52;

// One capture capability beside its media type: the frame-interval range in 100 ns units
// (zero for sound).
struct StreamCaps
{
    int64_t minFrameInterval = 0;
    int64_t maxFrameInterval = 0;
};
