/*
 * Builds the dump file in a fixed order: header lines from the CrashDescription, then the raw
 * stack trace written straight to the descriptor, then the text of /proc/self/maps. All of it goes
 * through one SignalSafeWriter on one descriptor.
 */
#include "platform/process/CrashDumpWriter.h"

#include "platform/process/SignalSafeWriter.h"

#include <csignal>
#include <cstdint>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Bounds the depth of the stack trace written into the dump.
constexpr int maximumStackFrames = 128;

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    // Signal 0 is the uncaught-exception case; unlisted signals print as other.
    case 0: return "none (uncaught exception)";
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return "other";
}

void writeHeader(SignalSafeWriter& out, const CrashDescription& crash)
{
    // The thread id comes from the gettid system call, giving the faulting thread's own id rather
    // than the process id.
    out.text("VIVidarorez crash dump\n")
        .text("process: ").decimal(::getpid()).text("\n")
        .text("thread: ").decimal(::syscall(SYS_gettid)).text("\n")
        .text("signal: ").decimal(crash.signalNumber).text(" ").text(signalName(crash.signalNumber))
        .text("\n")
        .text("signal code: ").decimal(crash.signalCode).text("\n")
        .text("fault address: ").hex(reinterpret_cast<std::uintptr_t>(crash.faultAddress))
        .text("\n");
    if (crash.detail)
        out.text("detail: ").text(crash.detail).text("\n");
}

void writeStackTrace(SignalSafeWriter& out, int fileDescriptor)
{
    void* frames[maximumStackFrames];
    // The trace includes the frames of the dump writing itself, and deeper stacks are cut at 128
    // frames.
    const int count = ::backtrace(frames, maximumStackFrames);
    out.text("\nstack trace:\n");
    // backtrace_symbols_fd writes straight to the descriptor without allocating.
    ::backtrace_symbols_fd(frames, count, fileDescriptor);
}

} // namespace

void CrashDumpWriter::prepare()
{
    // The first backtrace() call loads the unwinder library, which allocates: do it now.
    void* frames[1];
    ::backtrace(frames, 1);
}

CrashDumpWriter::Result CrashDumpWriter::write(const char* path, const CrashDescription& crash)
{
    // Mode 0600 limits the dump to its owner, and O_TRUNC replaces an older dump.
    const int fileDescriptor = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fileDescriptor < 0)
        return Result::CreateFailed;
    SignalSafeWriter out(fileDescriptor);
    writeHeader(out, crash);
    writeStackTrace(out, fileDescriptor);
    out.text("\nloaded modules (memory map):\n").fileContents("/proc/self/maps");
    // The close result counts too, since a failed close can mean written data was lost.
    const bool closed = ::close(fileDescriptor) == 0;
    return (out.failed() || !closed) ? Result::WriteFailed : Result::Written;
}
