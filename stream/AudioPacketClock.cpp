/*
 * Keeps the frame duration and the next stamp as whole milliseconds plus a numerator over the
 * sample rate. The remainder is carried forward, so stamps do not drift.
 */
#include "stream/AudioPacketClock.h"

#include <QDebug>

void AudioPacketClock::setFrameDuration(int frameSamples, int sampleRate)
{
    if (sampleRate <= 0) {
        _audioFrameDurationMs = FractureValue();
        return;
    }
    // 1024 samples at 44100 Hz give 23 ms plus 9700/44100.
    _audioFrameDurationMs.value = frameSamples * 1000 / sampleRate;
    _audioFrameDurationMs.fractureValueNum = frameSamples * 1000 % sampleRate;
    _audioFrameDurationMs.fractureValueDenum = sampleRate;
}

void AudioPacketClock::reset()
{
    _nextEncodedAudioPacketTsMs = FractureValue();
}

int AudioPacketClock::takeNextStamp()
{
    const int stamp = _nextEncodedAudioPacketTsMs.value;
    FractureValue& next = _nextEncodedAudioPacketTsMs;
    const FractureValue& duration = _audioFrameDurationMs;
    // A zero denominator means the clock was reset or has not yet advanced.
    if (next.fractureValueDenum == 0) {
        // The first frame is stamped 0; the one after it a whole duration later.
        next = duration;
        return stamp;
    }
    if (next.fractureValueDenum != duration.fractureValueDenum) {
        qInfo() << "ATTENTION !!!!!!!!!!!!!!!!!!!!!!!!!!!!!! _nextEncodedAudioPacketTsMs.fractureValueDenum != _audioFrameDurationMs.fractureValueDenum "
                << next.fractureValueDenum << " != " << duration.fractureValueDenum;
        // A changed duration restarts the carried remainder.
        next.fractureValueDenum = duration.fractureValueDenum;
        next.fractureValueNum = 0;
    }
    // With no duration set, the stamp is returned without advancing.
    if (next.fractureValueDenum == 0)
        return stamp;
    // With 23 + 9700/44100 the stamps run 0, 23, 46, 69, 92, then 116, once the remainder passes
    // 44100 (48500 leaves 4400).
    const int sum = duration.fractureValueNum + next.fractureValueNum;
    next.fractureValueNum = sum % next.fractureValueDenum;
    next.value = duration.value + stamp + sum / next.fractureValueDenum;
    return stamp;
}
