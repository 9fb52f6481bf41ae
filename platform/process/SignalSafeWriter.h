#pragma once

#include <cstdint>

// Writes text and numbers to a file descriptor using only async-signal-safe calls (write,
// open, read, close): no allocation, no locale, no stdio. Used from fatal-signal handlers on
// whichever thread faulted. Remembers whether any write failed.
class SignalSafeWriter
{
public:
    explicit SignalSafeWriter(int fileDescriptor);

    SignalSafeWriter& text(const char* value);
    SignalSafeWriter& decimal(long long value);
    SignalSafeWriter& hex(std::uintptr_t value);
    // Appends a whole file (for example /proc/self/maps) in fixed-size chunks.
    SignalSafeWriter& fileContents(const char* path);

    bool failed() const { return writeFailed; }

private:
    void bytes(const char* data, long length);

    int fileDescriptor;
    bool writeFailed = false;
};
