#pragma once

#include "stream/FFmpegRtmpStreamManager.h"

#include <QList>
#include <QObject>

// Records what an engine reports, received queued on the test's thread as the stream control
// receives it (a spy connected directly would be written by the worker thread).
class EngineSignals : public QObject
{
    Q_OBJECT

public:
    explicit EngineSignals(FFmpegRtmpStreamManager& engine);

    int startedCount() const { return started; }
    const QList<FFmpegRtmpStreamManager::Error>& errors() const { return errorList; }
    void clear();

    // Process events until `count` starts or errors have arrived; false after `timeoutMs`.
    bool waitForStarted(int timeoutMs, int count = 1);
    bool waitForError(int timeoutMs, int count = 1);

private:
    void onStreamStarted();
    void onStreamError(FFmpegRtmpStreamManager::Error error);

    int started = 0;
    QList<FFmpegRtmpStreamManager::Error> errorList;
};
