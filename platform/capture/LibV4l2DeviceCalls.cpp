/*
 * Passes each device call to libv4l2 or the system, adding only a listing of video nodes sorted by
 * number and a poll wrapper for one descriptor.
 */
#include "platform/capture/LibV4l2DeviceCalls.h"

#include <libv4l2.h>

#include <algorithm>
#include <glob.h>
#include <poll.h>
#include <unistd.h>

namespace {

// "/dev/video10" sorts after "/dev/video9".
bool byNodeNumber(const std::string& a, const std::string& b)
{
    // Shorter paths sort first, so under the shared prefix fewer digits come first: "/dev/video9"
    // (11 characters) before "/dev/video10" (12); equal lengths compare as strings.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

std::vector<std::string> LibV4l2DeviceCalls::deviceNodes()
{
    std::vector<std::string> nodes;
    glob_t found{};
    // A failed or empty glob yields an empty list; found is zero-initialized so globfree can run
    // on it whatever glob returned.
    if (glob("/dev/video*", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            nodes.emplace_back(found.gl_pathv[i]);
    }
    globfree(&found);
    std::sort(nodes.begin(), nodes.end(), byNodeNumber);
    return nodes;
}

bool LibV4l2DeviceCalls::nodeExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

int LibV4l2DeviceCalls::open(const std::string& path, int flags)
{
    return v4l2_open(path.c_str(), flags);
}

int LibV4l2DeviceCalls::close(int fd)
{
    return v4l2_close(fd);
}

int LibV4l2DeviceCalls::ioctl(int fd, unsigned long request, void* argument)
{
    return v4l2_ioctl(fd, request, argument);
}

void* LibV4l2DeviceCalls::mmap(size_t length, int protection, int flags, int fd, int64_t offset)
{
    // Passes a null address, so the system chooses where the buffer is mapped.
    return v4l2_mmap(nullptr, length, protection, flags, fd, offset);
}

int LibV4l2DeviceCalls::munmap(void* address, size_t length)
{
    return v4l2_munmap(address, length);
}

int LibV4l2DeviceCalls::poll(int fd, short events, short* returnedEvents, int timeoutMs)
{
    pollfd descriptor{fd, events, 0};
    // revents starts at 0, so on a timeout (result 0) or an error (-1) the caller gets 0 in
    // returnedEvents.
    const int result = ::poll(&descriptor, 1, timeoutMs);
    *returnedEvents = descriptor.revents;
    return result;
}
