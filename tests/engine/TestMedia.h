#pragma once

#include "capture/MyAudioFrame.h"
#include "capture/MyFrame.h"

#include <QVideoFrame>

#include <memory>

// Captured pictures and sound blocks as the capture delivers them, made up for tests.

// Bytes of a picture in the capture's packed layout (BGR24, YUYV or YUV420P).
int capturedPictureBytes(QVideoFrame::PixelFormat format, int width, int height);

// A mapped picture with a pattern that moves with `frameNumber`. `bytes` < 0 means the
// capture's exact size; a smaller value makes the picture of a device that lies.
std::shared_ptr<MyFrame> makeTestPicture(QVideoFrame::PixelFormat format, int width, int height,
                                         qint64 timestampUs, int frameNumber = 0, int bytes = -1);

// A block of signed 16-bit sound: a 440 Hz tone on every channel, continuing from
// `firstSample` (samples per channel since the start).
std::shared_ptr<MyAudioFrame> makeToneBlock(int channels, int sampleRate, int samplesPerChannel,
                                            qint64 firstSample);
