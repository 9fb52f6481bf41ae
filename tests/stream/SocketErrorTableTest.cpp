/*
 * Checks the thin socket helpers against a real system: the errno to Windows Sockets number table,
 * counting and discarding received bytes on a socket pair, send buffer and Nagle settings on a TCP
 * socket, and broken-pipe behaviour once the socket library is started.
 */
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketErrorTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(SocketErrorTableTest, ErrnoValuesBecomeWindowsSocketsNumbers)
{
    struct Case
    {
        int errnoValue;
        int expected;
    };
    // ESHUTDOWN shares EPIPE's number and EBADF shares ENOTSOCK's; any value not in the table,
    // including 0 and negative ones, must come back as 0.
    const Case cases[] = {
        {ECONNREFUSED, 10061}, {ECONNRESET, 10054},  {ECONNABORTED, 10053}, {ETIMEDOUT, 10060},
        {ENETDOWN, 10050},     {ENETUNREACH, 10051}, {ENETRESET, 10052},    {ENOTCONN, 10057},
        {EPIPE, 10058},        {ESHUTDOWN, 10058},   {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
        {EACCES, 10013},       {EFAULT, 10014},      {ENOTSOCK, 10038},     {EBADF, 10038},
        {0, 0},                {ENOENT, 0},          {EINTR, 0},            {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toWindowsSocketsError(c.errnoValue), c.expected) << c.errnoValue;
    // The name lookup failure code is a fixed constant, checked apart from the table since it has
    // no errno.
    EXPECT_EQ(nameLookupFailedError, 11003);
}

TEST(SocketCallsTest, PendingBytesAreCountedAndDiscarded)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const char data[1300] = {};
    ASSERT_EQ(write(pair[1], data, sizeof(data)), static_cast<ssize_t>(sizeof(data)));
    EXPECT_EQ(pendingReceivedBytes(pair[0]), 1300);
    EXPECT_TRUE(discardReceivedBytes(pair[0], 1300));
    EXPECT_EQ(pendingReceivedBytes(pair[0]), 0);
    close(pair[1]);
    // The peer has gone: a read returns 0, which is a failure to discard.
    EXPECT_FALSE(discardReceivedBytes(pair[0], 1));
    close(pair[0]);
    // An invalid descriptor makes the query fail with -1 rather than report 0 pending bytes.
    EXPECT_EQ(pendingReceivedBytes(-1), -1);
}

TEST(SocketCallsTest, SendBufferCanBeRaised)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    EXPECT_TRUE(setSocketSendBufferSize(socket, 65535));
    // Only "at least" the requested size is required, since the system may grant more than was
    // asked for.
    EXPECT_GE(socketSendBufferSize(socket), 65535);
    EXPECT_TRUE(setNagleEnabled(socket, true));
    EXPECT_EQ(takeSocketError(socket), 0);
    close(socket);
    EXPECT_EQ(socketSendBufferSize(-1), -1);
}

TEST(SocketCallsTest, StartingTheSocketLibraryTurnsPeerCloseIntoAnError)
{
    ASSERT_TRUE(startSocketLibrary());
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[0]);
    // Cleared first so that a stale EPIPE from earlier code cannot satisfy the check below.
    errno = 0;
    // Writing to a socket whose peer is closed normally raises SIGPIPE, which ends the process;
    // getting -1 here shows that startSocketLibrary has kept that signal from killing it.
    EXPECT_EQ(send(pair[1], "x", 1, 0), -1);
    EXPECT_EQ(errno, EPIPE);
    close(pair[1]);
}

} // namespace
