/*
 * Thin wrappers over POSIX socket calls. Each reports failure as false, -1 or 0, and recv and poll
 * are retried when a signal interrupts them.
 */
#include "platform/net/SocketCalls.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <csignal>

bool startSocketLibrary()
{
    // Ignoring SIGPIPE applies to the whole process, for every socket.
    return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

int socketSendBufferSize(int socket)
{
    int bytes = 0;
    socklen_t length = sizeof(bytes);
    if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, &length) != 0)
        return -1;
    return bytes;
}

bool setSocketSendBufferSize(int socket, int bytes)
{
    return setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)) == 0;
}

bool setSocketSendTimeout(int socket, int milliseconds)
{
    timeval timeout {};
    // For example, 2500 ms becomes 2 s and 500000 µs.
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)) == 0;
}

int pendingReceivedBytes(int socket)
{
    int bytes = 0;
    if (ioctl(socket, FIONREAD, &bytes) != 0)
        return -1;
    return bytes;
}

bool discardReceivedBytes(int socket, int count)
{
    // Small reads keep the stack buffer small; the server sends little once publishing runs.
    constexpr int discardChunkBytes = 512;
    char chunk[discardChunkBytes];
    while (count > 0) {
        // A count of 1300 is read as 512, 512 and 276 bytes. A short read just loops with the
        // remainder.
        const int wanted = count < discardChunkBytes ? count : discardChunkBytes;
        ssize_t received;
        do {
            received = recv(socket, chunk, static_cast<size_t>(wanted), 0);
        } while (received < 0 && errno == EINTR);
        if (received <= 0)
            return false;
        count -= static_cast<int>(received);
    }
    return true;
}

bool setNagleEnabled(int socket, bool enabled)
{
    const int noDelay = enabled ? 0 : 1;
    return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay)) == 0;
}

int takeSocketError(int socket)
{
    int error = 0;
    socklen_t length = sizeof(error);
    // A failed query is reported as no error.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return 0;
    return error;
}

bool peerClosesWithin(int socket, int timeoutMs)
{
    pollfd watched{};
    watched.fd = socket;
    watched.events = POLLIN | POLLRDHUP;
    int ready;
    do {
        // An interrupted poll restarts with the full timeout.
        ready = poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // A failing poll is counted as a closed connection.
    if (ready < 0)
        return true;
    if (ready == 0)
        return false;
    if (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))
        return true;
    char byte;
    // When the socket is readable with no hang-up flag, a peek returning 0 means an orderly close.
    // Waiting data, or a peek that would block, means the peer is still there.
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool hostNameResolves(const std::string& hostName)
{
    sockaddr_in address{};
    return resolveIpv4(hostName, 0, address);
}

bool resolveIpv4(const std::string& hostName, unsigned short port, sockaddr_in& address)
{
    if (hostName.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // Only the first address found is used, and the port is stored in network byte order.
    address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    address.sin_port = htons(port);
    freeaddrinfo(found);
    return true;
}
