#include "platform/process/FatalSignalGuard.h"

#include "platform/process/CrashDumpWriter.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Large enough for the handler's stack trace and dump writing after a stack overflow.
constexpr size_t alternateStackBytes = 256 * 1024;

std::atomic<FatalSignalGuard::CrashHandler> installedHandler{nullptr};
std::atomic<bool> crashInProgress{false};

void onFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    if (crashInProgress.exchange(true)) {
        // Another thread is already writing the dump and will end the process.
        for (;;)
            ::pause();
    }
    CrashDescription crash;
    crash.signalNumber = signalNumber;
    crash.signalCode = info ? info->si_code : 0;
    crash.faultAddress = info ? info->si_addr : nullptr;
    if (const FatalSignalGuard::CrashHandler handler = installedHandler.load())
        handler(crash);
    ::_exit(FatalSignalGuard::crashExitCode);
}

void installAlternateStack()
{
    static char stackMemory[alternateStackBytes];
    stack_t stack {};
    stack.ss_sp = stackMemory;
    stack.ss_size = sizeof(stackMemory);
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);
}

} // namespace

void FatalSignalGuard::install(CrashHandler handler)
{
    installedHandler.store(handler);
    CrashDumpWriter::prepare();
    installAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    // SA_RESETHAND: a fault inside the handler falls back to the default action, never a loop.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : fatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
}
