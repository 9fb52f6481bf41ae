/*
 * Maps Qt video frame pixel formats to FFmpeg pixel formats with a single switch, and gives
 * AV_PIX_FMT_NONE for any format without a counterpart.
 */
#include "stream/toFFmpegPixelFormat.h"

AVPixelFormat toFFmpegPixelFormat(QVideoFrame::PixelFormat format)
{
    switch (format) {
    // Qt's 32-bit formats are packed words, so on a little-endian machine ARGB32 lies in memory as
    // B, G, R, A, which is FFmpeg's BGRA. RGB32 has an unused top byte and reuses that mapping.
    case QVideoFrame::Format_ARGB32:
    case QVideoFrame::Format_RGB32:
        return AV_PIX_FMT_BGRA;
    case QVideoFrame::Format_RGB24:
        return AV_PIX_FMT_RGB24;
    // The 16-bit packed formats are taken as little-endian words, hence the LE FFmpeg variants.
    case QVideoFrame::Format_RGB565:
        return AV_PIX_FMT_RGB565LE;
    case QVideoFrame::Format_RGB555:
        return AV_PIX_FMT_RGB555LE;
    case QVideoFrame::Format_BGRA32:
    case QVideoFrame::Format_BGR32:
    case QVideoFrame::Format_ABGR32:
        return AV_PIX_FMT_RGBA;
    case QVideoFrame::Format_BGR24:
        return AV_PIX_FMT_BGR24;
    case QVideoFrame::Format_BGR565:
        return AV_PIX_FMT_BGR565LE;
    case QVideoFrame::Format_BGR555:
        return AV_PIX_FMT_BGR555LE;
    case QVideoFrame::Format_YUV420P:
        return AV_PIX_FMT_YUV420P;
    case QVideoFrame::Format_UYVY:
        return AV_PIX_FMT_UYVY422;
    case QVideoFrame::Format_YUYV:
        return AV_PIX_FMT_YUYV422;
    case QVideoFrame::Format_YUV422P:
        return AV_PIX_FMT_YUV422P;
    default:
        return AV_PIX_FMT_NONE;
    }
}
