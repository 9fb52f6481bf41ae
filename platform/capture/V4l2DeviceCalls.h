#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The device calls of the V4L2 back-end, the only place it touches the system: the real
// ones go through libv4l2, tests put a fake camera in their place. Failing calls return -1
// (MAP_FAILED for mmap) and set errno, like the system calls. Called on the main thread and
// on one streaming thread per opened camera.
class V4l2DeviceCalls
{
public:
    virtual ~V4l2DeviceCalls() = default;

    // The video device nodes present now, for example "/dev/video0".
    virtual std::vector<std::string> deviceNodes() = 0;
    virtual bool nodeExists(const std::string& path) = 0;
    virtual int open(const std::string& path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void* mmap(size_t length, int protection, int flags, int fd, int64_t offset) = 0;
    virtual int munmap(void* address, size_t length) = 0;
    virtual int poll(int fd, short events, short* returnedEvents, int timeoutMs) = 0;
};

// An ioctl through the calls, repeated while a signal interrupts it.
int ioctlRetrying(V4l2DeviceCalls& calls, int fd, unsigned long request, void* argument);
