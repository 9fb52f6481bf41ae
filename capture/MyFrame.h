#pragma once

#include <QVideoFrame>
#include <QtGlobal>

#include <memory>

// One captured camera picture: a mapped QVideoFrame owning its copy of the device data
// (BGR24 top row first, YUYV or YUV420P, no row padding) and its capture time in
// microseconds on the steady clock. Born on a capture streaming thread, read-only after
// hand-out except for the stream-time rewrite of timestampUs on the main thread.
class MyFrame
{
public:
    MyFrame(std::shared_ptr<QVideoFrame> videoFrame, qint64 timestampUs)
        : videoFrame(std::move(videoFrame))
        , timestampUs(timestampUs)
    {
    }

    std::shared_ptr<QVideoFrame> videoFrame;
    qint64 timestampUs;
};
