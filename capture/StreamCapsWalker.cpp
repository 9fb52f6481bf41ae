/*
 * Walks a pin's capabilities in index order and hands each one whose media type fits the Kind to
 * the callback. The stream-config interface, the capability count and the Kind's record size are
 * checked first, and any failure there ends the walk after one log line.
 */
#include "capture/StreamCapsWalker.h"

#include "platform/capture/CaptureResult.h"

StreamCapsWalker::StreamCapsWalker(const Logger& logger, const Kind& kind)
    : logger(logger)
    , kind(kind)
{
}

void StreamCapsWalker::walk(CaptureSource& source, const CapturePin& pin, const Callback& callback) const
{
    if (!source.hasStreamConfig(pin)) {
        logger.info() << "Failed to find an IAMStreamConfig interface";
        return;
    }
    int count = 0;
    int recordSize = 0;
    if (!captureSucceeded(source.capabilityCount(&count, &recordSize))) {
        logger.info() << "Failed to GetNumberOfCapabilities";
        return;
    }
    if (recordSize != kind.recordSize) {
        logger.info() << kind.wrongRecordSizeText;
        return;
    }
    for (int index = 0; index < count; ++index) {
        StreamCaps caps;
        MediaTypeSharedPtr type;
        // A capability that cannot be read, or that comes without a media type, is logged and
        // skipped, and the walk goes on with the next index.
        if (!captureSucceeded(source.streamCaps(index, &caps, &type)) || !type) {
            logger.info() << "Failed to get stream caps";
            continue;
        }
        // The callback only sees usable capabilities. Its first true ends the walk; otherwise
        // every index is tried.
        if (isUsable(*type) && callback(caps, source, type))
            return;
    }
}

bool StreamCapsWalker::isUsable(const MediaType& type) const
{
    // Other media on the same pin are no concern of this walk and pass without a word.
    if (type.majorType != kind.majorType)
        return false;
    if (!kind.isSupportedSubtype(type, logger))
        return false;
    if (type.formatType != kind.formatType) {
        logger.warning() << kind.wrongFormatTypeText << static_cast<int>(type.formatType);
        return false;
    }
    return true;
}
