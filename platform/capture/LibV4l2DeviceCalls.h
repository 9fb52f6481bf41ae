#pragma once

#include "platform/capture/V4l2DeviceCalls.h"

// The real device calls: libv4l2, which also converts formats the camera only offers
// compressed into ones the capture can use. Stateless; any thread.
class LibV4l2DeviceCalls : public V4l2DeviceCalls
{
public:
    std::vector<std::string> deviceNodes() override;
    bool nodeExists(const std::string& path) override;
    int open(const std::string& path, int flags) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    void* mmap(size_t length, int protection, int flags, int fd, int64_t offset) override;
    int munmap(void* address, size_t length) override;
    int poll(int fd, short events, short* returnedEvents, int timeoutMs) override;
};
