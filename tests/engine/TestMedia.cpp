/*
 * Builds synthetic capture input: pictures in a packed pixel format filled with a moving byte
 * pattern, and interleaved 16-bit tone blocks. bytesPerLine gives the stride used both for the
 * picture size and for the QVideoFrame. capturedPictureBytes adds the two quarter-size chroma
 * planes for YUV420P.
 */
#include "TestMedia.h"

#include <QSize>

#include <cmath>
#include <cstring>

namespace {

int bytesPerLine(QVideoFrame::PixelFormat format, int width)
{
    switch (format) {
    case QVideoFrame::Format_BGR24:
        return width * 3;
    case QVideoFrame::Format_YUYV:
    case QVideoFrame::Format_UYVY:
        return width * 2;
    // YUV420P and any other format fall here and get one byte per pixel, which is the length of a
    // luma line.
    default:
        return width;
    }
}

} // namespace

int capturedPictureBytes(QVideoFrame::PixelFormat format, int width, int height)
{
    if (format == QVideoFrame::Format_YUV420P)
        return width * height + 2 * (width / 2) * (height / 2);
    return bytesPerLine(format, width) * height;
}

std::shared_ptr<MyFrame> makeTestPicture(QVideoFrame::PixelFormat format, int width, int height,
                                         qint64 timestampUs, int frameNumber, int bytes)
{
    const int size = bytes < 0 ? capturedPictureBytes(format, width, height) : bytes;
    auto picture = std::make_shared<QVideoFrame>(size, QSize(width, height),
                                                 bytesPerLine(format, width), format);
    picture->map(QAbstractVideoBuffer::ReadWrite);
    uchar* data = picture->bits();
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<uchar>((i / 7 + frameNumber * 3) & 0xFF);
    return std::make_shared<MyFrame>(picture, timestampUs);
}

std::shared_ptr<MyAudioFrame> makeToneBlock(int channels, int sampleRate, int samplesPerChannel,
                                            qint64 firstSample)
{
    constexpr double toneHz = 440.0;
    constexpr double amplitude = 8000.0;
    auto block = std::make_shared<MyAudioFrame>();
    // Each sample takes two bytes on each channel: 4410 samples in stereo make 17640 bytes.
    block->size = samplesPerChannel * channels * 2;
    block->data.reset(new char[static_cast<size_t>(block->size)], std::default_delete<char[]>());
    auto* samples = reinterpret_cast<qint16*>(block->data.get());
    for (int i = 0; i < samplesPerChannel; ++i) {
        // The time comes from the absolute sample index, so the tone continues across blocks
        // without a phase jump.
        const double t = static_cast<double>(firstSample + i) / sampleRate;
        const auto value = static_cast<qint16>(amplitude * std::sin(2.0 * M_PI * toneHz * t));
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = value;
    }
    return block;
}
