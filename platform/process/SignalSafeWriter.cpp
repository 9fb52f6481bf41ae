/*
 * Every output method funnels its bytes into bytes, which loops on write until everything is
 * written and sets writeFailed on the first error. Numbers are formatted into stack buffers from
 * the end backwards, so nothing is allocated. fileContents streams a file through a fixed stack
 * chunk.
 */
#include "platform/process/SignalSafeWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

long textLength(const char* value)
{
    long length = 0;
    while (value[length] != '\0')
        ++length;
    return length;
}

} // namespace

SignalSafeWriter::SignalSafeWriter(int fileDescriptor)
    : fileDescriptor(fileDescriptor)
{
}

SignalSafeWriter& SignalSafeWriter::text(const char* value)
{
    if (value)
        bytes(value, textLength(value));
    return *this;
}

SignalSafeWriter& SignalSafeWriter::decimal(long long value)
{
    char digits[24];
    // Digits fill the buffer from its end; 24 bytes hold the 19 digits of the largest magnitude
    // plus a sign. For -305 the loop stores '5', '0', '3', then '-', leaving "-305" in the last
    // four bytes.
    int position = sizeof(digits);
    const bool negative = value < 0;
    // Work in unsigned so that the most negative value does not overflow on negation.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    do {
        digits[--position] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[--position] = '-';
    bytes(digits + position, static_cast<long>(sizeof(digits)) - position);
    return *this;
}

SignalSafeWriter& SignalSafeWriter::hex(std::uintptr_t value)
{
    static const char hexDigits[] = "0123456789abcdef";
    char digits[2 + 2 * sizeof(value)];
    digits[0] = '0';
    digits[1] = 'x';
    // Every nibble is printed, zero-padded; on a 64-bit target 255 becomes 0x00000000000000ff.
    for (unsigned i = 0; i < 2 * sizeof(value); ++i)
        digits[sizeof(digits) - 1 - i] = hexDigits[(value >> (4 * i)) & 0xF];
    bytes(digits, sizeof(digits));
    return *this;
}

SignalSafeWriter& SignalSafeWriter::fileContents(const char* path)
{
    const int source = ::open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        writeFailed = true;
        return *this;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(source, chunk, sizeof(chunk));
        // A read interrupted by a signal is retried; end of file or any other read error ends the
        // copy without setting writeFailed.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes(chunk, count);
    }
    ::close(source);
    return *this;
}

void SignalSafeWriter::bytes(const char* data, long length)
{
    while (length > 0) {
        const ssize_t written = ::write(fileDescriptor, data, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure as well, so the loop cannot spin without
        // progress.
        if (written <= 0) {
            writeFailed = true;
            return;
        }
        data += written;
        length -= written;
    }
}
