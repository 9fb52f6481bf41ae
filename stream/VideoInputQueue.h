#pragma once

#include "capture/MyFrame.h"

#include <QList>

#include <memory>
#include <mutex>

// Pictures waiting for the stream engine's worker. Filled on the stream control's thread,
// drained by the worker thread; one mutex guards the list and whether it takes pictures.
// A closed queue is empty and drops what is pushed, so no picture outlives its stream; each
// opening names the stream it serves, and a worker still winding down an older stream takes
// nothing from it.
class VideoInputQueue
{
public:
    // Empties the queue and lets it take pictures for the stream `streamId`.
    void open(quint64 streamId);
    // Empties the queue and makes it drop pictures until the next open().
    void close();
    // Appends the picture; returns the new length, or 0 when the queue is closed.
    int push(std::shared_ptr<MyFrame> frame);
    // The oldest picture, or null when none waits for the stream `streamId`.
    std::shared_ptr<MyFrame> take(quint64 streamId);
    int length() const;

private:
    mutable std::mutex videoMutex;
    QList<std::shared_ptr<MyFrame>> videoFrames;
    quint64 openedFor = 0;
    bool accepting = false;
};
