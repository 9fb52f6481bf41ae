/*
 * Streams one camera through memory-mapped buffers. start maps and queues the driver's buffers,
 * turns streaming on and runs streamingLoop on the streaming thread. That loop polls, dequeues a
 * filled buffer, passes it to deliver and queues it again. deliver repacks padded or RGB24 rows
 * and times each sample from the first frame. Errors on the thread become events. stop halts the
 * thread, then releaseBuffers turns streaming off and unmaps and frees the buffers.
 */
#include "platform/capture/V4l2CaptureLoop.h"

#include "platform/capture/CaptureEvent.h"
#include "platform/capture/CaptureResult.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>

namespace {

// Buffers asked of the driver: enough to ride out a slow renderer for a few frames.
constexpr uint32_t requestedBufferCount = 4;
// The longest wait for a filled buffer before the loop looks at the stop flag again.
constexpr int bufferWaitMs = 100;

// Bytes in one unpadded row: two per pixel for YUY2 and UYVY, three for RGB24, four for the 32-bit
// formats, and one otherwise, which for planar formats is a row of the first plane.
int bytesPerPixelRow(MediaSubtype subtype, int width)
{
    switch (subtype) {
    case MediaSubtype::YUY2:
    case MediaSubtype::UYVY:
        return width * 2;
    case MediaSubtype::RGB24:
        return width * 3;
    case MediaSubtype::RGB32:
    case MediaSubtype::ARGB32:
        return width * 4;
    default:
        return width;
    }
}

bool isPlanar(MediaSubtype subtype)
{
    return subtype == MediaSubtype::I420 || subtype == MediaSubtype::IYUV || subtype == MediaSubtype::YV12;
}

} // namespace

V4l2CaptureLoop::V4l2CaptureLoop(V4l2DeviceCalls& calls, int fd, std::string nodePath)
    : calls(calls)
    , fd(fd)
    , nodePath(std::move(nodePath))
{
}

V4l2CaptureLoop::~V4l2CaptureLoop()
{
    stop();
}

int V4l2CaptureLoop::start(const V4l2StreamFormat& streamFormat, SampleRenderer* renderer, CaptureEventQueue* events)
{
    // Any earlier session ends first, so a restart never keeps the old buffers. The timestamp
    // origin is reset so the new session's samples start at zero.
    stop();
    format = streamFormat;
    firstStampUs = -1;
    const int mapped = mapBuffers();
    // A partial mapping is undone here, because buffers mapped before the failure are already in
    // the list.
    if (!captureSucceeded(mapped)) {
        releaseBuffers();
        return mapped;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (ioctlRetrying(calls, fd, VIDIOC_STREAMON, &type) < 0) {
        const int error = -errno;
        releaseBuffers();
        return error;
    }
    streamOn = true;
    streaming.start([this, renderer, events](const std::atomic<bool>& stopRequested) {
        streamingLoop(stopRequested, renderer, events);
    });
    return CaptureOk;
}

void V4l2CaptureLoop::stop()
{
    streaming.stop();
    releaseBuffers();
}

int V4l2CaptureLoop::mapBuffers()
{
    // The driver may grant a count other than four. The loop maps as many buffers as it granted,
    // and a count of zero counts as failure.
    v4l2_requestbuffers request{};
    request.count = requestedBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (ioctlRetrying(calls, fd, VIDIOC_REQBUFS, &request) < 0)
        return -errno;
    if (request.count == 0)
        return CaptureFailed;
    for (uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.index = index;
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (ioctlRetrying(calls, fd, VIDIOC_QUERYBUF, &buffer) < 0)
            return -errno;
        void* address = calls.mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
        if (address == MAP_FAILED)
            return -errno;
        buffers.push_back({address, buffer.length});
        // Each buffer is queued as soon as it is mapped, so the driver has all of them to fill
        // once streaming is turned on.
        if (ioctlRetrying(calls, fd, VIDIOC_QBUF, &buffer) < 0)
            return -errno;
    }
    return CaptureOk;
}

void V4l2CaptureLoop::releaseBuffers()
{
    // Streaming is turned off before unmapping, so the driver stops writing into the memory being
    // released.
    if (streamOn) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        ioctlRetrying(calls, fd, VIDIOC_STREAMOFF, &type);
        streamOn = false;
    }
    for (const MappedBuffer& buffer : buffers)
        calls.munmap(buffer.address, buffer.length);
    if (!buffers.empty()) {
        // A request with a zero count frees the driver's buffers. It is skipped when nothing was
        // mapped.
        v4l2_requestbuffers release{};
        release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        release.memory = V4L2_MEMORY_MMAP;
        ioctlRetrying(calls, fd, VIDIOC_REQBUFS, &release);
    }
    buffers.clear();
}

