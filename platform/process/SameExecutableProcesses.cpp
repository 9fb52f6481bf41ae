/*
 * find scans the numeric /proc entries and compares each one's executable, by device and inode,
 * with /proc/self/exe, keeping the ones owned by our effective user. hasEnded reads a process's
 * stat line to tell a running process from one that is gone or a zombie. FileIdentity pairs a stat
 * result with a flag, so an entry whose stat failed never matches.
 */
#include "platform/process/SameExecutableProcesses.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    // Stays false when stat fails, for instance for a process that ended during the scan; find
    // then skips that entry.
    bool valid = false;
};

FileIdentity executableIdentity(const std::string& procEntry)
{
    struct stat status {};
    if (::stat((procEntry + "/exe").c_str(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, true};
}

bool ownedByCurrentUser(const std::string& procEntry)
{
    struct stat status {};
    return ::stat(procEntry.c_str(), &status) == 0 && status.st_uid == ::geteuid();
}

bool isProcessId(const char* name)
{
    if (*name == '\0')
        return false;
    for (const char* c = name; *c; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

} // namespace

std::vector<pid_t> SameExecutableProcesses::find(const std::vector<pid_t>& excluded)
{
    std::vector<pid_t> matches;
    const FileIdentity own = executableIdentity("/proc/self");
    // Without our own identity there is nothing to compare against, so the result is empty.
    if (!own.valid)
        return matches;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return matches;
    const pid_t ownPid = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        // Skips entries such as "self" that are not process ids.
        if (!isProcessId(entry->d_name))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
        if (pid == ownPid || std::find(excluded.begin(), excluded.end(), pid) != excluded.end())
            continue;
        const std::string procEntry = std::string("/proc/") + entry->d_name;
        const FileIdentity identity = executableIdentity(procEntry);
        if (identity.valid && identity.device == own.device && identity.inode == own.inode
            && ownedByCurrentUser(procEntry))
            matches.push_back(pid);
    }
    ::closedir(proc);
    return matches;
}

bool SameExecutableProcesses::hasEnded(pid_t pid)
{
    const std::string statPath = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(statPath.c_str(), "r");
    if (!file)
        return true;
    // The state letter follows the command name, which is in parentheses and may hold blanks.
    char line[1024] = {};
    const size_t length = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    const std::string text(line, length);
    const size_t closing = text.rfind(')');
    // For "123 (a b) S 1 ...", closing sits at the ')' and closing + 2 at 'S'. A line too short to
    // reach that letter counts as still running.
    if (closing == std::string::npos || closing + 2 >= text.size())
        return false;
    const char state = text[closing + 2];
    return state == 'Z' || state == 'X';
}
