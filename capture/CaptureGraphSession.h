#pragma once

#include "app/Logger.h"
#include "capture/CaptureEventTexts.h"
#include "platform/capture/CaptureGraph.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The capture graph of a capture manager and the event thread that watches it: creation,
// the event loop (waits of at most 100 ms; the abort and device-lost codes call onLost) and
// the teardown that stops the graph, removes its filters, joins the event thread and drops
// the graph. Owned by its manager on the main thread; the event loop runs on its own thread.
class CaptureGraphSession
{
public:
    ~CaptureGraphSession();

    bool create();
    bool exists() const;
    CaptureGraph& graph();

    void startEventThread(const std::atomic<bool>& stopped, const CaptureEventTexts& texts,
                          std::function<void()> onLost);
    // Logs its start; the owner logs the end once its own state is cleared.
    void tearDown(const Logger& logger);

    // Whether an event code means the device is gone or capture aborted.
    static bool isLostDeviceCode(long code);

private:
    void eventLoop(const std::atomic<bool>& stopped, const CaptureEventTexts& texts,
                   const std::function<void()>& onLost);

    std::unique_ptr<CaptureGraph> captureGraph;
    std::thread eventThread;
};
