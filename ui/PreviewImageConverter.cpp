/*
 * Converts one mapped video frame into a QImage of the same width and height. The frame's pixel
 * format is mapped to an FFmpeg format, a cached VideoConverter is reused or rebuilt for that
 * format and size, previewPlanes checks the frame's planes, and the converter writes straight into
 * the image's single plane. Each failing step returns its own Result and skips the rest.
 */
#include "ui/PreviewImageConverter.h"

#include "stream/VideoConverter.h"
#include "stream/toFFmpegPixelFormat.h"
#include "ui/PreviewPlanes.h"

#include <QVideoFrame>

PreviewImageConverter::PreviewImageConverter() = default;

PreviewImageConverter::~PreviewImageConverter() = default;

PreviewImageConverter::Result PreviewImageConverter::convert(const QVideoFrame& frame, QImage& image)
{
    const AVPixelFormat sourceFormat = toFFmpegPixelFormat(frame.pixelFormat());
    if (sourceFormat == AV_PIX_FMT_NONE)
        return Result::UnsupportedFormat;
    // BGRA in memory is the layout of QImage::Format_RGB32.
    const AVPixelFormat targetFormat = toFFmpegPixelFormat(QVideoFrame::Format_RGB32);
    const int width = frame.width();
    const int height = frame.height();
    if (!prepareConverter(width, height, sourceFormat, targetFormat))
        return Result::ConverterInitFailed;

    PreviewPlanes source;
    if (!previewPlanes(frame, source))
        return Result::ConversionFailed;
    // The caller's image is replaced before converting, so a ConversionFailed from the conversion
    // step leaves it holding a new picture with unset pixels.
    image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return Result::ConversionFailed;
    uint8_t* const targetData[PreviewPlanes::maxPlanes] = {image.bits(), nullptr, nullptr, nullptr};
    const int targetStride[PreviewPlanes::maxPlanes] = {int(image.bytesPerLine()), 0, 0, 0};
    if (!converter->convert(source.data.data(), source.bytesPerLine.data(), targetData, targetStride))
        return Result::ConversionFailed;
    return Result::Converted;
}

bool PreviewImageConverter::prepareConverter(int width, int height, int sourceFormat, int targetFormat)
{
    // Source and target sizes are equal, so only the pixel layout changes, never the scale.
    if (converter && !converter->hasSameConfig(width, height, sourceFormat, width, height, targetFormat))
        converter.reset();
    if (converter)
        return true;
    // A converter whose set-up failed stays until the next picture replaces it.
    converter = std::make_unique<VideoConverter>();
    return converter->init(width, height, sourceFormat, width, height, targetFormat);
}
