#pragma once

// Codes of the events a capture session reports, each with two parameters.
namespace CaptureEventCode {
inline constexpr long complete = 1;
inline constexpr long userAbort = 2;
inline constexpr long errorAbort = 3;
inline constexpr long deviceLost = 31;
inline constexpr long errorAbortEx = 69;
} // namespace CaptureEventCode

struct CaptureEvent
{
    long code = 0;
    long param1 = 0;
    long param2 = 0;
};
