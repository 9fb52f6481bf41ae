#pragma once

#include "platform/capture/MediaType.h"

#include <cstdint>
#include <vector>

// A sample a test makes a synthetic device deliver, exactly as given. Negative lengths and
// stamps mean "take them from the data and the session clock".
struct ScriptedSample
{
    std::vector<uint8_t> data;
    long actualLength = -1;
    long bufferSize = -1;
    int64_t start = -1;
    int64_t end = -1;
    MediaTypeSharedPtr changedMediaType;
    bool withoutData = false;
};
