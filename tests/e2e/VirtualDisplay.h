#pragma once

#include <QProcess>
#include <QString>

// An X server of its own for one test: Xvfb on a display number it picks itself (so tests
// running side by side never share a screen), 1024 x 768 in true colour, no network
// listener. Ended when the object goes. Used on the test's thread.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":<number>", empty when Xvfb is missing or did not start.
    QString name() const { return displayName; }

private:
    QProcess server;
    QString displayName;
};
