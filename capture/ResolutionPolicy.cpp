/*
 * Filters the sizes a camera offers down to those the user may pick. lowQuality keeps at most one
 * size. normal keeps a band of heights, falls back to smaller heights when the band is empty, and
 * orders the result by pixel count, keeping the camera's order among equal areas.
 */
#include "capture/ResolutionPolicy.h"

#include <algorithm>

namespace {

// The narrowest picture the low-quality mode accepts.
constexpr int lowQualityMinWidth = 320;
// The height range offered in normal mode, and the upper bound of the fallback pass.
constexpr int minNormalHeight = 360;
constexpr int maxNormalHeight = 800;

bool heightAllowed(const QSize& size, bool exoticAllowed)
{
    return exoticAllowed || size.height() % 3 == 0;
}

} // namespace

QList<QSize> ResolutionPolicy::lowQuality(const QList<QSize>& offered)
{
    const QSize* best = nullptr;
    for (const QSize& size : offered) {
        // Strict less-than keeps the first of equal widths. Example: offered 320x240, 640x480 and
        // 320x180 gives 320x240, since 320x180 is not narrower.
        if (size.width() >= lowQualityMinWidth && (!best || size.width() < best->width()))
            best = &size;
    }
    return best ? QList<QSize>{*best} : QList<QSize>{};
}

QList<QSize> ResolutionPolicy::normal(const QList<QSize>& offered, bool exoticAllowed)
{
    QList<QSize> kept;
    for (const QSize& size : offered) {
        if (size.height() >= minNormalHeight && size.height() <= maxNormalHeight && heightAllowed(size, exoticAllowed))
            kept.append(size);
    }
    if (kept.isEmpty()) {
        for (const QSize& size : offered) {
            if (size.height() <= minNormalHeight && heightAllowed(size, exoticAllowed))
                kept.append(size);
        }
    }
    // Pixel counts are multiplied in qint64, so large sizes cannot overflow int.
    std::stable_sort(kept.begin(), kept.end(), [](const QSize& a, const QSize& b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    return kept;
}
