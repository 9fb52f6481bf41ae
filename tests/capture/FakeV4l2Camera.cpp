/*
 * Implements a V4L2 device in memory for tests. The test thread feeds it pictures or unplugs it,
 * while the capture code calls open, ioctl, mmap and poll from its own thread. One mutex guards
 * all state, and the changed condition variable wakes poll when deliver or unplug runs. The calls
 * follow V4L2 streaming order: S_FMT fixes format and size, REQBUFS allocates buffers sized from
 * them, QUERYBUF hands out offsets that mmap turns back into buffer indices, and QBUF/DQBUF cycle
 * indices through queued while DQBUF copies the oldest picture into the oldest queued buffer.
 */
#include "FakeV4l2Camera.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>

namespace {

const char* const captureNode = "/dev/video0";
const char* const metadataNode = "/dev/video1";
// Sets the spacing of the buffer offsets that QUERYBUF hands out; mmap divides by it to find the
// buffer.
constexpr uint32_t pageSize = 4096;

// Sets the enumeration order for VIDIOC_ENUM_FMT; index 4 and above fails with EINVAL.
const uint32_t offeredFormats[] = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_BGR24};

// Computes bytes per row. YUYV uses two bytes per pixel plus yuyvPadding, so 640 wide gives 1344.
// BGR24 uses three bytes, and every other format, including MJPEG and the luma plane of YUV420,
// uses one.
uint32_t bytesPerPixelRow(uint32_t fourcc, uint32_t width)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV: return width * 2 + FakeV4l2Camera::yuyvPadding;
    case V4L2_PIX_FMT_BGR24: return width * 3;
    default: return width;
    }
}

// YUV420 is a full luma plane plus two quarter-size chroma planes, so 1280x720 needs 1382400
// bytes. Other formats use row bytes times height, so YUYV 640x480 is 1344*480 = 645120.
uint32_t imageSize(uint32_t fourcc, uint32_t width, uint32_t height)
{
    if (fourcc == V4L2_PIX_FMT_YUV420)
        return width * height * 3 / 2;
    return bytesPerPixelRow(fourcc, width) * height;
}

} // namespace

void FakeV4l2Camera::deliver(std::vector<uint8_t> picture)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        pictures.push_back(std::move(picture));
    }
    // Notifies after the lock is released, so a waiting poll can take the mutex at once.
    changed.notify_all();
}

void FakeV4l2Camera::unplug()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        unplugged = true;
    }
    changed.notify_all();
}

// Only changes what deviceNodes, nodeExists and open report: it wakes no poll and makes no ioctl
// fail.
void FakeV4l2Camera::removeNode()
{
    std::lock_guard<std::mutex> lock(mutex);
    nodeRemoved = true;
}

int FakeV4l2Camera::openDescriptors() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(descriptors.size());
}

int FakeV4l2Camera::mappedBuffers() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return mapped;
}

bool FakeV4l2Camera::isStreaming() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return streaming;
}

uint32_t FakeV4l2Camera::currentFourcc() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return fourcc;
}

uint32_t FakeV4l2Camera::intervalNumerator() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return numerator;
}

uint32_t FakeV4l2Camera::intervalDenominator() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return denominator;
}

// Once the capture node is removed or unplugged, only the metadata node is listed.
std::vector<std::string> FakeV4l2Camera::deviceNodes()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (nodeRemoved || unplugged)
        return {metadataNode};
    return {captureNode, metadataNode};
}

bool FakeV4l2Camera::nodeExists(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    return path == metadataNode || (path == captureNode && !nodeRemoved && !unplugged);
}

int FakeV4l2Camera::open(const std::string& path, int)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (path != captureNode && path != metadataNode)
        return fail(ENOENT);
    if (path == captureNode && (unplugged || nodeRemoved))
        return fail(ENOENT);
    // The metadata node answers with its own descriptor range.
    const int fd = nextDescriptor++ + (path == metadataNode ? 1000 : 0);
    descriptors.push_back(fd);
    return fd;
}

