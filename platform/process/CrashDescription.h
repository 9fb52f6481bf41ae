#pragma once

// What is known about a fatal fault when the crash dump is written. A signal number of 0
// means no signal: a C++ exception that nobody caught reached the event delivery.
struct CrashDescription
{
    int signalNumber = 0;
    int signalCode = 0;
    const void* faultAddress = nullptr;
    // Plain text about the fault, for example an exception's message; may be null.
    const char* detail = nullptr;
};
