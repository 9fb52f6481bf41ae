/*
 * Holds the graph's filters as named entries, each either a shared source or a raw renderer
 * pointer, and joins one source to one renderer. renderStream accepts only filters already added
 * and a format the renderer checks. run hands that pair and the graph's event queue to the source.
 * stop, and removeFilter of a connected filter, end streaming first. Events are read straight from
 * the queue the running source fills.
 */
#include "platform/capture/CaptureGraph.h"

#include "platform/capture/CaptureResult.h"

#include <algorithm>

CaptureGraph::~CaptureGraph()
{
    // Stops streaming so that, by stopStreaming's contract, the source makes no further renderer
    // calls once the graph is gone.
    stop();
}

int CaptureGraph::addSource(const std::shared_ptr<CaptureSource>& source, const std::string& name)
{
    // A null or already added source is refused, so each source object appears at most once; names
    // are not checked, and with two filters of one name removeFilter removes the first.
    if (!source || contains(source))
        return CaptureInvalidArgument;
    filters.push_back({name, source, nullptr});
    return CaptureOk;
}

int CaptureGraph::addRenderer(SampleRenderer* renderer, const std::string& name)
{
    if (!renderer || contains(renderer))
        return CaptureInvalidArgument;
    filters.push_back({name, nullptr, renderer});
    return CaptureOk;
}

int CaptureGraph::renderStream(const std::shared_ptr<CaptureSource>& source, SampleRenderer* renderer)
{
    if (!contains(source) || !contains(renderer))
        return CaptureInvalidArgument;
    MediaTypeSharedPtr format;
    // The connection uses whatever format the source has now, so any setFormat must come before
    // this call; a null format counts as unsupported.
    const int result = source->currentFormat(&format);
    if (!captureSucceeded(result))
        return result;
    if (!format || !renderer->CheckMediaType(*format))
        return CaptureUnsupported;
    // Replaces any earlier connection; the graph keeps one connected pair at a time.
    connectedSource = source;
    connectedRenderer = renderer;
    return CaptureOk;
}

int CaptureGraph::run()
{
    if (running)
        return CaptureOk;
    if (!connectedSource)
        return CaptureFailed;
    // Drops events left from an earlier run so getEvent sees only this run's events.
    events.clear();
    const int result = connectedSource->startStreaming(connectedRenderer, &events);
    // A failed start leaves the graph stopped and returns the source's own result; a positive
    // result counts as running.
    running = captureSucceeded(result);
    return result;
}

int CaptureGraph::stop()
{
    // stopStreaming is called only on a running source, so stopping an idle or never-connected
    // graph just returns CaptureOk.
    if (running)
        connectedSource->stopStreaming();
    running = false;
    return CaptureOk;
}

std::vector<std::string> CaptureGraph::filterNames() const
{
    std::vector<std::string> names;
    for (const Filter& filter : filters)
        names.push_back(filter.name);
    return names;
}

int CaptureGraph::removeFilter(const std::string& name)
{
    const auto found = std::find_if(filters.begin(), filters.end(),
                                    [&name](const Filter& filter) { return filter.name == name; });
    if (found == filters.end())
        return CaptureNotFound;
    // A filter leaving the graph breaks the chain; the source must not stream into nothing.
    if ((found->source && found->source == connectedSource) ||
        (found->renderer && found->renderer == connectedRenderer)) {
        // Stopping before the reset ends streaming into the renderer before it leaves the list;
        // afterwards run returns CaptureFailed until renderStream connects a pair again.
        stop();
        connectedSource.reset();
        connectedRenderer = nullptr;
    }
    filters.erase(found);
    return CaptureOk;
}

int CaptureGraph::getEvent(CaptureEvent* event, int timeoutMs)
{
    return events.wait(event, timeoutMs);
}

int CaptureGraph::freeEventParams(const CaptureEvent&)
{
    // Nothing is released here; the call only returns CaptureOk.
    return CaptureOk;
}

bool CaptureGraph::contains(const std::shared_ptr<CaptureSource>& source) const
{
    // Shared pointers compare by object, so only the same source matches, never an equal copy, and
    // null never matches.
    return source && std::any_of(filters.begin(), filters.end(),
                                 [&source](const Filter& filter) { return filter.source == source; });
}

bool CaptureGraph::contains(const SampleRenderer* renderer) const
{
    return renderer && std::any_of(filters.begin(), filters.end(),
                                   [renderer](const Filter& filter) { return filter.renderer == renderer; });
}
