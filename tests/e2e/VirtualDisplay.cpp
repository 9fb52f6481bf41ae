/*
 * Starts Xvfb with "-displayfd 1" so that it writes its own display number to standard output,
 * reads that line within a deadline to build the display name, and at destruction ends the server
 * with terminate, then kill.
 */
#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace {

// Bounds Xvfb's start (it prints its display number once it accepts clients) and its end.
constexpr int startTimeoutMs = 15000;
constexpr int stopTimeoutMs = 5000;

} // namespace

VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        return;
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QDeadlineTimer deadline(startTimeoutMs);
    // Also stops when Xvfb exits, so a failed start leaves the name empty at once instead of
    // waiting out the deadline.
    while (!server.canReadLine() && !deadline.hasExpired() && server.state() != QProcess::NotRunning)
        server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    const QByteArray number = server.readLine().trimmed();
    if (!number.isEmpty())
        displayName = ":" + QString::fromLatin1(number);
}

VirtualDisplay::~VirtualDisplay()
{
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    if (!server.waitForFinished(stopTimeoutMs)) {
        server.kill();
        server.waitForFinished(stopTimeoutMs);
    }
}
