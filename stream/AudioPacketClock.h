#pragma once

#include "stream/FractureValue.h"

// Time stamps of successive AAC frames: the first frame is stamped 0, each later one a frame
// duration (whole milliseconds plus an exact remainder over the sample rate) after it.
// Used on the stream engine's worker thread by the publisher.
class AudioPacketClock
{
public:
    void setFrameDuration(int frameSamples, int sampleRate);
    // Back to "not set": the next stamp is 0.
    void reset();
    // The stamp of the next frame; advances the clock by one frame duration.
    int takeNextStamp();

    const FractureValue& frameDuration() const { return _audioFrameDurationMs; }

private:
    FractureValue _audioFrameDurationMs;
    FractureValue _nextEncodedAudioPacketTsMs;
};
