#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Drives windows on an X display as a user does: finds a process's visible windows, clicks
// at a point of a window, moves the pointer away, asks a window to close (as a window
// manager's close button does). Clicks go through xdotool; every call is bounded in time.
// Used on the test's thread.
class DesktopDriver
{
public:
    struct Window
    {
        unsigned long id = 0;
        QString title;
        QRect geometry; // on the screen
    };

    explicit DesktopDriver(const QString& displayName);

    bool isUsable() const;

    // The visible top-level windows of the process, in the order the server lists them.
    QList<Window> windowsOf(qint64 pid) const;
    // Polls (bounded) until the process shows a window whose title is `title`.
    Window waitForWindow(qint64 pid, const QString& title, int timeoutMs) const;
    // Polls (bounded) until no visible window of the process has the title.
    bool waitForWindowGone(qint64 pid, const QString& title, int timeoutMs) const;

    // A left click at `point`, given in the window's own coordinates.
    bool click(const Window& window, QPoint point) const;
    // Parks the pointer in the screen's bottom-right corner, away from every button, so no
    // hover picture or tooltip changes what the next screenshot shows.
    bool parkPointer() const;
    // A key press and release, e.g. "Return", to the window that has the keyboard focus.
    bool pressKey(const QString& key) const;
    // Gives a window the keyboard focus (there is no window manager to do it on a click).
    bool focus(const Window& window) const;
    // WM_DELETE_WINDOW, what a window manager sends for its close button.
    bool requestClose(const Window& window) const;

private:
    bool xdotool(const QStringList& arguments, QString* output = nullptr) const;

    QString display;
};
