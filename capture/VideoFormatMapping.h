#pragma once

#include "platform/capture/MediaSubtype.h"

#include <QVideoFrame>

// The picture format a device subtype is captured as, and whether the capture can use it
// (only YUYV, YUV420P and BGR24 are ever chosen).
QVideoFrame::PixelFormat pixelFormatForSubtype(MediaSubtype subtype);
bool isUsablePixelFormat(QVideoFrame::PixelFormat format);
