#pragma once

#include "platform/capture/CapturePin.h"
#include "platform/capture/CaptureSource.h"

#include <optional>

// Finds the capture pin of a source: the first output pin of the capture category. Its
// warnings go to the log without a component name. Main thread.
class CapturePinFinder
{
public:
    // enumerationFailedText: the warning when the pins cannot be listed.
    static std::optional<CapturePin> find(CaptureSource& source, const char* enumerationFailedText);
};
