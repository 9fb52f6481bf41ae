#pragma once

#include <QImage>

#include <memory>

class QVideoFrame;
class VideoConverter;

// Turns captured pictures into 32-bit RGB images for the preview. Keeps one pixel converter
// and reuses it while the picture size and format stay the same; a new configuration
// replaces it. Lives on the GUI thread.
class PreviewImageConverter
{
public:
    enum class Result {
        Converted,
        UnsupportedFormat,   // the picture format has no converter mapping
        ConverterInitFailed, // the converter refused this size or format
        ConversionFailed,    // the planes were unusable or the conversion failed
    };

    PreviewImageConverter();
    ~PreviewImageConverter();

    Result convert(const QVideoFrame& frame, QImage& image);

private:
    bool prepareConverter(int width, int height, int sourceFormat, int targetFormat);

    std::unique_ptr<VideoConverter> converter;
};
