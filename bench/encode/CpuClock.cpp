/*
 * Measures process CPU time and wall time as differences from the readings taken in start(), which
 * can be called again to restart both.
 */
#include "CpuClock.h"

#include <sys/resource.h>
#include <time.h>

void CpuClock::start()
{
    cpuAtStart = processCpuSeconds();
    wallAtStart = monotonicSeconds();
}

double CpuClock::cpuSeconds() const
{
    return processCpuSeconds() - cpuAtStart;
}

double CpuClock::wallSeconds() const
{
    return monotonicSeconds() - wallAtStart;
}

double CpuClock::processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // CPU time is user time plus system time, each given as a pair of seconds and microseconds.
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double CpuClock::monotonicSeconds()
{
    timespec now{};
    // The monotonic clock is not moved by changes to the system time.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}
