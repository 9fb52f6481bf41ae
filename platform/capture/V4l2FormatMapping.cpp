/*
 * Maps V4L2 fourcc codes to media subtypes by a linear table search, and turns a fourcc into
 * printable text.
 */
#include "platform/capture/V4l2FormatMapping.h"

#include <linux/videodev2.h>

namespace {

struct FourccSubtype
{
    uint32_t fourcc;
    MediaSubtype subtype;
};

// XBGR32 and BGR32 both map to RGB32. A fourcc not listed gives Unsupported.
const FourccSubtype fourccSubtypes[] = {
    {V4L2_PIX_FMT_YUYV, MediaSubtype::YUY2},    {V4L2_PIX_FMT_YUV420, MediaSubtype::I420},
    {V4L2_PIX_FMT_UYVY, MediaSubtype::UYVY},    {V4L2_PIX_FMT_YVU420, MediaSubtype::YV12},
    {V4L2_PIX_FMT_BGR24, MediaSubtype::RGB24},  {V4L2_PIX_FMT_XBGR32, MediaSubtype::RGB32},
    {V4L2_PIX_FMT_BGR32, MediaSubtype::RGB32},  {V4L2_PIX_FMT_ABGR32, MediaSubtype::ARGB32},
};

} // namespace

MediaSubtype subtypeForFourcc(uint32_t fourcc)
{
    for (const FourccSubtype& entry : fourccSubtypes) {
        if (entry.fourcc == fourcc)
            return entry.subtype;
    }
    return MediaSubtype::Unsupported;
}

const char* fourccText(uint32_t fourcc, char (&text)[5])
{
    for (int i = 0; i < 4; ++i) {
        // Bytes are taken lowest first, the order in which V4L2 packs the four characters. Bytes
        // outside printable ASCII become '?'.
        const char c = static_cast<char>((fourcc >> (8 * i)) & 0xff);
        text[i] = c >= 32 && c < 127 ? c : '?';
    }
    text[4] = '\0';
    return text;
}
