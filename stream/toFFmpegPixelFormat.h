#pragma once

#include <QVideoFrame>

extern "C" {
#include <libavutil/pixfmt.h>
}

// The FFmpeg pixel format of a captured picture format; AV_PIX_FMT_NONE when there is none.
// Pure; any thread.
AVPixelFormat toFFmpegPixelFormat(QVideoFrame::PixelFormat format);
