#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Runs a program as a child of the benchmark and reports what it used, as the kernel counts
// it for that one child: CPU time and peak resident memory. Benchmark main thread only.
class ChildProcess
{
public:
    struct Usage
    {
        bool exitedNormally = false;
        int exitCode = -1;
        double cpuSeconds = 0;
        long peakRssKb = 0;
    };

    // Starts `arguments` (the first is the program, looked up in PATH) with its standard
    // input from `stdinFd` (-1: /dev/null) and its output into the given files.
    bool start(const std::vector<std::string>& arguments, int stdinFd, const std::string& stdoutPath,
               const std::string& stderrPath);
    // Waits for the end and collects the child's usage.
    Usage wait();

private:
    pid_t pid = -1;
};
