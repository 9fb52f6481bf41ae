#pragma once

#include "platform/capture/MediaType.h"

#include <cstdint>

// One sample a capture source hands to its renderer: a view of the device data, valid only
// during the DoRenderSample call that receives it. Lives on the source's streaming thread.
class MediaSample
{
public:
    MediaSample(const uint8_t* data, long actualLength, long bufferSize, int64_t start, int64_t end);

    // Announces a format different from the previous sample's; the renderer takes it over.
    void setChangedMediaType(MediaTypeSharedPtr type);

    // The new format when it changed with this sample, otherwise null.
    MediaTypeSharedPtr changedMediaType() const;
    // CaptureFailed when the sample has no data.
    int pointer(const uint8_t** data) const;
    long actualDataLength() const;
    long size() const;
    // Start and end stamps in 100 ns units since the session started.
    int time(int64_t* start, int64_t* end) const;

private:
    const uint8_t* data;
    long actualLength;
    long bufferSize;
    int64_t start;
    int64_t end;
    MediaTypeSharedPtr changedType;
};
