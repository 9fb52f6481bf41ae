#include "platform/capture/ToneGenerator.h"

#include <cmath>

namespace {

constexpr double toneFrequencyHz = 440.0;
// A quarter of full scale: clearly audible, far from clipping after any volume.
constexpr double toneAmplitude = 8192.0;
constexpr double twoPi = 6.283185307179586;

} // namespace

void ToneGenerator::fill(int16_t* samples, int frames, int channels, int samplesPerSec)
{
    const double step = twoPi * toneFrequencyHz / samplesPerSec;
    for (int frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<int16_t>(std::lround(toneAmplitude * std::sin(phase)));
        for (int channel = 0; channel < channels; ++channel)
            *samples++ = value;
        phase = std::fmod(phase + step, twoPi);
    }
}
