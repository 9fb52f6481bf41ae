#pragma once

#include "stream/RTMPPackage.h"

// One package waiting in the publisher's queues with the time stamp of its tag.
struct QueuedPacket
{
    RTMPPackage package;
    int timestampMs = 0;
    bool isVideo = false;
};
