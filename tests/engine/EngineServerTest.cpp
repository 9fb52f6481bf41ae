#include "EngineServerTest.h"

#include <QTest>

namespace {

// Enough for the worker to finish one step (an encode and a send on 127.0.0.1), also in the
// sanitizer builds.
constexpr int stepSettleMs = 500;
constexpr int drainTimeoutMs = 20000;

} // namespace

RtmpTestServer* EngineServerTest::server = nullptr;

void EngineServerTest::SetUpTestSuite()
{
    registerEngineErrorMetaType();
    server = new RtmpTestServer();
    ASSERT_TRUE(server->start()) << server->errorText().toStdString();
}

void EngineServerTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

bool EngineServerTest::stopAndWaitForEnd(FFmpegRtmpStreamManager& engine)
{
    const int ended = log.count("Stream ended");
    engine.stop();
    return log.waitFor("Stream ended", connectTimeoutMs, ended + 1);
}

bool EngineServerTest::waitUntilDrained(FFmpegRtmpStreamManager& engine)
{
    const bool drained = QTest::qWaitFor(
        [&] { return engine.videoQueueLength() == 0 && engine.audioQueueLength() == 0; },
        drainTimeoutMs);
    QTest::qWait(stepSettleMs);
    return drained;
}
