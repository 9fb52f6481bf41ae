/*
 * Opens a loopback listening socket on a port the system picks and reads the chosen port back with
 * getsockname. If any step fails, the socket is closed and listening is set back to -1, which
 * isListening() reports.
 */
#include "SilentTcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections the system completes without anyone accepting them.
constexpr int backlog = 16;

} // namespace

SilentTcpServer::SilentTcpServer()
{
    listening = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listening < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(listening, backlog) != 0
        || ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listening);
        listening = -1;
        return;
    }
    listenPort = ntohs(address.sin_port);
}

SilentTcpServer::~SilentTcpServer()
{
    if (listening >= 0)
        ::close(listening);
}
