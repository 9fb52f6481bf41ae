/*
 * Calls ioctl through the device calls again while it fails with EINTR, and returns the first
 * other result.
 */
#include "platform/capture/V4l2DeviceCalls.h"

#include <cerrno>

int ioctlRetrying(V4l2DeviceCalls& calls, int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = calls.ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}
