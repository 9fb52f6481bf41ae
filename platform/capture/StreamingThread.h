#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The thread-and-lifetime shell of a capture source: runs one streaming loop, which polls
// the stop flag at least every 100 ms, and stops it synchronously. Owned and driven by the
// main thread.
class StreamingThread
{
public:
    using Loop = std::function<void(const std::atomic<bool>& stopRequested)>;

    ~StreamingThread();

    void start(Loop loop);
    // Returns when the loop has ended; a no-op when nothing runs.
    void stop();
    bool isRunning() const;

private:
    std::atomic<bool> stopRequested{false};
    std::thread thread;
};
