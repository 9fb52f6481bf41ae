#pragma once

// The log lines of a capture manager's event thread; the microphone's say "Audio".
struct CaptureEventTexts
{
    const char* gotEvent;
    const char* deviceLost;
    const char* freeFailed;
    const char* sleepAgain;
    // Written when the loop ends; null for none.
    const char* quit;
};
