/*
 * Builds a camera's capability list from the V4L2 enumeration ioctls. read walks the pixel
 * formats, sizesOf turns each format's size list into concrete sizes, and intervalsOf turns each
 * size's frame intervals into a minimum and maximum in 100 ns units. Each format and size pair
 * becomes one entry whose media type carries the shortest interval. All calls go through control
 * on the descriptor given at construction, which the reader does not close. Each list walk stops
 * at the first failing call or after 256 entries.
 */
#include "platform/capture/V4l2CapabilityReader.h"

#include "platform/capture/V4l2FormatMapping.h"

#include <linux/videodev2.h>

#include <algorithm>

namespace {

// Sizes offered from a stepwise or continuous range: the usual camera sizes that fit it.
const uint32_t commonSizes[][2] = {{160, 120},  {176, 144},  {320, 240},  {352, 288},   {640, 360},
                                   {640, 480},  {800, 600},  {960, 540},  {1024, 576},  {1024, 768},
                                   {1280, 720}, {1280, 960}, {1280, 1024}, {1920, 1080}};
// The interval assumed when a camera cannot list its intervals: 30 pictures per second.
constexpr int64_t assumedFrameInterval = 333333;
// Upper bound on list indices, against drivers that never end a list.
constexpr uint32_t maxListEntries = 256;

int64_t hundredNanoseconds(const v4l2_fract& fraction)
{
    // A zero denominator would divide by zero, so 30 frames per second is assumed; otherwise 1/30
    // gives 333333.
    if (fraction.denominator == 0)
        return assumedFrameInterval;
    return static_cast<int64_t>(fraction.numerator) * 10000000 / fraction.denominator;
}

bool fitsStep(uint32_t value, uint32_t minimum, uint32_t maximum, uint32_t step)
{
    // A step of zero accepts any value in range. Example: with minimum height 144 and step 16, 720
    // fits (576 is a multiple of 16) but 1080 does not (936 % 16 = 8).
    return value >= minimum && value <= maximum && (step == 0 || (value - minimum) % step == 0);
}

} // namespace

V4l2CapabilityReader::V4l2CapabilityReader(V4l2DeviceCalls& calls, int fd)
    : calls(calls)
    , fd(fd)
{
}

std::vector<V4l2Capability> V4l2CapabilityReader::read()
{
    std::vector<V4l2Capability> capabilities;
    for (uint32_t index = 0; index < maxListEntries; ++index) {
        v4l2_fmtdesc description{};
        description.index = index;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // A failing call, normally one past the last format, ends the list.
        if (control(VIDIOC_ENUM_FMT, &description) < 0)
            break;
        const MediaSubtype subtype = subtypeForFourcc(description.pixelformat);
        for (const Size& size : sizesOf(description.pixelformat)) {
            V4l2Capability capability;
            capability.fourcc = description.pixelformat;
            capability.caps = intervalsOf(description.pixelformat, size);
            capability.type = makeVideoMediaType(subtype, static_cast<int>(size.width), static_cast<int>(size.height),
                                                 capability.caps.minFrameInterval);
            capabilities.push_back(capability);
        }
    }
    return capabilities;
}

std::vector<V4l2CapabilityReader::Size> V4l2CapabilityReader::sizesOf(uint32_t fourcc)
{
    std::vector<Size> sizes;
    v4l2_frmsizeenum frameSize{};
    frameSize.pixel_format = fourcc;
    // The call for index 0 both tests for size support and tells the list's type.
    if (control(VIDIOC_ENUM_FRAMESIZES, &frameSize) < 0) {
        // A driver without size lists still has its current size.
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Only used when the current format is this one; otherwise the format gets no sizes and so
        // no entries.
        if (control(VIDIOC_G_FMT, &format) == 0 && format.fmt.pix.pixelformat == fourcc)
            sizes.push_back({format.fmt.pix.width, format.fmt.pix.height});
        return sizes;
    }
    if (frameSize.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        for (uint32_t index = 0; index < maxListEntries; ++index) {
            // Restarts at index 0, re-reading the first entry, and stops if the type changes
            // partway through the list.
            frameSize.index = index;
            if (control(VIDIOC_ENUM_FRAMESIZES, &frameSize) < 0 || frameSize.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                break;
            sizes.push_back({frameSize.discrete.width, frameSize.discrete.height});
        }
        return sizes;
    }
    const v4l2_frmsize_stepwise range = frameSize.stepwise;
    // A continuous range accepts every integer size, so the step becomes 1.
    const uint32_t widthStep = frameSize.type == V4L2_FRMSIZE_TYPE_CONTINUOUS ? 1 : range.step_width;
    const uint32_t heightStep = frameSize.type == V4L2_FRMSIZE_TYPE_CONTINUOUS ? 1 : range.step_height;
    for (const auto& common : commonSizes) {
        if (fitsStep(common[0], range.min_width, range.max_width, widthStep) &&
            fitsStep(common[1], range.min_height, range.max_height, heightStep))
            sizes.push_back({common[0], common[1]});
    }
    const bool largestListed = std::any_of(sizes.begin(), sizes.end(), [&range](const Size& size) {
        return size.width == range.max_width && size.height == range.max_height;
    });
    // The maximum size is always offered, even when it is not a common size.
    if (!largestListed)
        sizes.push_back({range.max_width, range.max_height});
    return sizes;
}

StreamCaps V4l2CapabilityReader::intervalsOf(uint32_t fourcc, const Size& size)
{
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = size.width;
    interval.height = size.height;
    // Drivers that cannot list intervals for a size get 30 frames per second at both ends.
    if (control(VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0)
        return StreamCaps{assumedFrameInterval, assumedFrameInterval};
    // Stepwise and continuous ranges give their ends directly.
    if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE)
        return StreamCaps{hundredNanoseconds(interval.stepwise.min), hundredNanoseconds(interval.stepwise.max)};
    StreamCaps caps{hundredNanoseconds(interval.discrete), hundredNanoseconds(interval.discrete)};
    // Entry 0 came from the first call; the remaining entries widen the range.
    for (uint32_t index = 1; index < maxListEntries; ++index) {
        interval.index = index;
        if (control(VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0 || interval.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            break;
        const int64_t value = hundredNanoseconds(interval.discrete);
        caps.minFrameInterval = std::min(caps.minFrameInterval, value);
        caps.maxFrameInterval = std::max(caps.maxFrameInterval, value);
    }
    return caps;
}

int V4l2CapabilityReader::control(unsigned long request, void* argument)
{
    return ioctlRetrying(calls, fd, request, argument);
}
