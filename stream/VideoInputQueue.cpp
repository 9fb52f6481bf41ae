/*
 * Keeps the waiting pictures and the open state under one mutex, tagged with the stream they
 * serve.
 */
#include "stream/VideoInputQueue.h"

void VideoInputQueue::open(quint64 streamId)
{
    std::lock_guard<std::mutex> lock(videoMutex);
    videoFrames.clear();
    openedFor = streamId;
    accepting = true;
}

void VideoInputQueue::close()
{
    QList<std::shared_ptr<MyFrame>> released;
    {
        std::lock_guard<std::mutex> lock(videoMutex);
        // Pictures move out under the lock and are freed when `released` leaves scope, after the
        // mutex is unlocked.
        released.swap(videoFrames);
        accepting = false;
    }
}

int VideoInputQueue::push(std::shared_ptr<MyFrame> frame)
{
    std::lock_guard<std::mutex> lock(videoMutex);
    if (!accepting)
        return 0;
    videoFrames.append(std::move(frame));
    return videoFrames.size();
}

std::shared_ptr<MyFrame> VideoInputQueue::take(quint64 streamId)
{
    std::lock_guard<std::mutex> lock(videoMutex);
    // A worker asking for an older stream id gets null, even when pictures are waiting.
    if (videoFrames.isEmpty() || streamId != openedFor)
        return nullptr;
    return videoFrames.takeFirst();
}

int VideoInputQueue::length() const
{
    std::lock_guard<std::mutex> lock(videoMutex);
    return videoFrames.size();
}
