#pragma once

#include <cstdint>

// A continuous sine tone as signed 16-bit interleaved PCM, the same on every channel. Lives
// on the thread that fills the blocks.
class ToneGenerator
{
public:
    void fill(int16_t* samples, int frames, int channels, int samplesPerSec);

private:
    double phase = 0.0;
};
