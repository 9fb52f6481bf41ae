/*
 * Wraps one open V4L2 capture node as a capture source. Capabilities are enumerated once on first
 * use and then cached. setFormat maps the requested subtype back to a driver fourcc through them,
 * sets size and pixel format with VIDIOC_S_FMT, and keeps the accepted format, including the
 * driver's line stride, in chosen. currentFormat and startStreaming use chosen when present and
 * otherwise read the driver's current format and frame interval. Streaming runs in
 * V4l2CaptureLoop, which shares the descriptor; the destructor stops it before closing the
 * descriptor.
 */
#include "platform/capture/V4l2CameraSource.h"

#include "platform/capture/CaptureResult.h"
#include "platform/capture/V4l2CapabilityReader.h"
#include "platform/capture/V4l2FormatMapping.h"

#include <linux/videodev2.h>

#include <cerrno>

V4l2CameraSource::V4l2CameraSource(std::shared_ptr<V4l2DeviceCalls> deviceCalls, int fd, std::string nodePath)
    : calls(std::move(deviceCalls))
    , fd(fd)
    , loop(*calls, fd, std::move(nodePath))
{
}

V4l2CameraSource::~V4l2CameraSource()
{
    // The loop must stop before the descriptor it uses is closed.
    loop.stop();
    calls->close(fd);
}

int V4l2CameraSource::capabilityCount(int* count, int* recordSize)
{
    *count = static_cast<int>(capabilities().size());
    *recordSize = videoStreamCapsRecordSize;
    return CaptureOk;
}

int V4l2CameraSource::streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type)
{
    const std::vector<V4l2Capability>& list = capabilities();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return CaptureInvalidArgument;
    *caps = list[index].caps;
    *type = std::make_shared<MediaType>(list[index].type);
    return CaptureOk;
}

int V4l2CameraSource::setFormat(const MediaType& type)
{
    const std::optional<uint32_t> fourcc = fourccFor(type);
    // Only subtypes the camera listed, with a video-info format block, are accepted.
    if (!fourcc || type.formatType != FormatType::VideoInfo)
        return CaptureInvalidArgument;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<uint32_t>(type.video.width);
    format.fmt.pix.height = static_cast<uint32_t>(type.video.height);
    format.fmt.pix.pixelformat = *fourcc;
    // Asks for progressive frames only.
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (ioctlRetrying(*calls, fd, VIDIOC_S_FMT, &format) < 0)
        return -errno;
    // The driver answers with what it can do; anything else than asked is a refusal.
    if (format.fmt.pix.pixelformat != *fourcc || static_cast<int>(format.fmt.pix.width) != type.video.width ||
        static_cast<int>(format.fmt.pix.height) != type.video.height)
        return CaptureUnsupported;
    V4l2StreamFormat streamFormat;
    streamFormat.subtype = type.subtype;
    streamFormat.width = type.video.width;
    streamFormat.height = type.video.height;
    // Keeps the driver's stride, which may include padding past the visible row.
    streamFormat.bytesPerLine = static_cast<int>(format.fmt.pix.bytesperline);
    streamFormat.frameInterval = type.video.avgTimePerFrame;
    chosen = streamFormat;
    // A zero or negative interval leaves the driver's frame rate alone. A camera without
    // time-per-frame support keeps its rate, while the format still counts as set.
    if (type.video.avgTimePerFrame > 0)
        applyFrameInterval(type.video.avgTimePerFrame);
    return CaptureOk;
}

int V4l2CameraSource::currentFormat(MediaTypeSharedPtr* type)
{
    V4l2StreamFormat format;
    // Asks the driver only when no format was set here.
    const int result = chosen ? CaptureOk : readStreamFormat(&format);
    if (!captureSucceeded(result))
        return result;
    if (chosen)
        format = *chosen;
    *type = std::make_shared<MediaType>(
        makeVideoMediaType(format.subtype, format.width, format.height, format.frameInterval));
    return CaptureOk;
}

int V4l2CameraSource::startStreaming(SampleRenderer* renderer, CaptureEventQueue* events)
{
    V4l2StreamFormat format;
    if (chosen) {
        format = *chosen;
    } else {
        const int result = readStreamFormat(&format);
        if (!captureSucceeded(result))
            return result;
    }
    return loop.start(format, renderer, events);
}

void V4l2CameraSource::stopStreaming()
{
    loop.stop();
}

const std::vector<V4l2Capability>& V4l2CameraSource::capabilities()
{
    // Enumeration happens on the first call only, and later calls return the cached list.
    if (!capabilityList)
        capabilityList = V4l2CapabilityReader(*calls, fd).read();
    return *capabilityList;
}

std::optional<uint32_t> V4l2CameraSource::fourccFor(const MediaType& type)
{
    for (const V4l2Capability& capability : capabilities()) {
        // The first listed capability of that subtype supplies the fourcc; Unsupported never
        // matches, even though unmapped formats carry it.
        if (capability.type.subtype == type.subtype && type.subtype != MediaSubtype::Unsupported)
            return capability.fourcc;
    }
    return std::nullopt;
}

int V4l2CameraSource::applyFrameInterval(int64_t interval)
{
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (ioctlRetrying(*calls, fd, VIDIOC_G_PARM, &parameters) < 0 ||
        !(parameters.parm.capture.capability & V4L2_CAP_TIMEPERFRAME))
        return CaptureUnsupported;
    // The interval is in 100 ns units over 10000000, so 333333 / 10000000 s asks for about 30
    // frames per second.
    parameters.parm.capture.timeperframe.numerator = static_cast<uint32_t>(interval);
    parameters.parm.capture.timeperframe.denominator = 10000000;
    if (ioctlRetrying(*calls, fd, VIDIOC_S_PARM, &parameters) < 0)
        return -errno;
    return CaptureOk;
}

int V4l2CameraSource::readStreamFormat(V4l2StreamFormat* format)
{
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (ioctlRetrying(*calls, fd, VIDIOC_G_FMT, &current) < 0)
        return -errno;
    format->subtype = subtypeForFourcc(current.fmt.pix.pixelformat);
    format->width = static_cast<int>(current.fmt.pix.width);
    format->height = static_cast<int>(current.fmt.pix.height);
    format->bytesPerLine = static_cast<int>(current.fmt.pix.bytesperline);
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // frameInterval stays unchanged if the driver cannot report parameters or gives a zero
    // denominator. Example: 1/30 s gives 10000000 / 30 = 333333.
    if (ioctlRetrying(*calls, fd, VIDIOC_G_PARM, &parameters) == 0 &&
        parameters.parm.capture.timeperframe.denominator != 0)
        format->frameInterval = static_cast<int64_t>(parameters.parm.capture.timeperframe.numerator) * 10000000 /
                                parameters.parm.capture.timeperframe.denominator;
    return CaptureOk;
}
