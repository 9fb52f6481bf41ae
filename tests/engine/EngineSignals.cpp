/*
 * Counts streamStarted signals and collects streamError values of one engine, delivered queued to
 * this object's thread. The wait methods spin the event loop through QTest::qWaitFor, so those
 * queued calls run while a test waits.
 */
#include "EngineSignals.h"

#include "EngineTestSupport.h"

#include <QTest>

EngineSignals::EngineSignals(FFmpegRtmpStreamManager& engine)
{
    // A queued connection must copy the Error argument, which needs the type registered before
    // connecting.
    registerEngineErrorMetaType();
    connect(&engine, &FFmpegRtmpStreamManager::streamStarted, this,
            &EngineSignals::onStreamStarted, Qt::QueuedConnection);
    connect(&engine, &FFmpegRtmpStreamManager::streamError, this, &EngineSignals::onStreamError,
            Qt::QueuedConnection);
}

void EngineSignals::clear()
{
    started = 0;
    errorList.clear();
}

bool EngineSignals::waitForStarted(int timeoutMs, int count)
{
    return QTest::qWaitFor([&] { return started >= count; }, timeoutMs);
}

bool EngineSignals::waitForError(int timeoutMs, int count)
{
    return QTest::qWaitFor([&] { return errorList.size() >= count; }, timeoutMs);
}

void EngineSignals::onStreamStarted()
{
    ++started;
}

void EngineSignals::onStreamError(FFmpegRtmpStreamManager::Error error)
{
    errorList.append(error);
}
