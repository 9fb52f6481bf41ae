/*
 * Runs at most one loop thread at a time; start stops any running loop and clears the stop flag
 * before the new thread can read it.
 */
#include "platform/capture/StreamingThread.h"

StreamingThread::~StreamingThread()
{
    stop();
}

void StreamingThread::start(Loop loop)
{
    stop();
    stopRequested = false;
    thread = std::thread([this, loop = std::move(loop)] { loop(stopRequested); });
}

void StreamingThread::stop()
{
    if (!thread.joinable())
        return;
    stopRequested = true;
    thread.join();
}

bool StreamingThread::isRunning() const
{
    return thread.joinable();
}
