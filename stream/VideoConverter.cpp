/*
 * Wraps one libswscale context made by init with fast bilinear scaling. The stored sizes and
 * formats let hasSameConfig tell whether a converter can be reused. convert scales a whole
 * picture, from row 0 through the stored source height. Only the destructor frees the context, so
 * a converter keeps its first working configuration for life.
 */
#include "stream/VideoConverter.h"

#include "app/FfmpegLog.h"

extern "C" {
#include <libswscale/swscale.h>
}

VideoConverter::VideoConverter(QObject* parent)
    : QObject(parent)
    , logger("VideoConverter")
{
}

VideoConverter::~VideoConverter()
{
    if (context)
        sws_freeContext(context);
}

bool VideoConverter::init(int srcWidth, int srcHeight, int srcFormat,
                          int dstWidth, int dstHeight, int dstFormat)
{
    // A second init is refused rather than replacing the context.
    if (isInited()) {
        logger.warning() << "The VideoConverter is already inited";
        return false;
    }
    // The fields are stored even if the context fails, but hasSameConfig still reports false
    // because it requires isInited.
    this->srcWidth = srcWidth;
    this->srcHeight = srcHeight;
    this->srcFormat = srcFormat;
    this->dstWidth = dstWidth;
    this->dstHeight = dstHeight;
    this->dstFormat = dstFormat;
    context = sws_getContext(srcWidth, srcHeight, static_cast<AVPixelFormat>(srcFormat),
                             dstWidth, dstHeight, static_cast<AVPixelFormat>(dstFormat),
                             SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!context) {
        logger.critical() << "Failed to alloce an swsContext";
        return false;
    }
    return true;
}

bool VideoConverter::isInited() const
{
    return context != nullptr;
}

bool VideoConverter::hasSameConfig(int srcWidth, int srcHeight, int srcFormat,
                                   int dstWidth, int dstHeight, int dstFormat) const
{
    return isInited() && this->srcWidth == srcWidth && this->srcHeight == srcHeight
        && this->srcFormat == srcFormat && this->dstWidth == dstWidth
        && this->dstHeight == dstHeight && this->dstFormat == dstFormat;
}

bool VideoConverter::convert(const uint8_t* const srcData[], const int srcStride[],
                             uint8_t* const dstData[], const int dstStride[])
{
    if (!isInited()) {
        logger.warning() << "The VideoConverter is not inited";
        return false;
    }
    const int result = sws_scale(context, srcData, srcStride, 0, srcHeight, dstData, dstStride);
    // sws_scale returns the height of the output slice; only a negative value counts as failure.
    if (result < 0) {
        logFfmpegError("sws_scale", result);
        return false;
    }
    return true;
}
