#pragma once

#include "platform/process/CrashDescription.h"

// The crash guard: on a fatal fault the process writes "MiniDump.dmp" into the current
// working directory, logs what happened and ends with exit code -1. Runs on the thread that
// faulted, possibly inside a signal handler, so everything here is async-signal-safe.
namespace CrashGuard {

inline constexpr const char* dumpFileName = "MiniDump.dmp";

// Installs the fatal-signal handlers (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT).
void install();

// Logs "Exception!", writes the dump and logs the outcome. `crash` may be null when nothing
// is known about the fault.
void writeMiniDump(const CrashDescription* crash);

// Called for a fatal signal: writes the dump; the signal guard then ends the process.
void unhandledExceptionFilter(const CrashDescription& crash);

} // namespace CrashGuard
