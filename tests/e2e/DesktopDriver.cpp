/*
 * Drives an X display from outside the program under test. Each query or input action runs xdotool
 * as a child process pointed at the display, while closing a window is done with a direct Xlib
 * client message. Window lookups parse xdotool's output into id, title and geometry. The wait
 * helpers poll those lookups until a title appears or is gone, or a deadline passes. Clicks add a
 * point in window coordinates to the window's screen position, so they need a geometry read by an
 * earlier lookup.
 */
#include "DesktopDriver.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// One xdotool call: it answers in milliseconds; the bound only guards against a stuck server.
constexpr int xdotoolTimeoutMs = 10000;
constexpr int pollMs = 100;

} // namespace

DesktopDriver::DesktopDriver(const QString& displayName)
    : display(displayName)
{
}

bool DesktopDriver::isUsable() const
{
    return !display.isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

bool DesktopDriver::xdotool(const QStringList& arguments, QString* output) const
{
    // Runs one xdotool command with DISPLAY set to this driver's display and the rest of the
    // environment as is; true only for a normal exit with code 0, and output is filled only when
    // the process finished in time.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    process.setProcessEnvironment(environment);
    process.start("xdotool", arguments);
    if (!process.waitForFinished(xdotoolTimeoutMs)) {
        // A stuck call is killed and reaped so no child outlives the call; its output is not read.
        process.kill();
        process.waitForFinished(xdotoolTimeoutMs);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QList<DesktopDriver::Window> DesktopDriver::windowsOf(qint64 pid) const
{
    QList<Window> windows;
    QString ids;
    // xdotool answers 1 when nothing matches; an empty list is the answer then.
    xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."}, &ids);
    for (const QString& line : ids.split('\n', Qt::SkipEmptyParts)) {
        Window window;
        // toULong yields 0 for a line that is not a number; such lines are skipped, as are windows
        // whose name or geometry cannot be read.
        window.id = line.trimmed().toULong();
        QString shell;
        if (window.id == 0 || !xdotool({"getwindowname", line.trimmed()}, &window.title)
            || !xdotool({"getwindowgeometry", "--shell", line.trimmed()}, &shell)) {
            continue;
        }
        window.title = window.title.trimmed();
        int x = 0, y = 0, width = 0, height = 0;
        // The --shell output is KEY=VALUE lines. Keys other than X, Y, WIDTH and HEIGHT are
        // ignored and a missing key leaves 0, so a line "X=40" sets x to 40.
        for (const QString& pair : shell.split('\n', Qt::SkipEmptyParts)) {
            const QString key = pair.section('=', 0, 0);
            const int value = pair.section('=', 1).toInt();
            if (key == "X")
                x = value;
            else if (key == "Y")
                y = value;
            else if (key == "WIDTH")
                width = value;
            else if (key == "HEIGHT")
                height = value;
        }
        window.geometry = QRect(x, y, width, height);
        windows.append(window);
    }
    return windows;
}

DesktopDriver::Window DesktopDriver::waitForWindow(qint64 pid, const QString& title, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The do-while polls at least once, even with a zero timeout; a window with id 0 is returned
    // when the title never appears.
    do {
        for (const Window& window : windowsOf(pid)) {
            if (window.title == title)
                return window;
        }
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return Window();
}

bool DesktopDriver::waitForWindowGone(qint64 pid, const QString& title, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        // An empty window list, as after the process has ended, counts as gone.
        bool shown = false;
        for (const Window& window : windowsOf(pid))
            shown = shown || window.title == title;
        if (!shown)
            return true;
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return false;
}

bool DesktopDriver::click(const Window& window, QPoint point) const
{
    // Screen coordinates: a window at (100, 50) clicked at (10, 20) moves the pointer to (110,
    // 70).
    return xdotool({"mousemove", QString::number(window.geometry.x() + point.x()),
                    QString::number(window.geometry.y() + point.y()), "click", "1"});
}

bool DesktopDriver::parkPointer() const
{
    return xdotool({"mousemove", "1023", "767"});
}

bool DesktopDriver::pressKey(const QString& key) const
{
    return xdotool({"key", key});
}

bool DesktopDriver::focus(const Window& window) const
{
    // --sync makes xdotool wait until the window has the focus before it returns.
    return xdotool({"windowfocus", "--sync", QString::number(window.id)});
}

bool DesktopDriver::requestClose(const Window& window) const
{
    const QByteArray name = display.toLocal8Bit();
    Display* connection = XOpenDisplay(name.constData());
    if (!connection)
        return false;
    // The ClientMessage a window manager sends: type WM_PROTOCOLS, first datum WM_DELETE_WINDOW,
    // 32-bit format.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window; true says only that
    // the event was sent, not that the program closed the window.
    const bool sent = XSendEvent(connection, window.id, False, NoEventMask, &event) != 0;
    // Flushes so the event leaves the output buffer before the connection is closed.
    XFlush(connection);
    XCloseDisplay(connection);
    return sent;
}
