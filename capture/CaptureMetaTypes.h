#pragma once

#include "capture/MyAudioFrame.h"
#include "capture/MyFrame.h"
#include "capture/VideoError.h"

#include <QMetaType>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<MyFrame>)
Q_DECLARE_METATYPE(std::shared_ptr<MyAudioFrame>)
Q_DECLARE_METATYPE(Video::Error)

// Registration of the capture records' meta-type names for queued signals. Each runs once,
// however many threads call it at the same moment.
void registerVideoFrameMetaType();
void registerAudioFrameMetaType();
void registerVideoErrorMetaType();

// The steady clock in microseconds, the time base of every capture record.
qint64 steadyClockMicroseconds();
