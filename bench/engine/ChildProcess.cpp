/*
 * Starts a program through fork and execvp with its standard streams redirected, then reaps it
 * with wait4 to read that child's own resource usage. start must come before wait; the stored pid
 * links the two.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool ChildProcess::start(const std::vector<std::string>& arguments, int stdinFd,
                         const std::string& stdoutPath, const std::string& stderrPath)
{
    // The argument pointers point into `arguments`, which stays alive until execvp copies them in
    // the child.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // In the child, the output files are created or truncated with owner-only permissions, and
        // then the descriptors are moved onto 0, 1 and 2.
        const int input = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
        const int output = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        execvp(argv[0], argv.data());
        // This is reached only if execvp fails; 127 is the usual exit code for a program that
        // could not be run, and _exit skips the parent's atexit handlers and buffers.
        _exit(127);
    }
    return true;
}

ChildProcess::Usage ChildProcess::wait()
{
    Usage usage;
    int status = 0;
    rusage resources {};
    if (pid < 0 || wait4(pid, &status, 0, &resources) != pid)
        return usage;
    // Clearing pid makes a second wait return the default Usage.
    pid = -1;
    usage.exitedNormally = WIFEXITED(status);
    // A child killed by a signal reports exit code -1.
    usage.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Seconds and microseconds are summed separately; a microsecond sum over one million still
    // comes out right after the division.
    usage.cpuSeconds = double(resources.ru_utime.tv_sec + resources.ru_stime.tv_sec)
                       + double(resources.ru_utime.tv_usec + resources.ru_stime.tv_usec) / 1e6;
    // On Linux, ru_maxrss is in kilobytes.
    usage.peakRssKb = resources.ru_maxrss;
    return usage;
}
