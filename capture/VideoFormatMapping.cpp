/*
 * Maps device subtypes to Qt picture formats and tells which of those the capture accepts. UYVY,
 * YV12, RGB32 and ARGB32 are mapped but still refused by isUsablePixelFormat.
 */
#include "capture/VideoFormatMapping.h"

QVideoFrame::PixelFormat pixelFormatForSubtype(MediaSubtype subtype)
{
    switch (subtype) {
    case MediaSubtype::YUY2: return QVideoFrame::Format_YUYV;
    case MediaSubtype::I420: return QVideoFrame::Format_YUV420P;
    // I420 and IYUV both map to YUV420P.
    case MediaSubtype::IYUV: return QVideoFrame::Format_YUV420P;
    case MediaSubtype::UYVY: return QVideoFrame::Format_UYVY;
    case MediaSubtype::YV12: return QVideoFrame::Format_YV12;
    // RGB24 is reported as BGR24.
    case MediaSubtype::RGB24: return QVideoFrame::Format_BGR24;
    case MediaSubtype::RGB32: return QVideoFrame::Format_RGB32;
    case MediaSubtype::ARGB32: return QVideoFrame::Format_ARGB32;
    default: return QVideoFrame::Format_Invalid;
    }
}

bool isUsablePixelFormat(QVideoFrame::PixelFormat format)
{
    return format == QVideoFrame::Format_YUYV || format == QVideoFrame::Format_YUV420P ||
           format == QVideoFrame::Format_BGR24;
}
