#pragma once

#include "app/Logger.h"
#include "platform/capture/CapturePin.h"
#include "platform/capture/CaptureSource.h"
#include "platform/capture/MediaType.h"
#include "platform/capture/StreamCaps.h"

#include <functional>

// Walks the stream capabilities of a capture pin for one kind of medium and hands every
// usable one to a callback until it answers true. What tells a camera's walk from a
// microphone's (record size, major type, subtype check, format type and their log texts)
// comes in a Kind; the log lines go out under the owning manager's Logger. Lives on the
// thread of its owning capture manager, the main thread.
class StreamCapsWalker
{
public:
    // True ends the walk.
    using Callback = std::function<bool(const StreamCaps&, CaptureSource&, MediaTypeSharedPtr)>;
    // Whether a capability's subtype can be captured; logs it as supported or unsupported.
    using SubtypeCheck = bool (*)(const MediaType& type, const Logger& logger);

    struct Kind
    {
        int recordSize;
        const char* wrongRecordSizeText;
        MajorType majorType;
        SubtypeCheck isSupportedSubtype;
        FormatType formatType;
        const char* wrongFormatTypeText;
    };

    StreamCapsWalker(const Logger& logger, const Kind& kind);

    void walk(CaptureSource& source, const CapturePin& pin, const Callback& callback) const;

private:
    bool isUsable(const MediaType& type) const;

    const Logger& logger;
    Kind kind;
};
