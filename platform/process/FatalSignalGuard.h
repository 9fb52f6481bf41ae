#pragma once

#include "platform/process/CrashDescription.h"

// Catches the fatal signals SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on every thread and
// hands them to one crash handler, then ends the process at once with exit code -1 (255).
// The handler runs inside the signal handler on the faulting thread and must only use
// async-signal-safe calls. Only the first fault is handled; a second thread that faults
// meanwhile waits for the process to end, and a fault inside the handler itself ends the
// process through the signal's default action.
class FatalSignalGuard
{
public:
    using CrashHandler = void (*)(const CrashDescription& crash);

    // Installs the handlers for the whole process; the main thread also gets an alternate
    // signal stack, so that a stack overflow is reported too. Call once, from the main thread.
    static void install(CrashHandler handler);

    // The exit code of a process ended by a fatal fault.
    static constexpr int crashExitCode = -1;
};
