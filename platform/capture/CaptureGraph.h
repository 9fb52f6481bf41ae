#pragma once

#include "platform/capture/CaptureEventQueue.h"
#include "platform/capture/CaptureSource.h"
#include "platform/capture/SampleRenderer.h"

#include <memory>
#include <string>
#include <vector>

// One capture chain: a source and a renderer added by name, connected by renderStream, run
// and stopped, with the event queue the running source posts to. Built, run and torn down
// on the main thread; only the event queue is used from other threads.
class CaptureGraph
{
public:
    ~CaptureGraph();

    int addSource(const std::shared_ptr<CaptureSource>& source, const std::string& name);
    int addRenderer(SampleRenderer* renderer, const std::string& name);
    // Connects a source to a renderer, both in this graph, in the source's current format.
    int renderStream(const std::shared_ptr<CaptureSource>& source, SampleRenderer* renderer);
    int run();
    // Synchronous: no sample reaches the renderer after it returns.
    int stop();

    // Names of the filters in the graph, in the order they were added.
    std::vector<std::string> filterNames() const;
    int removeFilter(const std::string& name);

    int getEvent(CaptureEvent* event, int timeoutMs);
    int freeEventParams(const CaptureEvent& event);

private:
    struct Filter
    {
        std::string name;
        std::shared_ptr<CaptureSource> source;
        SampleRenderer* renderer = nullptr;
    };

    bool contains(const std::shared_ptr<CaptureSource>& source) const;
    bool contains(const SampleRenderer* renderer) const;

    std::vector<Filter> filters;
    std::shared_ptr<CaptureSource> connectedSource;
    SampleRenderer* connectedRenderer = nullptr;
    bool running = false;
    CaptureEventQueue events;
};
