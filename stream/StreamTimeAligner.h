#pragma once

#include <QtGlobal>

#include <optional>

// Puts captured pictures and sound blocks on one stream clock. With a microphone, time zero
// is the first sound block that follows a picture, and picture times are shifted by the
// sound's running duration gap so that they stay with the sound the device really delivered;
// without one, the first picture is time zero. Lives on the main thread with its stream
// control.
class StreamTimeAligner
{
public:
    // Forgets the time base: the next stream starts from zero again.
    void clear();

    // The stream time of a picture captured at captureTimeUs, or nothing when the picture
    // comes before time zero and must not be sent.
    std::optional<qint64> videoStreamTime(qint64 captureTimeUs, bool hasAudio);

    // Whether a sound block captured at captureTimeUs is sent; it keeps its own time stamp.
    bool acceptAudio(qint64 captureTimeUs, qint64 durationGapUs);

private:
    bool videoFrameSeen = false;
    bool timeBaseSet = false;
    qint64 baseTimestampUs = 0;
    qint64 audioDriftUs = 0;
};
