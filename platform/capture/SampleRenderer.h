#pragma once

#include "platform/capture/MediaSample.h"
#include "platform/capture/MediaType.h"

// The end of a capture graph: receives every sample of a running capture. DoRenderSample is
// called on the source's streaming thread, one sample at a time, in stream order.
class SampleRenderer
{
public:
    virtual ~SampleRenderer() = default;

    virtual void DoRenderSample(const MediaSample& sample) = 0;
    // Whether the renderer accepts a connection in this format.
    virtual bool CheckMediaType(const MediaType& type) const = 0;
};
