/*
 * Holds one capture graph and a thread that polls it for events. startEventThread runs the loop
 * until the caller's stopped flag turns true. tearDown then stops the graph, strips its filters
 * and joins the thread before the graph is dropped, because the loop reads the graph. The caller
 * must set the flag before tearDown, or the join does not return.
 */
#include "capture/CaptureGraphSession.h"

#include "platform/capture/CaptureEvent.h"
#include "platform/capture/CaptureResult.h"

#include <QDebug>

namespace {

// The longest wait for a graph event: bounds both the reaction to a lost device and how
// long a stop waits for the event thread.
constexpr int eventWaitMs = 100;

} // namespace

CaptureGraphSession::~CaptureGraphSession()
{
    if (eventThread.joinable())
        eventThread.join();
}

bool CaptureGraphSession::create()
{
    captureGraph = std::make_unique<CaptureGraph>();
    return true;
}

bool CaptureGraphSession::exists() const
{
    return captureGraph != nullptr;
}

CaptureGraph& CaptureGraphSession::graph()
{
    // Precondition: create has run and the graph has not been torn down since.
    return *captureGraph;
}

void CaptureGraphSession::startEventThread(const std::atomic<bool>& stopped, const CaptureEventTexts& texts,
                                           std::function<void()> onLost)
{
    // stopped is held by reference and must outlive the thread; texts is copied, but its strings
    // are only pointed to.
    eventThread = std::thread([this, &stopped, texts, onLost = std::move(onLost)] {
        eventLoop(stopped, texts, onLost);
    });
}

void CaptureGraphSession::tearDown(const Logger& logger)
{
    logger.info() << "Disconnecting the graph";
    if (captureGraph) {
        const int stopped = captureGraph->stop();
        if (!captureSucceeded(stopped))
            logger.critical() << "Failed to stop the graph!!!" << stopped;
        // The names are read again after each removal, since removing a filter changes the list.
        for (std::vector<std::string> names = captureGraph->filterNames(); !names.empty();
             names = captureGraph->filterNames()) {
            const int removed = captureGraph->removeFilter(names.front());
            if (!captureSucceeded(removed)) {
                // Retrying a filter the graph refuses to let go would never end.
                logger.critical() << "Failed to remove a filter from the graph!!!" << removed;
                break;
            }
        }
    }
    if (eventThread.joinable())
        eventThread.join();
    captureGraph.reset();
}

bool CaptureGraphSession::isLostDeviceCode(long code)
{
    return code == CaptureEventCode::userAbort || code == CaptureEventCode::errorAbort ||
           code == CaptureEventCode::deviceLost || code == CaptureEventCode::errorAbortEx;
}

void CaptureGraphSession::eventLoop(const std::atomic<bool>& stopped, const CaptureEventTexts& texts,
                                    const std::function<void()>& onLost)
{
    while (!stopped) {
        CaptureEvent event;
        // A failed or timed-out wait just rechecks the flag, so a stop is seen within about 100
        // ms.
        if (captureGraph->getEvent(&event, eventWaitMs) != CaptureOk)
            continue;
        qInfo() << texts.gotEvent << event.code;
        if (isLostDeviceCode(event.code)) {
            qInfo() << texts.deviceLost;
            // onLost runs on this event thread.
            onLost();
        }
        if (!captureSucceeded(captureGraph->freeEventParams(event)))
            qWarning() << texts.freeFailed;
        qInfo() << texts.sleepAgain;
    }
    if (texts.quit)
        qInfo() << texts.quit;
}
