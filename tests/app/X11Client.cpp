/*
 * Holds one Xlib connection, opened in the constructor and closed in the destructor. When the
 * display cannot be opened, every query returns 0 or false. findWindowOfProcess walks the root
 * window's direct children and returns the first viewable one whose _NET_WM_PID property holds one
 * 32-bit cardinal equal to the pid. requestClose sends that window a WM_PROTOCOLS client message
 * carrying WM_DELETE_WINDOW and flushes it at once.
 */
#include "X11Client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Asks for one 32-bit CARDINAL item. Xlib hands format-32 data to the client as longs, which is
// why the value is read as unsigned long. Data is freed whether or not it matched.
bool windowPid(Display* display, Window window, Atom pidAtom, unsigned long* pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL,
                                          &type, &format, &count, &remaining, &data);
    const bool found = status == Success && type == XA_CARDINAL && format == 32 && count == 1;
    if (found)
        *pid = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return found;
}

} // namespace

X11Client::X11Client(const QString& displayName)
    : display(XOpenDisplay(displayName.toLocal8Bit().constData()))
{
}

X11Client::~X11Client()
{
    if (display)
        XCloseDisplay(display);
}

unsigned long X11Client::findWindowOfProcess(qint64 pid) const
{
    if (!display)
        return 0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only the root window's direct children are scanned, so a window reparented into a frame
    // would not be found.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        unsigned long windowPidValue = 0;
        if (XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable
            && windowPid(display, children[i], pidAtom, &windowPidValue)
            && qint64(windowPidValue) == pid)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

bool X11Client::requestClose(unsigned long window) const
{
    if (!display)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    // Without the flush the request could sit in Xlib's output buffer, and the window would never
    // be asked to close.
    XFlush(display);
    return sent;
}
