#pragma once

// The resolution trial: a freshly listed camera is started at an automatically chosen
// resolution; while it has not delivered a picture, a failing resolution is removed and the
// next one tried, a bounded number of times.

// Resolutions removed at most during one trial before the camera is given up.
inline constexpr int maxResolutionTrialRemovals = 4;

// Whether the failing resolution at currentIndex is to be replaced by the one after it.
bool shouldTryNextResolution(int currentIndex, int itemCount, int removalsSoFar);
