/*
 * Grabs the whole root window of an X display as an RGB32 image, converting each pixel through the
 * visual's channel masks. A null image comes back when the display cannot be opened or the grab
 * fails.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Bits of one colour channel in a pixel, given the visual's mask for it.
int channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no bit to find, and the shift loop below would never end.
    if (mask == 0)
        return 0;
    // Shifts the masked bits down to bit 0 and scales them to 0..255: a 0xF800 mask gives shift 11
    // and max 31, so 31 maps to 255 and 16 maps to 131.
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    return int(((pixel & mask) >> shift) * 255UL / max);
}

} // namespace

QImage ScreenGrab::screen(const QString& displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return QImage();
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    QImage result;
    if (XGetWindowAttributes(display, root, &attributes)) {
        XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap);
        if (image) {
            result = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
            for (int y = 0; y < attributes.height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    line[x] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                   channel(pixel, image->blue_mask));
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return result;
}
