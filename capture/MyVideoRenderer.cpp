/*
 * Turns each camera sample into a MyFrame for frameCallback. DoRenderSample keeps only VideoInfo
 * samples in BGR24, YUYV or YUV420P whose data length matches the size computed from width and
 * height. It copies each into a newly mapped QVideoFrame, reversing row order for BGR24, and
 * stamps it with the steady clock.
 */
#include "capture/MyVideoRenderer.h"

#include "capture/CaptureMetaTypes.h"
#include "capture/VideoFormatMapping.h"
#include "platform/capture/CaptureResult.h"

#include <QDebug>

#include <cstring>

namespace {

// For YUV420P this is the luma row; any other format gives 0, so its expected length is 0 and the
// sample is dropped.
int bytesPerLineOf(QVideoFrame::PixelFormat format, int width)
{
    switch (format) {
    case QVideoFrame::Format_BGR24: return width * 3;
    case QVideoFrame::Format_YUV420P: return width;
    case QVideoFrame::Format_YUYV: return width * 2;
    default: return 0;
    }
}

qint64 expectedLengthOf(QVideoFrame::PixelFormat format, int width, int height, int bytesPerLine)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (format == QVideoFrame::Format_YUV420P)
        return qint64(width) * height + 2 * qint64(width / 2) * (height / 2);
    return qint64(height) * bytesPerLine;
}

// Devices deliver RGB24 bottom row first; the frame holds it top row first.
void copyRowsReversed(uchar* target, const uint8_t* data, long length, int bytesPerLine, int height)
{
    // Starts at the last source row; DoRenderSample has already checked that length equals height
    // * bytesPerLine.
    const uint8_t* sourceRow = data + length - bytesPerLine;
    for (int row = 0; row < height; ++row, sourceRow -= bytesPerLine)
        std::memcpy(target + qint64(row) * bytesPerLine, sourceRow, size_t(bytesPerLine));
}

} // namespace

bool MyVideoRenderer::CheckMediaType(const MediaType&) const
{
    return true;
}

void MyVideoRenderer::DoRenderSample(const MediaSample& sample)
{
    if (MediaTypeSharedPtr changed = sample.changedMediaType()) {
        mediaType = changed;
        qWarning() << "Capture format changed !!!!";
    }
    if (!mediaType || mediaType->formatType != FormatType::VideoInfo)
        return;
    const VideoInfo& info = mediaType->video;
    // A sample whose source rectangle has left differing from right is logged and dropped.
    if (info.source.left != info.source.right) {
        qWarning() << "Stride ??????????????????" << info.source.left - info.source.right;
        qWarning() << "Stride ??????????????????" << info.target.left - info.target.right;
        return;
    }
    const QVideoFrame::PixelFormat pixelFormat = pixelFormatForSubtype(mediaType->subtype);
    if (!isUsablePixelFormat(pixelFormat)) {
        qWarning() << "Unsupported" << pixelFormat;
        return;
    }
    const int width = info.width;
    const int height = info.height;
    const int bytesPerLine = bytesPerLineOf(pixelFormat, width);
    const qint64 expectedLength = expectedLengthOf(pixelFormat, width, height, bytesPerLine);
    const long actualLength = sample.actualDataLength();
    // Requires an exact length, so padded rows or a differing size are dropped: 640x480 BGR24 must
    // be 921600 bytes.
    if (actualLength != expectedLength || expectedLength <= 0) {
        qWarning() << "Data sizes: actual, simple and calculated" << actualLength << sample.size() << expectedLength;
        return;
    }
    const uint8_t* data = nullptr;
    const int result = sample.pointer(&data);
    if (!captureSucceeded(result)) {
        qWarning() << "Failed to get a pointer to camera data" << result;
        return;
    }
    auto videoFrame = std::make_shared<QVideoFrame>(int(actualLength), QSize(width, height), bytesPerLine, pixelFormat);
    // Mapped read-write so bits() can be written.
    videoFrame->map(QAbstractVideoBuffer::ReadWrite);
    if (pixelFormat == QVideoFrame::Format_BGR24)
        copyRowsReversed(videoFrame->bits(), data, actualLength, bytesPerLine, height);
    else
        std::memcpy(videoFrame->bits(), data, size_t(actualLength));
    // The timestamp is taken after the copy, just before hand-out.
    auto frame = std::make_shared<MyFrame>(videoFrame, steadyClockMicroseconds());
    if (frameCallback)
        frameCallback(frame);
}