int FakeV4l2Camera::close(int fd)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = descriptors.begin(); it != descriptors.end(); ++it) {
        if (*it == fd) {
            descriptors.erase(it);
            return 0;
        }
    }
    // Unknown or already-closed descriptors fail with EBADF.
    return fail(EBADF);
}

int FakeV4l2Camera::ioctl(int fd, unsigned long request, void* argument)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only QUERYCAP differs on the metadata node: its device_caps lack V4L2_CAP_VIDEO_CAPTURE,
    // which lets a lister skip it. Every other request on it falls through to control, like the
    // capture node's requests.
    if (fd >= 1000 && request == VIDIOC_QUERYCAP) {
        auto* capability = static_cast<v4l2_capability*>(argument);
        *capability = v4l2_capability{};
        std::strcpy(reinterpret_cast<char*>(capability->card), "Fake Camera");
        capability->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING |
                                   V4L2_CAP_DEVICE_CAPS;
        capability->device_caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    return control(request, argument);
}

// Runs with the mutex already held by ioctl. It answers the requests the capture code makes and
// fails anything else with ENOTTY.
int FakeV4l2Camera::control(unsigned long request, void* argument)
{
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* capability = static_cast<v4l2_capability*>(argument);
        *capability = v4l2_capability{};
        std::strcpy(reinterpret_cast<char*>(capability->card), "Fake Camera");
        capability->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
        capability->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        if (description->index >= std::size(offeredFormats))
            return fail(EINVAL);
        description->pixelformat = offeredFormats[description->index];
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        // YUYV and MJPEG offer three discrete sizes; YUV420 and BGR24 answer only index 0, with a
        // range.
        if (size->pixel_format == V4L2_PIX_FMT_YUYV || size->pixel_format == V4L2_PIX_FMT_MJPEG) {
            const uint32_t discrete[][2] = {{640, 480}, {320, 240}, {4, 2}};
            if (size->index >= std::size(discrete))
                return fail(EINVAL);
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete = {discrete[size->index][0], discrete[size->index][1]};
            return 0;
        }
        if (size->index > 0)
            return fail(EINVAL);
        if (size->pixel_format == V4L2_PIX_FMT_YUV420) {
            size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
            // Width runs from 160 to 1280 in steps of 160, and height from 120 to 720 in steps of
            // 120.
            size->stepwise = {160, 1280, 160, 120, 720, 120};
            return 0;
        }
        size->type = V4L2_FRMSIZE_TYPE_CONTINUOUS;
        // Any width from 2 to 700 and any height from 2 to 500, which here means BGR24.
        size->stepwise = {2, 700, 1, 2, 500, 1};
        return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(argument);
        if (interval->pixel_format == V4L2_PIX_FMT_YUYV || interval->pixel_format == V4L2_PIX_FMT_MJPEG) {
            const uint32_t rates[] = {30, 15, 5};
            if (interval->index >= std::size(rates))
                return fail(EINVAL);
            interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            // The discrete intervals are 1/30, 1/15 and 1/5 of a second.
            interval->discrete = {1, rates[interval->index]};
            return 0;
        }
        if (interval->index > 0)
            return fail(EINVAL);
        interval->type = interval->pixel_format == V4L2_PIX_FMT_YUV420 ? V4L2_FRMIVAL_TYPE_STEPWISE
                                                                      : V4L2_FRMIVAL_TYPE_CONTINUOUS;
        // The minimum interval is 1/60 s, the maximum 1/10 s, with a step of 1/60 s.
        interval->stepwise = {{1, 60}, {1, 10}, {1, 60}};
        return 0;
    }
    case VIDIOC_S_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        // Accepts any format and size without adjusting it, then reports the stride and image size
        // computed by the helpers above.
        fourcc = format->fmt.pix.pixelformat;
        width = format->fmt.pix.width;
        height = format->fmt.pix.height;
        bytesPerLine = bytesPerPixelRow(fourcc, width);
        format->fmt.pix.bytesperline = bytesPerLine;
        format->fmt.pix.sizeimage = imageSize(fourcc, width, height);
        return 0;
    }
    case VIDIOC_G_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        format->fmt.pix.pixelformat = fourcc;
        format->fmt.pix.width = width;
        format->fmt.pix.height = height;
        format->fmt.pix.bytesperline = bytesPerLine;
        // sizeimage is left as the caller passed it.
        return 0;
    }
    case VIDIOC_G_PARM: {
        auto* parameters = static_cast<v4l2_streamparm*>(argument);
        parameters->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parameters->parm.capture.timeperframe = {numerator, denominator};
        return 0;
    }
    case VIDIOC_S_PARM: {
        const auto* parameters = static_cast<const v4l2_streamparm*>(argument);
        numerator = parameters->parm.capture.timeperframe.numerator;
        denominator = parameters->parm.capture.timeperframe.denominator;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* request = static_cast<v4l2_requestbuffers*>(argument);
        if (unplugged)
            return fail(ENODEV);
        // Every buffer is sized from the current format, so S_FMT must come first. Earlier queue
        // entries are dropped because their indices may no longer exist.
        buffers.assign(request->count, std::vector<uint8_t>(imageSize(fourcc, width, height)));
        queued.clear();
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= buffers.size())
            return fail(EINVAL);
        buffer->length = uint32_t(buffers[buffer->index].size());
        // Returns a synthetic offset: index 2 gives 8192, which mmap maps back to index 2.
        buffer->m.offset = buffer->index * pageSize;
        return 0;
    }
    case VIDIOC_QBUF: {
        const auto* buffer = static_cast<const v4l2_buffer*>(argument);
        if (unplugged)
            return fail(ENODEV);
        if (buffer->index >= buffers.size())
            return fail(EINVAL);
        queued.push_back(buffer->index);
        return 0;
    }
    case VIDIOC_DQBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (unplugged)
            return fail(ENODEV);
        // A buffer is dequeued only when a picture is waiting and a buffer is queued; otherwise
        // the call fails with EAGAIN, as a nonblocking descriptor would.
        if (pictures.empty() || queued.empty())
            return fail(EAGAIN);
        buffer->index = queued.front();
        queued.pop_front();
        std::vector<uint8_t>& target = buffers[buffer->index];
        const std::vector<uint8_t>& picture = pictures.front();
        // A picture larger than the buffer is cut to the buffer size, and bytesused reports what
        // was copied.
        const size_t used = std::min(picture.size(), target.size());
        std::memcpy(target.data(), picture.data(), used);
        pictures.pop_front();
        buffer->bytesused = uint32_t(used);
        buffer->flags = 0;
        buffer->timestamp.tv_sec = 1000;
        // Stamps advance by 33333 µs per sequence number.
        buffer->timestamp.tv_usec = long(sequence) * 33333;
        buffer->sequence = sequence++;
        return 0;
    }
    // Streaming matters only to poll, which waits for data only while it is on.
    case VIDIOC_STREAMON:
        streaming = true;
        return 0;
    case VIDIOC_STREAMOFF:
        streaming = false;
        return 0;
    default:
        return fail(ENOTTY);
    }
}

void* FakeV4l2Camera::mmap(size_t length, int, int, int, int64_t offset)
{
    std::lock_guard<std::mutex> lock(mutex);
    const size_t index = size_t(offset) / pageSize;
    // The length must match the buffer size exactly, as QUERYBUF reported it.
    if (index >= buffers.size() || buffers[index].size() != length) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    ++mapped;
    // Returns the buffer's own storage, so DQBUF's copy is visible through the mapping.
    return buffers[index].data();
}

int FakeV4l2Camera::munmap(void*, size_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only counts mappings for mappedBuffers; nothing is freed.
    --mapped;
    return 0;
}

int FakeV4l2Camera::poll(int, short, short* returnedEvents, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Waits up to timeoutMs. The predicate is tested before waiting, so a picture delivered before
    // poll is called is seen at once.
    const bool ready = changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return unplugged || (streaming && !pictures.empty() && !queued.empty());
    });
    *returnedEvents = !ready ? 0 : unplugged ? short(POLLERR) : short(POLLIN);
    return ready ? 1 : 0;
}

int FakeV4l2Camera::fail(int error)
{
    errno = error;
    return -1;
}
