/*
 * Stores the values given at construction and hands them back unchanged; only the data pointer is
 * kept, so the bytes stay owned by whoever produced them.
 */
#include "platform/capture/MediaSample.h"

#include "platform/capture/CaptureResult.h"

MediaSample::MediaSample(const uint8_t* data, long actualLength, long bufferSize, int64_t start, int64_t end)
    : data(data)
    , actualLength(actualLength)
    , bufferSize(bufferSize)
    , start(start)
    , end(end)
{
}

void MediaSample::setChangedMediaType(MediaTypeSharedPtr type)
{
    changedType = std::move(type);
}

MediaTypeSharedPtr MediaSample::changedMediaType() const
{
    return changedType;
}

int MediaSample::pointer(const uint8_t** result) const
{
    *result = data;
    // The pointer is written even when null; the result tells the caller whether there is anything
    // to read.
    return data ? CaptureOk : CaptureFailed;
}

long MediaSample::actualDataLength() const
{
    return actualLength;
}

long MediaSample::size() const
{
    return bufferSize;
}

int MediaSample::time(int64_t* startTime, int64_t* endTime) const
{
    *startTime = start;
    *endTime = end;
    return CaptureOk;
}
