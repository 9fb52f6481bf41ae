#pragma once

#include <QProcess>

// Bounds every wait for a program under test; generous for a loaded two-core machine.
inline constexpr int processWaitMs = 20000;

// Waits (bounded) for the process to end; false when it is still running.
inline bool waitForEnd(QProcess* process, int timeoutMs = processWaitMs)
{
    return process->state() == QProcess::NotRunning || process->waitForFinished(timeoutMs);
}
