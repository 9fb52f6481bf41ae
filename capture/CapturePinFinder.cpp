/*
 * Looks through a source's pins for the first output pin of the capture category; it returns none
 * when the pins cannot be listed or none fits.
 */
#include "capture/CapturePinFinder.h"

#include "platform/capture/CaptureResult.h"

#include <QDebug>

#include <vector>

std::optional<CapturePin> CapturePinFinder::find(CaptureSource& source, const char* enumerationFailedText)
{
    std::vector<CapturePin> pins;
    const int result = source.enumeratePins(&pins);
    if (!captureSucceeded(result)) {
        qWarning() << enumerationFailedText << result;
        return std::nullopt;
    }
    for (const CapturePin& pin : pins) {
        // Pins whose direction, property set or category cannot be read are skipped with a
        // warning; input pins are skipped silently.
        if (!pin.directionReadable) {
            qWarning() << "Failed to query pin direction";
            continue;
        }
        if (pin.direction != PinDirection::Output)
            continue;
        if (!pin.hasPropertySet) {
            qWarning() << "Failed to get pin a property set";
            continue;
        }
        if (!pin.categoryReadable) {
            qWarning() << "Failed to get a pin category";
            continue;
        }
        if (pin.category == PinCategory::Capture)
            return pin;
    }
    return std::nullopt;
}
