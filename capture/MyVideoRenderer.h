#pragma once

#include "capture/MyFrame.h"
#include "platform/capture/MediaType.h"
#include "platform/capture/SampleRenderer.h"

#include <functional>
#include <memory>

// The end of the camera's capture graph: checks every sample and copies a usable one, top
// row first, into a new MyFrame for frameCallback. Created on the main thread, which sets
// the media type before the graph runs; DoRenderSample, mediaType and frameCallback are
// then used only on the streaming thread until the graph stops.
class MyVideoRenderer : public SampleRenderer
{
public:
    void DoRenderSample(const MediaSample& sample) override;
    bool CheckMediaType(const MediaType& type) const override;

    std::function<void(std::shared_ptr<MyFrame>)> frameCallback;
    MediaTypeSharedPtr mediaType;
};
