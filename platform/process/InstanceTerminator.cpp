/*
 * Implements the terminator child process. run first checks that the command line is exactly the
 * option and one positive process id, then asks SameExecutableProcesses for every other instance
 * apart from that id and itself. It sends each target SIGKILL, prints one line per target, and
 * polls until all of them have ended or ten seconds pass. arguments builds the command line that
 * isRequested and run later read back.
 */
#include "platform/process/InstanceTerminator.h"

#include "platform/process/SameExecutableProcesses.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Bounds the wait for killed processes to disappear, so their devices and files are released
// before the asking instance goes on; the asking instance bounds the whole run separately.
constexpr std::chrono::milliseconds endedWaitLimit{10000};
constexpr std::chrono::milliseconds endedPollInterval{10};

bool parseProcessId(const char* text, pid_t* pid)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Rejects empty text, trailing characters and zero or negative values, so "", "12x" and "0"
    // all fail and a malformed command line ends nothing.
    if (end == text || *end != '\0' || value <= 0)
        return false;
    *pid = static_cast<pid_t>(value);
    return true;
}

bool waitUntilEnded(const std::vector<pid_t>& targets)
{
    const auto deadline = std::chrono::steady_clock::now() + endedWaitLimit;
    for (;;) {
        bool allEnded = true;
        for (pid_t pid : targets)
            allEnded = allEnded && SameExecutableProcesses::hasEnded(pid);
        if (allEnded)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(endedPollInterval);
    }
}

} // namespace

QStringList InstanceTerminator::arguments(qint64 requesterPid)
{
    return {QString::fromLatin1(option), QString::number(requesterPid)};
}

bool InstanceTerminator::isRequested(int argc, char** argv)
{
    return argc >= 2 && std::strcmp(argv[1], option) == 0;
}

int InstanceTerminator::run(int argc, char** argv)
{
    pid_t requester = 0;
    if (argc != 3 || !parseProcessId(argv[2], &requester)) {
        std::fprintf(stderr, "usage: %s %s <pid of the instance to keep>\n", argv[0], option);
        return 2;
    }
    const std::vector<pid_t> targets = SameExecutableProcesses::find({requester});
    for (pid_t pid : targets) {
        if (::kill(pid, SIGKILL) == 0)
            std::printf("ended %d\n", static_cast<int>(pid));
        else
            std::printf("could not end %d: %s\n", static_cast<int>(pid), std::strerror(errno));
    }
    // The output is flushed before the wait, so the asking instance can read the lines even while
    // the wait below is still running.
    std::fflush(stdout);
    return waitUntilEnded(targets) ? 0 : 1;
}
