#pragma once

#include <QtGlobal>

#include <memory>

// One captured block of sound: signed 16-bit little-endian PCM, channels interleaved, at the
// format the audio capture negotiated, already scaled by the capture volume.
// durationGapUs is the running total since capture start of (device-stamped duration −
// duration from the byte count), whole milliseconds × 1000.
class MyAudioFrame
{
public:
    std::shared_ptr<char> data;
    qint32 size = 0;
    qint64 timestampUs = 0;
    qint64 durationGapUs = 0;
};
