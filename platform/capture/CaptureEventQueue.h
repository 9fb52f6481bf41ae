#pragma once

#include "platform/capture/CaptureEvent.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// The event queue of one capture graph. Streaming threads post; the owner's event thread
// waits. Thread-safe; shared by the graph and its running source.
class CaptureEventQueue
{
public:
    void post(const CaptureEvent& event);
    // CaptureOk with the oldest event, or CaptureTimeout after timeoutMs without one.
    int wait(CaptureEvent* event, int timeoutMs);
    void clear();

private:
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<CaptureEvent> events;
};
