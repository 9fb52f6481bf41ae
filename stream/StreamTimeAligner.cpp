#include "stream/StreamTimeAligner.h"

void StreamTimeAligner::clear()
{
    videoFrameSeen = false;
    timeBaseSet = false;
    baseTimestampUs = 0;
    audioDriftUs = 0;
}

std::optional<qint64> StreamTimeAligner::videoStreamTime(qint64 captureTimeUs, bool hasAudio)
{
    videoFrameSeen = true;
    if (!timeBaseSet) {
        if (hasAudio)
            return std::nullopt;
        timeBaseSet = true;
        baseTimestampUs = captureTimeUs;
        audioDriftUs = 0;
    }
    // A picture captured just before time zero, or pulled back by the drift correction,
    // starts the stream rather than going back in time.
    return qMax<qint64>(0, captureTimeUs - baseTimestampUs - audioDriftUs);
}

bool StreamTimeAligner::acceptAudio(qint64 captureTimeUs, qint64 durationGapUs)
{
    if (videoFrameSeen && !timeBaseSet) {
        timeBaseSet = true;
        baseTimestampUs = captureTimeUs;
    }
    if (!timeBaseSet)
        return false;
    audioDriftUs = durationGapUs;
    return true;
}
