#pragma once

#include "platform/process/CrashDescription.h"

// Writes the crash dump: a text file with the signal, the faulting address, the faulting
// thread's stack trace and the process's memory map (every loaded module with its address
// range). Only async-signal-safe calls, so it may run inside a fatal-signal handler on any
// thread. The file is created anew each time (an older dump is overwritten).
class CrashDumpWriter
{
public:
    enum class Result { Written, CreateFailed, WriteFailed };

    // Loads what the stack trace needs ahead of time, so that no allocation happens at crash
    // time. Call once at start-up, before any fault can happen.
    static void prepare();

    static Result write(const char* path, const CrashDescription& crash);
};
