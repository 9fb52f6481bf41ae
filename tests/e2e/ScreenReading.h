#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// What a user reads off a screenshot of the program: the colour of the stream badge, whether
// a preview area shows the synthetic camera's colour bars, whether two pictures of a control
// differ. Pure functions on images; any thread.
namespace ScreenReading {

enum class Badge { None, Green, Orange, Red };

// The badge colour that covers most of `area` (the badge sits in the top-left corner of
// the preview); None when no badge colour covers at least a third of it.
Badge badgeIn(const QImage& screen, const QRect& area);
QString badgeName(Badge badge);

// How many of the six saturated colour bars of the test pattern (yellow, cyan, green,
// magenta, red, blue) appear along the middle row of `preview`.
int colourBarsIn(const QImage& screen, const QRect& preview);

// Share of pixels (0..1) that differ between the same area of two screenshots.
double differenceIn(const QImage& first, const QImage& second, const QRect& area);

} // namespace ScreenReading
