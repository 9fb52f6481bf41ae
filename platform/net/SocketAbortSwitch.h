#pragma once

#include <mutex>

// Lets another thread end a connection that its owner may be blocked in: tripping the switch
// shuts the attached socket down, so a blocked hand-shake, read or send returns at once with
// an error. The switch keeps a duplicate of the socket's descriptor until it is detached, so
// it always reaches the same connection even when the owner's library has closed its own
// descriptor and the number has been reused. Once tripped, the switch stays tripped and a
// socket attached later is shut down at once. Thread-safe.
class SocketAbortSwitch
{
public:
    SocketAbortSwitch() = default;
    ~SocketAbortSwitch();
    SocketAbortSwitch(const SocketAbortSwitch&) = delete;
    SocketAbortSwitch& operator=(const SocketAbortSwitch&) = delete;

    void attach(int socket);
    void detach();
    void trip();
    bool isTripped() const;

private:
    void closeDuplicate();

    mutable std::mutex mutex;
    int duplicate = -1;
    bool tripped = false;
};
