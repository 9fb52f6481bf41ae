#pragma once

#include <QList>
#include <QSize>

// Which of a camera's sizes the user is offered. Pure; any thread.
class ResolutionPolicy
{
public:
    // Low quality: the narrowest size at least 320 wide (the first of equal widths), or none.
    static QList<QSize> lowQuality(const QList<QSize>& offered);
    // Heights 360 to 800 divisible by 3 (any height when exotic sizes are allowed); if none,
    // the heights up to 360 by the same rule; sorted by pixel count.
    static QList<QSize> normal(const QList<QSize>& offered, bool exoticAllowed);
};
