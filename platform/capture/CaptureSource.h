#pragma once

#include "platform/capture/CaptureEventQueue.h"
#include "platform/capture/CapturePin.h"
#include "platform/capture/MediaType.h"
#include "platform/capture/SampleRenderer.h"
#include "platform/capture/StreamCaps.h"

#include <vector>

// One opened capture device of a back-end: its pins, its stream configuration (capabilities
// and the chosen format) and its streaming. Created and configured on the main thread; while
// streaming it calls the renderer on a streaming thread of its own and posts device events.
class CaptureSource
{
public:
    virtual ~CaptureSource() = default;

    // By default one output pin of the capture category.
    virtual int enumeratePins(std::vector<CapturePin>* pins);
    virtual bool hasStreamConfig(const CapturePin& pin) const;

    virtual int capabilityCount(int* count, int* recordSize) = 0;
    virtual int streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type) = 0;
    virtual int setFormat(const MediaType& type) = 0;
    virtual int currentFormat(MediaTypeSharedPtr* type) = 0;
    // The buffer size, in bytes, the device should fill per sample; sound devices only.
    virtual int suggestBufferSize(long bytes);

    // Starts the streaming thread; from now on renderer.DoRenderSample may run at any time.
    virtual int startStreaming(SampleRenderer* renderer, CaptureEventQueue* events) = 0;
    // Synchronous: when it returns no call into the renderer runs or will run.
    virtual void stopStreaming() = 0;
};
