#pragma once

#include "BenchMaterial.h"

// The bare cost of the work itself: libswscale conversion straight into libx264's picture,
// libx264 with the publisher's settings, and libswresample + libavcodec AAC on the same
// sound. Nothing is packaged or sent. Runs on the calling thread.
class ReferencePipeline
{
public:
    // Encodes every picture and the sound up to it; returns the coded bytes (to keep the
    // compiler from dropping work).
    static long long run(const BenchMaterial& material, int bitrateKbps);
};
