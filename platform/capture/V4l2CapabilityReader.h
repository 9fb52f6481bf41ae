#pragma once

#include "platform/capture/V4l2Capability.h"
#include "platform/capture/V4l2DeviceCalls.h"

#include <vector>

// Reads what an opened V4L2 camera offers: every pixel format, its sizes (discrete ones as
// listed; for stepwise and continuous ranges the common sizes inside the range and the
// largest size) and each size's frame-interval range. Main thread.
class V4l2CapabilityReader
{
public:
    V4l2CapabilityReader(V4l2DeviceCalls& calls, int fd);

    std::vector<V4l2Capability> read();

private:
    struct Size
    {
        uint32_t width;
        uint32_t height;
    };

    std::vector<Size> sizesOf(uint32_t fourcc);
    StreamCaps intervalsOf(uint32_t fourcc, const Size& size);
    int control(unsigned long request, void* argument);

    V4l2DeviceCalls& calls;
    int fd;
};
