#include "capture/AudioFormatChoice.h"

namespace {

// The highest rate the choice takes.
constexpr int maxChosenRate = 44100;
// Chosen rates are whole multiples of this, which excludes 11025 Hz.
constexpr int rateGranularity = 50;

} // namespace

bool isAcceptableAudioFormat(const WaveFormat& format, int wantedChannels)
{
    return format.bitsPerSample == 16 && format.samplesPerSec > 0 && format.samplesPerSec % rateGranularity == 0 &&
           format.samplesPerSec <= maxChosenRate && (wantedChannels == 0 || format.channels == wantedChannels);
}
