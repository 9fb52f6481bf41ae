#pragma once

#include "capture/MyAudioFrame.h"

#include <QList>

#include <memory>
#include <mutex>

// Sound blocks waiting for the stream engine's worker, with the amount of sound they hold.
// Filled on the stream control's thread, drained by the worker thread; one mutex guards the
// list, the sum and whether the queue takes blocks. A closed queue is empty and drops what is
// pushed, so no block outlives its stream and a stream without sound queues none; each
// opening names the stream it serves, and a worker still winding down an older stream takes
// nothing from it.
class AudioInputQueue
{
public:
    // Empties the queue and lets it take blocks of the given sample size (bits) and rate (Hz)
    // for the stream `streamId`.
    void open(quint64 streamId, int sampleSizeBits, int sampleRate);
    // Empties the queue and makes it drop blocks until the next open().
    void close();
    void push(std::shared_ptr<MyAudioFrame> frame);
    // The oldest block, or null when none waits (for the stream `streamId`, when given).
    std::shared_ptr<MyAudioFrame> take();
    std::shared_ptr<MyAudioFrame> take(quint64 streamId);
    // Milliseconds of sound waiting, summed over the channels.
    int bufferedMs() const;
    int length() const;

    // What one block counts in bufferedMs(): ((bytes / sample size) × 8000) / rate, in that
    // order, so a 10 ms stereo block counts about 20.
    static int blockMs(int bytes, int sampleSizeBits, int sampleRate);

private:
    std::shared_ptr<MyAudioFrame> takeLocked();

    struct QueuedBlock
    {
        std::shared_ptr<MyAudioFrame> frame;
        int ms;
    };

    mutable std::mutex audioMutex;
    QList<QueuedBlock> audioFrames;
    int audioMs = 0;
    int sampleSizeBits = 0;
    int sampleRate = 0;
    quint64 openedFor = 0;
    bool accepting = false;
};
