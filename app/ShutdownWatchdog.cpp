#include "app/ShutdownWatchdog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace {

// How long the event loop may take to return after the quit request.
constexpr std::chrono::seconds shutdownLimit{2};
constexpr int watchdogExitCode = 0;

struct WatchdogState
{
    std::mutex mutex;
    std::condition_variable quitCondition;
    std::condition_variable finishCondition;
    bool quitRequested = false;
    bool shutdownFinished = false;
};

// Never destroyed: the process may end through exit() while the watchdog still waits (a
// crash in event delivery), and destroying a condition variable that has a waiter blocks.
WatchdogState& state()
{
    static WatchdogState* instance = new WatchdogState;
    return *instance;
}

} // namespace

void requestQuit()
{
    WatchdogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quitRequested = true;
    s.quitCondition.notify_all();
}

void markShutdownFinished()
{
    WatchdogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shutdownFinished = true;
    s.finishCondition.notify_all();
}

void shutdownWatchdog()
{
    WatchdogState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.quitCondition.wait(lock, [&s] { return s.quitRequested; });
    while (!s.shutdownFinished) {
        const std::cv_status status = s.finishCondition.wait_for(lock, shutdownLimit);
        if (status == std::cv_status::timeout && !s.shutdownFinished) {
            // The main thread may be stuck anywhere, so nothing it owns is touched: no static
            // destructors, no flushing. Every log line is already on disk.
            ::_exit(watchdogExitCode);
        }
    }
}
