/*
 * True only when a later item exists and removals remain allowed.
 */
#include "ui/ResolutionTrial.h"

bool shouldTryNextResolution(int currentIndex, int itemCount, int removalsSoFar)
{
    return currentIndex >= 0 && currentIndex + 1 < itemCount
        && removalsSoFar < maxResolutionTrialRemovals;
}
