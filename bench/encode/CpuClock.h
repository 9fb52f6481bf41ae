#pragma once

// CPU seconds (user + system) and wall seconds spent by this process since start().
class CpuClock
{
public:
    void start();
    double cpuSeconds() const;
    double wallSeconds() const;

private:
    static double processCpuSeconds();
    static double monotonicSeconds();

    double cpuAtStart = 0;
    double wallAtStart = 0;
};
