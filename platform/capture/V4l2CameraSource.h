#pragma once

#include "platform/capture/CaptureSource.h"
#include "platform/capture/V4l2Capability.h"
#include "platform/capture/V4l2CaptureLoop.h"
#include "platform/capture/V4l2DeviceCalls.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One opened V4L2 camera: its capabilities, the format set through VIDIOC_S_FMT and
// VIDIOC_S_PARM, and its capture loop. Owns the file descriptor. Configured on the main
// thread.
class V4l2CameraSource : public CaptureSource
{
public:
    V4l2CameraSource(std::shared_ptr<V4l2DeviceCalls> calls, int fd, std::string nodePath);
    ~V4l2CameraSource() override;

    int capabilityCount(int* count, int* recordSize) override;
    int streamCaps(int index, StreamCaps* caps, MediaTypeSharedPtr* type) override;
    int setFormat(const MediaType& type) override;
    int currentFormat(MediaTypeSharedPtr* type) override;
    int startStreaming(SampleRenderer* renderer, CaptureEventQueue* events) override;
    void stopStreaming() override;

private:
    const std::vector<V4l2Capability>& capabilities();
    std::optional<uint32_t> fourccFor(const MediaType& type);
    int applyFrameInterval(int64_t interval);
    int readStreamFormat(V4l2StreamFormat* format);

    std::shared_ptr<V4l2DeviceCalls> calls;
    int fd;
    std::optional<std::vector<V4l2Capability>> capabilityList;
    std::optional<V4l2StreamFormat> chosen;
    V4l2CaptureLoop loop;
};
