#pragma once

#include <QImage>
#include <QString>

// Takes pictures of an X display's whole screen (the root window), as a user would see it.
// Used on the test's thread.
class ScreenGrab
{
public:
    // Null image when the display cannot be opened or read.
    static QImage screen(const QString& displayName);
};
