#pragma once

#include "platform/capture/CaptureEventQueue.h"
#include "platform/capture/SampleRenderer.h"
#include "platform/capture/StreamingThread.h"
#include "platform/capture/V4l2DeviceCalls.h"

#include <cstdint>
#include <string>
#include <vector>

// The picture layout a V4L2 camera streams in, as its driver confirmed it.
struct V4l2StreamFormat
{
    MediaSubtype subtype = MediaSubtype::Unsupported;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int64_t frameInterval = 0;
};

// Memory-mapped streaming of one opened camera: maps the driver's buffers, runs the
// streaming thread that waits for filled buffers in steps of at most 100 ms and hands each
// to the renderer (rows packed without padding, RGB24 bottom row first), and unmaps them on
// stop. A camera that disappears (ENODEV, or its node gone) posts a device-lost event and
// ends the loop. Started and stopped on the main thread.
class V4l2CaptureLoop
{
public:
    V4l2CaptureLoop(V4l2DeviceCalls& calls, int fd, std::string nodePath);
    ~V4l2CaptureLoop();

    int start(const V4l2StreamFormat& format, SampleRenderer* renderer, CaptureEventQueue* events);
    // Synchronous; the buffers are released when it returns.
    void stop();

private:
    struct MappedBuffer
    {
        void* address = nullptr;
        size_t length = 0;
    };

    int mapBuffers();
    void releaseBuffers();
    void streamingLoop(const std::atomic<bool>& stopRequested, SampleRenderer* renderer, CaptureEventQueue* events);
    // False when the camera is gone or failed and the loop must end.
    bool takeBuffer(SampleRenderer* renderer, CaptureEventQueue* events);
    void deliver(const uint8_t* data, long bytesUsed, int64_t stamp, SampleRenderer* renderer);
    void reportFailure(int error, CaptureEventQueue* events);

    V4l2DeviceCalls& calls;
    int fd;
    std::string nodePath;
    V4l2StreamFormat format;
    std::vector<MappedBuffer> buffers;
    std::vector<uint8_t> packed;
    int64_t firstStampUs = -1;
    bool streamOn = false;
    StreamingThread streaming;
};
