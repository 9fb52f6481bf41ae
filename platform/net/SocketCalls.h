#pragma once

#include <netinet/in.h>

#include <string>

// The few socket operations the RTMP publisher needs beside librtmp, on POSIX sockets. Each
// works on the caller's socket only; any thread, no shared state except startSocketLibrary.

// Prepares the process for socket use: a peer that closes the connection must turn a send
// into an error (EPIPE), not end the process by SIGPIPE. False when that cannot be arranged.
bool startSocketLibrary();

// SO_SNDBUF in bytes as the system reports it; -1 on failure.
int socketSendBufferSize(int socket);
bool setSocketSendBufferSize(int socket, int bytes);
// Bounds how long one send may block (SO_SNDTIMEO); a send that moves nothing for that long
// fails instead of hanging.
bool setSocketSendTimeout(int socket, int milliseconds);

// Bytes received and not yet read (FIONREAD); -1 on failure.
int pendingReceivedBytes(int socket);
// Reads and drops `count` bytes in reads of at most 512 bytes. False when a read returns 0
// (the peer closed) or fails.
bool discardReceivedBytes(int socket, int count);

// Nagle's algorithm on or off (TCP_NODELAY off or on).
bool setNagleEnabled(int socket, bool enabled);

// The socket's pending error (SO_ERROR), cleared by the query; 0 when none or on failure.
int takeSocketError(int socket);

// Watches the socket for up to `timeoutMs`: true when the peer closes the connection (or it
// fails) in that time, false as soon as data arrive or when the time passes quietly. Reads
// nothing.
bool peerClosesWithin(int socket, int timeoutMs);

// True when the host name (or address literal) resolves to an IPv4 address, as librtmp
// needs it; used to tell a failed look-up from other connection failures.
bool hostNameResolves(const std::string& hostName);

// The first IPv4 address of the host name (or address literal) with `port`.
bool resolveIpv4(const std::string& hostName, unsigned short port, sockaddr_in& address);
