#pragma once

#include "platform/capture/MediaType.h"
#include "platform/capture/StreamCaps.h"

#include <cstdint>

// One size of one pixel format of a V4L2 camera with its frame-interval range.
struct V4l2Capability
{
    uint32_t fourcc = 0;
    MediaType type;
    StreamCaps caps;
};
