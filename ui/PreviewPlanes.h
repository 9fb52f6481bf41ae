#pragma once

#include <QVideoFrame>

#include <array>
#include <cstdint>

// The plane pointers and line sizes of a captured picture, in the form the pixel converter
// takes. Unused planes are null with line size 0.
struct PreviewPlanes
{
    static constexpr int maxPlanes = 4;
    std::array<const uint8_t*, maxPlanes> data{};
    std::array<int, maxPlanes> bytesPerLine{};
};

// Line size of a plane derived from the format alone, for frames that report none:
// 4, 3 or 2 bytes per pixel for the packed RGB formats, the width for plane 0 and half of it
// for the other planes of the planar YUV formats, two bytes per pixel pair for packed 4:2:2.
// 0 for formats it does not know.
int derivedBytesPerLine(QVideoFrame::PixelFormat format, int plane, int width);

// Rows of a plane: the chroma planes of the 4:2:0 formats have half the rows, rounded up.
int planeRows(QVideoFrame::PixelFormat format, int plane, int height);

// The planes of a mapped frame. Returns false, leaving nothing usable, when the frame is not
// mapped, has a line size that cannot be known or is shorter than a row, or its planes would
// reach past the mapped bytes (a device that lies about its picture must not make the
// converter read beyond them).
bool previewPlanes(const QVideoFrame& frame, PreviewPlanes& planes);
