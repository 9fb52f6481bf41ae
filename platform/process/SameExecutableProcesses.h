#pragma once

#include <sys/types.h>

#include <vector>

// Finds the running processes of the calling user whose executable is the very file this
// process runs from: /proc/<pid>/exe compared by device and inode, so a copy of the program
// elsewhere, or another program of the same name, never matches. Linux only. Stateless;
// used on the terminator process's main thread.
class SameExecutableProcesses
{
public:
    // Every such process except those listed (and except this process itself).
    static std::vector<pid_t> find(const std::vector<pid_t>& excluded);

    // Whether the process has ended: gone from /proc, or a zombie waiting for its parent.
    static bool hasEnded(pid_t pid);
};
