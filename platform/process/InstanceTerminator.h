#pragma once

#include <QString>
#include <QStringList>

// Ends, forcibly (SIGKILL), every other running process of the same user whose executable is
// the same file as ours. It runs as a short-lived child process of our own executable, started
// with the arguments below, so the instance that asks can bound the whole job in time and is
// itself never a target. The child excludes itself and the asking instance. Everything runs
// on the main thread of the terminator process, before any Qt object exists.
class InstanceTerminator
{
public:
    // The hidden command-line option that turns a start of the executable into the terminator.
    static constexpr const char* option = "--end-other-instances";

    // Arguments for our executable that end every other instance except `requesterPid`.
    static QStringList arguments(qint64 requesterPid);

    // Whether this process was started as the terminator.
    static bool isRequested(int argc, char** argv);

    // Body of the terminator process; returns its exit code: 0 when every target has ended,
    // 1 when some did not end in time, 2 for a malformed command line (nothing is ended).
    static int run(int argc, char** argv);
};
