#pragma once

#include "stream/RTMPPackage.h"

// What an encoder object hands out for one input: the sequence header to send first (null
// when none is due; it stays owned by the encoder object and valid until its next set-up)
// and the coded frame (empty when the encoder produced nothing).
struct PackagedFrame
{
    const RTMPPackage* header = nullptr;
    RTMPPackage frame;
};
