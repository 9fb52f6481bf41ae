/*
 * Translates errno values to Windows Sockets numbers by a linear search of a fixed table.
 */
#include "platform/net/SocketErrorTable.h"

#include <cerrno>

namespace {

struct ErrnoMapping
{
    int errnoValue;
    int windowsSocketsError;
};

// EPIPE and ESHUTDOWN share one number, as do ENOTSOCK and EBADF.
constexpr ErrnoMapping errnoMappings[] = {
    {ECONNREFUSED, 10061}, {ECONNRESET, 10054},   {ECONNABORTED, 10053}, {ETIMEDOUT, 10060},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},  {ENETRESET, 10052},    {ENOTCONN, 10057},
    {EPIPE, 10058},        {ESHUTDOWN, 10058},    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
    {EACCES, 10013},       {EFAULT, 10014},       {ENOTSOCK, 10038},     {EBADF, 10038},
};

} // namespace

int toWindowsSocketsError(int errnoValue)
{
    for (const ErrnoMapping& mapping : errnoMappings) {
        if (mapping.errnoValue == errnoValue)
            return mapping.windowsSocketsError;
    }
    // Unlisted values give 0, and so does 0 itself.
    return 0;
}
