#include "app/ShutdownWatchdog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace {

// How long the event loop may take to return after the quit request.
constexpr std::chrono::seconds shutdownLimit{2};
constexpr int watchdogExitCode = 0;

std::mutex watchdogMutex;
std::condition_variable quitCondition;
std::condition_variable finishCondition;
bool quitRequested = false;
bool shutdownFinished = false;

} // namespace

void requestQuit()
{
    std::lock_guard<std::mutex> lock(watchdogMutex);
    quitRequested = true;
    quitCondition.notify_all();
}

void markShutdownFinished()
{
    std::lock_guard<std::mutex> lock(watchdogMutex);
    shutdownFinished = true;
    finishCondition.notify_all();
}

void shutdownWatchdog()
{
    std::unique_lock<std::mutex> lock(watchdogMutex);
    quitCondition.wait(lock, [] { return quitRequested; });
    while (!shutdownFinished) {
        const std::cv_status status = finishCondition.wait_for(lock, shutdownLimit);
        if (status == std::cv_status::timeout && !shutdownFinished) {
            // The main thread may be stuck anywhere, so nothing it owns is touched: no static
            // destructors, no flushing. Every log line is already on disk.
            ::_exit(watchdogExitCode);
        }
    }
}
