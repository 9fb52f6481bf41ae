#pragma once

#include <QString>

// A minimal X11 client for tests that drive real windows under Xvfb: it finds a process's
// top-level window and asks it to close, as a window manager's close button does.
class X11Client
{
public:
    explicit X11Client(const QString& display);
    ~X11Client();

    bool isConnected() const { return display != nullptr; }

    // The top-level window whose _NET_WM_PID is `pid`; 0 when none (yet).
    unsigned long findWindowOfProcess(qint64 pid) const;

    // Sends WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
    bool requestClose(unsigned long window) const;

private:
    struct _XDisplay* display = nullptr;
};
