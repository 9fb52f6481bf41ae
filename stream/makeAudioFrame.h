#pragma once

#include <cstdint>

struct AVFrame;

// A new audio frame with those properties and, when nbSamples is not 0, its sample buffer;
// null on failure. Owned by the caller (av_frame_free). Any thread.
AVFrame* makeAudioFrame(int sampleFormat, uint64_t channelLayout, int sampleRate, int nbSamples);
