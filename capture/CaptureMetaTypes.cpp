/*
 * Registers the capture records for queued signals and reads the steady clock.
 */
#include "capture/CaptureMetaTypes.h"

#include <chrono>

void registerVideoFrameMetaType()
{
    // A function-local static runs its initialiser once, even under concurrent calls.
    static const int id = qRegisterMetaType<std::shared_ptr<MyFrame>>("std::shared_ptr<MyFrame>");
    Q_UNUSED(id);
}

void registerAudioFrameMetaType()
{
    static const int id =
        qRegisterMetaType<std::shared_ptr<MyAudioFrame>>("std::shared_ptr<MyAudioFrame>");
    Q_UNUSED(id);
}

void registerVideoErrorMetaType()
{
    static const int id = qRegisterMetaType<Video::Error>("Video::Error");
    Q_UNUSED(id);
}

qint64 steadyClockMicroseconds()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    // Nanoseconds divided by 1000, truncating toward zero.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 1000;
}
