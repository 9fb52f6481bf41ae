/*
 * Checks the planes of a mapped video frame before they reach the pixel converter. Each plane uses
 * the line size the frame reports, or one derived from the format when the frame reports none. The
 * code then checks that this line size times the plane's row count, counted from the start of
 * plane 0, stays within the mapped bytes.
 */
#include "ui/PreviewPlanes.h"

#include <algorithm>

namespace {

bool isPlanarYuv(QVideoFrame::PixelFormat format)
{
    switch (format) {
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YUV422P:
    case QVideoFrame::Format_YV12:
        return true;
    default:
        return false;
    }
}

int bytesPerPixel(QVideoFrame::PixelFormat format)
{
    switch (format) {
    case QVideoFrame::Format_ARGB32:
    case QVideoFrame::Format_ARGB32_Premultiplied:
    case QVideoFrame::Format_RGB32:
    case QVideoFrame::Format_BGRA32:
    case QVideoFrame::Format_BGRA32_Premultiplied:
    case QVideoFrame::Format_BGR32:
    case QVideoFrame::Format_ABGR32:
        return 4;
    case QVideoFrame::Format_RGB24:
    case QVideoFrame::Format_BGR24:
        return 3;
    case QVideoFrame::Format_RGB565:
    case QVideoFrame::Format_RGB555:
    case QVideoFrame::Format_BGR565:
    case QVideoFrame::Format_BGR555:
        return 2;
    default:
        return 0;
    }
}

} // namespace

int derivedBytesPerLine(QVideoFrame::PixelFormat format, int plane, int width)
{
    if (isPlanarYuv(format))
        return plane == 0 ? width : width / 2;
    if (format == QVideoFrame::Format_UYVY || format == QVideoFrame::Format_YUYV)
        return width + (width / 2) * 2;
    return bytesPerPixel(format) * width;
}

int planeRows(QVideoFrame::PixelFormat format, int plane, int height)
{
    const bool halfHeightChroma =
        format == QVideoFrame::Format_YUV420P || format == QVideoFrame::Format_YV12;
    if (plane > 0 && halfHeightChroma)
        return (height + 1) / 2;
    return height;
}

bool previewPlanes(const QVideoFrame& frame, PreviewPlanes& planes)
{
    // Reset first so unused planes stay null. A failure at a later plane still leaves the earlier
    // ones filled, so only the return value tells success.
    planes = PreviewPlanes();
    if (!frame.isMapped())
        return false;
    const QVideoFrame::PixelFormat format = frame.pixelFormat();
    const int planeCount = std::min(frame.planeCount(), PreviewPlanes::maxPlanes);
    const uint8_t* mappedStart = frame.bits(0);
    const qint64 mappedEnd = frame.mappedBytes();
    if (planeCount < 1 || mappedStart == nullptr)
        return false;
    for (int plane = 0; plane < planeCount; ++plane) {
        const int rowBytes = derivedBytesPerLine(format, plane, frame.width());
        int bytesPerLine = frame.bytesPerLine(plane);
        if (bytesPerLine <= 0)
            bytesPerLine = rowBytes;
        const uint8_t* data = frame.bits(plane);
        if (bytesPerLine <= 0 || bytesPerLine < rowBytes || data == nullptr || data < mappedStart)
            return false;
        // Example: YUV420P 640x480 with line sizes 640, 320 and 320 puts plane 2 at offset 384000
        // and ends it at 384000 + 320 * 240 = 460800, which mappedBytes must reach.
        const qint64 planeEnd = qint64(data - mappedStart)
            + qint64(bytesPerLine) * planeRows(format, plane, frame.height());
        if (planeEnd > mappedEnd)
            return false;
        planes.data[plane] = data;
        planes.bytesPerLine[plane] = bytesPerLine;
    }
    return true;
}
