#pragma once

#include "platform/capture/MediaType.h"

// Whether the microphone format choice takes a format: 16-bit PCM at a rate that is a
// multiple of 50 and at most 44100 Hz, with the wanted channel count (0 for any). Pure.
bool isAcceptableAudioFormat(const WaveFormat& format, int wantedChannels);
