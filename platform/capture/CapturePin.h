#pragma once

enum class PinDirection { Input, Output };
enum class PinCategory { Capture, Preview, Other };

// One pin of a capture source as its pin walk reports it. A source whose pin cannot answer
// a question says so through the "readable" flags.
struct CapturePin
{
    int index = 0;
    PinDirection direction = PinDirection::Output;
    bool directionReadable = true;
    bool hasPropertySet = true;
    PinCategory category = PinCategory::Capture;
    bool categoryReadable = true;
};
