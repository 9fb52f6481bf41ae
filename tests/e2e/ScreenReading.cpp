#include "ScreenReading.h"

#include <array>
#include <cstdlib>

namespace ScreenReading {

namespace {

// A pixel counts as a badge colour when each channel lies this close to the colour's.
constexpr int badgeTolerance = 40;
// Part of the badge area the winning colour must cover (the rest is its white text).
constexpr double badgeShare = 1.0 / 3.0;
// Channel levels of the test pattern's bars: a lit channel is above, a dark one below.
constexpr int litLevel = 170;
constexpr int darkLevel = 80;
// Pixels a bar must show along the row to count; bars are tens of pixels wide.
constexpr int barPixels = 8;
// Channel difference above which a pixel counts as changed.
constexpr int changeLevel = 24;

bool near(QRgb pixel, int red, int green, int blue)
{
    return std::abs(qRed(pixel) - red) <= badgeTolerance && std::abs(qGreen(pixel) - green) <= badgeTolerance
           && std::abs(qBlue(pixel) - blue) <= badgeTolerance;
}

// 0..5 for the six bars, -1 for anything else (white, grey, black, mixtures).
int barOf(QRgb pixel)
{
    const bool r = qRed(pixel) > litLevel, g = qGreen(pixel) > litLevel, b = qBlue(pixel) > litLevel;
    const bool rDark = qRed(pixel) < darkLevel, gDark = qGreen(pixel) < darkLevel,
               bDark = qBlue(pixel) < darkLevel;
    if (r && g && bDark)
        return 0;
    if (rDark && g && b)
        return 1;
    if (rDark && g && bDark)
        return 2;
    if (r && gDark && b)
        return 3;
    if (r && gDark && bDark)
        return 4;
    if (rDark && gDark && b)
        return 5;
    return -1;
}

} // namespace

Badge badgeIn(const QImage& screen, const QRect& area)
{
    const QRect inside = area.intersected(screen.rect());
    int green = 0, orange = 0, red = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            green += near(pixel, 0, 128, 0);
            orange += near(pixel, 255, 165, 0);
            red += near(pixel, 255, 0, 0);
        }
    }
    const int needed = int(inside.width() * inside.height() * badgeShare);
    if (green >= needed && green >= orange && green >= red)
        return Badge::Green;
    if (orange >= needed && orange >= red)
        return Badge::Orange;
    if (red >= needed)
        return Badge::Red;
    return Badge::None;
}

QString badgeName(Badge badge)
{
    switch (badge) {
    case Badge::Green:
        return "green";
    case Badge::Orange:
        return "orange";
    case Badge::Red:
        return "red";
    case Badge::None:
        break;
    }
    return "none";
}

int colourBarsIn(const QImage& screen, const QRect& preview)
{
    std::array<int, 6> seen{};
    const QRect inside = preview.intersected(screen.rect());
    const int y = inside.center().y();
    for (int x = inside.left(); x <= inside.right(); ++x) {
        const int bar = barOf(screen.pixel(x, y));
        if (bar >= 0)
            ++seen[size_t(bar)];
    }
    int bars = 0;
    for (int count : seen)
        bars += count >= barPixels;
    return bars;
}

double differenceIn(const QImage& first, const QImage& second, const QRect& area)
{
    const QRect inside = area.intersected(first.rect()).intersected(second.rect());
    if (inside.isEmpty())
        return 0.0;
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb a = first.pixel(x, y), b = second.pixel(x, y);
            changed += std::abs(qRed(a) - qRed(b)) > changeLevel || std::abs(qGreen(a) - qGreen(b)) > changeLevel
                       || std::abs(qBlue(a) - qBlue(b)) > changeLevel;
        }
    }
    return double(changed) / double(inside.width() * inside.height());
}

} // namespace ScreenReading
