#pragma once

#include "platform/capture/MediaType.h"

#include <cstdint>
#include <vector>

// Paints the synthetic camera's picture: colour bars that move with every frame and the
// frame number in large digits in the top-left corner, in the layout of the format (RGB24
// bottom row first, as cameras deliver it). Formats it cannot paint come out black.
class TestPatternPainter
{
public:
    static std::vector<uint8_t> paint(const MediaType& format, int64_t frameNumber);
};