void V4l2CaptureLoop::streamingLoop(const std::atomic<bool>& stopRequested, SampleRenderer* renderer,
                                    CaptureEventQueue* events)
{
    while (!stopRequested) {
        short returned = 0;
        const int ready = calls.poll(fd, POLLIN, &returned, bufferWaitMs);
        // A poll interrupted by a signal falls through every branch and simply waits again.
        if (ready < 0 && errno != EINTR) {
            reportFailure(errno, events);
            return;
        }
        // A timeout: nothing arrived within bufferWaitMs, so the stop flag is checked again.
        if (ready == 0) {
            // Some drivers stay silent when their camera is unplugged; the node goes away.
            if (!calls.nodeExists(nodePath)) {
                reportFailure(ENODEV, events);
                return;
            }
            continue;
        }
        if (ready > 0 && !takeBuffer(renderer, events))
            return;
    }
}

bool V4l2CaptureLoop::takeBuffer(SampleRenderer* renderer, CaptureEventQueue* events)
{
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (ioctlRetrying(calls, fd, VIDIOC_DQBUF, &buffer) < 0) {
        if (errno == EAGAIN)
            return true;
        reportFailure(errno, events);
        return false;
    }
    // An unknown index or a buffer the driver marked as failed is dropped. It is still queued
    // again below, so the driver keeps using it.
    if (buffer.index < buffers.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
        const int64_t stampUs = static_cast<int64_t>(buffer.timestamp.tv_sec) * 1000000 + buffer.timestamp.tv_usec;
        // bytesused is capped at the mapped length, so deliver never reads past the mapping.
        const long used = std::min<long>(buffer.bytesused, static_cast<long>(buffers[buffer.index].length));
        deliver(static_cast<const uint8_t*>(buffers[buffer.index].address), used, stampUs, renderer);
    }
    if (ioctlRetrying(calls, fd, VIDIOC_QBUF, &buffer) < 0) {
        reportFailure(errno, events);
        return false;
    }
    return true;
}

void V4l2CaptureLoop::deliver(const uint8_t* data, long bytesUsed, int64_t stampUs, SampleRenderer* renderer)
{
    if (firstStampUs < 0)
        firstStampUs = stampUs;
    // Times count from the first frame, in tenths of a microsecond. A frame stamped 40000 µs after
    // the first starts at 400000, and end adds frameInterval in the same units.
    const int64_t start = (stampUs - firstStampUs) * 10;
    const int64_t end = start + format.frameInterval;
    const int rowBytes = bytesPerPixelRow(format.subtype, format.width);
    const bool flip = format.subtype == MediaSubtype::RGB24;
    // Planar frames are passed on unchanged even when padded. For example, YUY2 at 640 wide has
    // rowBytes 1280, and a bytesPerLine of 1536 marks the frame as padded.
    const bool padded = format.bytesPerLine > rowBytes && !isPlanar(format.subtype);
    if (!flip && !padded) {
        renderer->DoRenderSample(MediaSample(data, bytesUsed, bytesUsed, start, end));
        return;
    }
    // The renderer expects rows without padding, and RGB24 bottom row first.
    const int stride = std::max(format.bytesPerLine, rowBytes);
    // A short buffer yields fewer rows than height. For example, bytesUsed 307200 with stride 1280
    // gives 240 rows.
    const long rows = std::min<long>(format.height, bytesUsed / stride);
    packed.resize(static_cast<size_t>(rows) * rowBytes);
    for (long row = 0; row < rows; ++row) {
        // For RGB24 with 480 rows, source row 0 lands in row 479 and source row 479 in row 0.
        const long target = flip ? rows - 1 - row : row;
        std::memcpy(packed.data() + target * rowBytes, data + row * stride, static_cast<size_t>(rowBytes));
    }
    const long length = static_cast<long>(packed.size());
    renderer->DoRenderSample(MediaSample(packed.data(), length, length, start, end));
}

void V4l2CaptureLoop::reportFailure(int error, CaptureEventQueue* events)
{
    // ENODEV and ENXIO mean the camera went away; any other error aborts. The event carries the
    // negated error number.
    const long code = error == ENODEV || error == ENXIO ? CaptureEventCode::deviceLost : CaptureEventCode::errorAbort;
    events->post(CaptureEvent{code, -error, 0});
}
