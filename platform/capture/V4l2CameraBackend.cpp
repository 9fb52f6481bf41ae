/*
 * Lists, describes and opens V4L2 camera nodes through the injected device calls. Each candidate
 * node is opened briefly and asked VIDIOC_QUERYCAP. Only nodes whose own capabilities include
 * video capture and streaming become keys, and the same query supplies the card name for the
 * properties. bindSource opens the node again and hands the descriptor to a V4l2CameraSource.
 */
#include "platform/capture/V4l2CameraBackend.h"

#include "platform/capture/CaptureResult.h"
#include "platform/capture/V4l2CameraSource.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

V4l2CameraBackend::V4l2CameraBackend(std::shared_ptr<V4l2DeviceCalls> calls)
    : calls(std::move(calls))
{
}

std::vector<std::string> V4l2CameraBackend::deviceKeys()
{
    std::vector<std::string> keys;
    // Nodes that fail the query, including ones that cannot be opened, are skipped silently.
    for (const std::string& node : calls->deviceNodes()) {
        std::string card;
        if (captureSucceeded(queryCaptureCard(node, &card)))
            keys.push_back(node);
    }
    return keys;
}

int V4l2CameraBackend::readProperties(const std::string& key, DeviceProperties* properties)
{
    std::string card;
    const int result = queryCaptureCard(key, &card);
    if (!captureSucceeded(result))
        return result;
    properties->description = card;
    properties->friendlyName = card;
    properties->devicePath = key;
    return CaptureOk;
}

int V4l2CameraBackend::bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source)
{
    const int fd = calls->open(key, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return -errno;
    *source = std::make_shared<V4l2CameraSource>(calls, fd, key);
    return CaptureOk;
}

int V4l2CameraBackend::queryCaptureCard(const std::string& path, std::string* card)
{
    const int fd = calls->open(path, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return -errno;
    v4l2_capability capability{};
    const int result = ioctlRetrying(*calls, fd, VIDIOC_QUERYCAP, &capability);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    calls->close(fd);
    if (result < 0)
        return -error;
    // Metadata nodes of the same camera share the driver's capabilities but not the node's.
    const uint32_t nodeCaps =
        capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
    if (!(nodeCaps & V4L2_CAP_VIDEO_CAPTURE) || !(nodeCaps & V4L2_CAP_STREAMING))
        return CaptureUnsupported;
    const char* name = reinterpret_cast<const char*>(capability.card);
    // strnlen bounds the copy when the name fills the whole array without a terminating zero.
    card->assign(name, strnlen(name, sizeof(capability.card)));
    return CaptureOk;
}
