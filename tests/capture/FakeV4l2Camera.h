#pragma once

#include "platform/capture/V4l2DeviceCalls.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// A V4L2 camera in place of the kernel: a capture node "/dev/video0" named "Fake Camera"
// and a metadata node "/dev/video1". It offers YUYV in discrete sizes and intervals, YU12 in
// stepwise ones, BGR24 in continuous ones and MJPEG; YUYV rows are padded to a wider stride.
// The test hands it pictures to deliver and can unplug it. Thread-safe.
class FakeV4l2Camera : public V4l2DeviceCalls
{
public:
    static constexpr int yuyvPadding = 64;

    // Delivers one picture (the whole buffer content, bytesused = its size) at the next poll.
    void deliver(std::vector<uint8_t> picture);
    // Unplugs the camera: the next buffer request fails with ENODEV.
    void unplug();
    // Removes the node without any error from the driver.
    void removeNode();

    int openDescriptors() const;
    int mappedBuffers() const;
    bool isStreaming() const;
    uint32_t currentFourcc() const;
    uint32_t intervalNumerator() const;
    uint32_t intervalDenominator() const;

    std::vector<std::string> deviceNodes() override;
    bool nodeExists(const std::string& path) override;
    int open(const std::string& path, int flags) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    void* mmap(size_t length, int protection, int flags, int fd, int64_t offset) override;
    int munmap(void* address, size_t length) override;
    int poll(int fd, short events, short* returnedEvents, int timeoutMs) override;

private:
    int control(unsigned long request, void* argument);
    int fail(int error);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> descriptors;
    int nextDescriptor = 100;
    std::vector<std::vector<uint8_t>> buffers;
    std::deque<uint32_t> queued;
    std::deque<std::vector<uint8_t>> pictures;
    int mapped = 0;
    bool streaming = false;
    bool unplugged = false;
    bool nodeRemoved = false;
    uint32_t fourcc = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerLine = 0;
    uint32_t numerator = 1;
    uint32_t denominator = 30;
    uint32_t sequence = 0;
};
