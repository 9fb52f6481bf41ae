/*
 * The mutex guards both the duplicate descriptor and the tripped flag, so a trip on one thread
 * never interleaves with attach or detach on the owner's thread.
 */
#include "platform/net/SocketAbortSwitch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

SocketAbortSwitch::~SocketAbortSwitch()
{
    closeDuplicate();
}

void SocketAbortSwitch::attach(int socket)
{
    std::lock_guard<std::mutex> lock(mutex);
    closeDuplicate();
    if (socket < 0)
        return;
    // A failed duplication leaves -1, and trip then has nothing to shut down.
    duplicate = fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (tripped && duplicate >= 0)
        shutdown(duplicate, SHUT_RDWR);
}

void SocketAbortSwitch::detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    closeDuplicate();
}

void SocketAbortSwitch::trip()
{
    std::lock_guard<std::mutex> lock(mutex);
    tripped = true;
    if (duplicate >= 0)
        shutdown(duplicate, SHUT_RDWR);
}

bool SocketAbortSwitch::isTripped() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return tripped;
}

// Runs with the mutex held, except when called from the destructor.
void SocketAbortSwitch::closeDuplicate()
{
    if (duplicate >= 0)
        close(duplicate);
    duplicate = -1;
}
