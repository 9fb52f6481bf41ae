#pragma once

#include <QtGlobal>

// A TCP port on 127.0.0.1 that accepts connections (the system completes them from the
// listen backlog) and never sends a byte: a server that hangs. Closed when the object goes.
// Test thread only.
class SilentTcpServer
{
public:
    SilentTcpServer();
    ~SilentTcpServer();
    SilentTcpServer(const SilentTcpServer&) = delete;
    SilentTcpServer& operator=(const SilentTcpServer&) = delete;

    bool isListening() const { return listening >= 0; }
    quint16 port() const { return listenPort; }

private:
    int listening = -1;
    quint16 listenPort = 0;
};
