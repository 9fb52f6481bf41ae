/*
 * A mutex-guarded first-in, first-out queue of capture events. post appends and wakes waiters,
 * wait takes the oldest event or times out, and clear drops pending ones.
 */
#include "platform/capture/CaptureEventQueue.h"

#include "platform/capture/CaptureResult.h"

#include <chrono>

void CaptureEventQueue::post(const CaptureEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    posted.notify_all();
}

int CaptureEventQueue::wait(CaptureEvent* event, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate catches events posted before the wait began and also rides out spurious
    // wakeups.
    if (!posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events.empty(); }))
        return CaptureTimeout;
    *event = events.front();
    events.pop_front();
    return CaptureOk;
}

void CaptureEventQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    events.clear();
}
