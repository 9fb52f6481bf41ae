#include "EngineServerTest.h"
#include "EngineSignals.h"
#include "FlvRecording.h"
#include "RealTimeFeeder.h"
#include "SilentTcpServer.h"
#include "TestMedia.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

using Error = FFmpegRtmpStreamManager::Error;

constexpr int videoBitrate = 500 * 1024;
constexpr int startStopCycles = 20;

// Destroying the engine must not wait for a server that stopped answering: without the abort
// the worker stays in librtmp's 30 s hand-shake wait or in a send bounded only by its 10 s
// time-out.
constexpr int destroyWithinMs = 3000;

// A YUYV picture of noise: it cannot be coded small, so the connection's buffers fill fast.
std::shared_ptr<MyFrame> makeNoisePicture(int width, int height, qint64 timestampUs)
{
    auto picture = std::make_shared<MyFrame>(
        makeTestPicture(QVideoFrame::Format_YUYV, width, height, timestampUs, 0)->videoFrame,
        timestampUs);
    QRandomGenerator noise(static_cast<quint32>(timestampUs));
    noise.fillRange(reinterpret_cast<quint32*>(picture->videoFrame->bits()),
                    picture->videoFrame->mappedBytes() / 4);
    return picture;
}

qint64 millisecondsToDestroy(std::unique_ptr<FFmpegRtmpStreamManager>& engine)
{
    QElapsedTimer clock;
    clock.start();
    engine.reset();
    return clock.elapsed();
}

class EngineRobustnessTest : public EngineServerTest
{
protected:
    FFmpegRtmpStreamManager engine;
    EngineSignals reported{engine};
};

// Starts that arrive while the worker still winds down the previous stream are taken up in
// turn, and no stream ever sends pictures with another stream's encoder: each recording has
// the picture size of its own stream.
TEST_F(EngineRobustnessTest, TwentyStartStopCyclesInARowEachStreamWithItsOwnEncoder)
{
    const QSize sizes[] = {{320, 240}, {640, 360}};
    for (int cycle = 0; cycle < startStopCycles; ++cycle) {
        const QSize size = sizes[cycle % 2];
        ASSERT_EQ(engine.startStream(server->url(), QString("cycle-%1").arg(cycle), size.width(),
                                     size.height(), 30, QVideoFrame::Format_YUYV, videoBitrate,
                                     microphoneParams(1)),
                  std::nullopt)
            << "cycle " << cycle;
        for (int i = 0; i < 3; ++i) {
            engine.pushAudioFrame(makeToneBlock(1, 44100, 4410, i * 4410));
            engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_YUYV, size.width(),
                                                  size.height(), i * 33333, i));
        }
        if (cycle % 5 == 4)
            QTest::qWait(200);
        engine.stop();
    }

    ASSERT_EQ(engine.startStream(server->url(), "cycle-last", 320, 240, 30,
                                 QVideoFrame::Format_YUYV, videoBitrate, microphoneParams(2)),
              std::nullopt);
    RealTimeFeeder::Plan plan;
    plan.durationMs = 1000;
    // Fed at once: the worker takes this stream up when it has wound down the older ones,
    // and the pictures wait for it in the queue meanwhile.
    RealTimeFeeder feeder(engine, plan);
    feeder.start();
    ASSERT_TRUE(feeder.waitUntilDone(plan.durationMs + 20000));
    ASSERT_TRUE(waitUntilDrained(engine));
    ASSERT_TRUE(stopAndWaitForEnd(engine));
    EXPECT_TRUE(reported.errors().isEmpty());
    EXPECT_EQ(log.countEndingWith("Starting a stream"), log.countEndingWith("Stream ended"));

    ASSERT_TRUE(server->waitForRecording("cycle-last", recordingTimeoutMs));
    FlvRecording last;
    ASSERT_TRUE(last.read(server->recordedFlvPath("cycle-last"))) << last.error().toStdString();
    EXPECT_EQ(last.width(), 320);
    EXPECT_GE(last.videoTimes().size(), 20);
    for (int cycle = 0; cycle < startStopCycles; ++cycle) {
        FlvRecording recording;
        if (recording.read(server->recordedFlvPath(QString("cycle-%1").arg(cycle)))
            && recording.width() > 0) {
            EXPECT_EQ(recording.width(), sizes[cycle % 2].width()) << "cycle " << cycle;
        }
    }
}

TEST_F(EngineRobustnessTest, StopWhileTheServerHangsReturnsAndTheWorkerGivesUpInTime)
{
    SilentTcpServer silent;
    ASSERT_TRUE(silent.isListening());
    ASSERT_EQ(engine.startStream(QString("rtmp://127.0.0.1:%1/live").arg(silent.port()), "hang",
                                 320, 240, 30, QVideoFrame::Format_YUYV, videoBitrate,
                                 microphoneParams()),
              std::nullopt);
    ASSERT_TRUE(log.waitFor("Starting a stream", connectTimeoutMs));
    engine.stop();

    // The next stream is accepted at once and begins when the hanging connect has given up.
    ASSERT_EQ(engine.startStream(server->url(), "after-hang", 320, 240, 30,
                                 QVideoFrame::Format_YUYV, videoBitrate, std::nullopt),
              std::nullopt);
    EXPECT_TRUE(log.waitFor("Stream ended", silentServerGiveUpMs));
    ASSERT_TRUE(reported.waitForStarted(connectTimeoutMs + silentServerGiveUpMs));
    EXPECT_EQ(reported.startedCount(), 1);
    EXPECT_TRUE(reported.errors().isEmpty());
    ASSERT_TRUE(stopAndWaitForEnd(engine));
}

TEST_F(EngineRobustnessTest, DestroyingTheEngineDoesNotWaitForAServerThatHangs)
{
    {
        SCOPED_TRACE("in the connect hand-shake");
        SilentTcpServer silent;
        ASSERT_TRUE(silent.isListening());
        auto hanging = std::make_unique<FFmpegRtmpStreamManager>();
        ASSERT_EQ(hanging->startStream(QString("rtmp://127.0.0.1:%1/live").arg(silent.port()),
                                       "hang", 320, 240, 30, QVideoFrame::Format_YUYV,
                                       videoBitrate, std::nullopt),
                  std::nullopt);
        ASSERT_TRUE(log.waitFor("Starting a stream", connectTimeoutMs));
        QTest::qWait(300);
        EXPECT_LT(millisecondsToDestroy(hanging), destroyWithinMs);
    }
    {
        SCOPED_TRACE("in a send to a server that stopped reading");
        RtmpTestServer frozen;
        ASSERT_TRUE(frozen.start()) << frozen.errorText().toStdString();
        auto blocked = std::make_unique<FFmpegRtmpStreamManager>();
        EngineSignals blockedReported{*blocked};
        ASSERT_EQ(blocked->startStream(frozen.url(), "frozen", 1280, 720, 30,
                                       QVideoFrame::Format_YUYV, 8000 * 1024, std::nullopt),
                  std::nullopt);
        ASSERT_TRUE(blockedReported.waitForStarted(connectTimeoutMs));
        frozen.pause();
        // Pictures keep coming while the worker's send waits for the frozen server; once the
        // socket buffers are full the pictures queue up.
        bool workerBlocked = false;
        QElapsedTimer feeding;
        feeding.start();
        for (int picture = 0; !workerBlocked && feeding.elapsed() < connectTimeoutMs; ++picture) {
            blocked->pushVideoFrame(makeNoisePicture(1280, 720, picture * 33333LL));
            QTest::qWait(33);
            workerBlocked = blocked->videoQueueLength() >= 10;
        }
        ASSERT_TRUE(workerBlocked);
        EXPECT_LT(millisecondsToDestroy(blocked), destroyWithinMs);
        frozen.resume();
    }
}

TEST_F(EngineRobustnessTest, AServerKilledMidStreamIsReportedOnceAsAConnectionError)
{
    RtmpTestServer doomed;
    ASSERT_TRUE(doomed.start()) << doomed.errorText().toStdString();
    ASSERT_EQ(engine.startStream(doomed.url(), "doomed", 320, 240, 30, QVideoFrame::Format_YUYV,
                                 videoBitrate, microphoneParams()),
              std::nullopt);
    ASSERT_TRUE(reported.waitForStarted(connectTimeoutMs));
    RealTimeFeeder::Plan plan;
    plan.durationMs = 4000;
    RealTimeFeeder feeder(engine, plan);
    feeder.start();
    ASSERT_TRUE(log.waitFor("Video sent", connectTimeoutMs));
    doomed.kill();
    ASSERT_TRUE(reported.waitForError(connectTimeoutMs));
    ASSERT_TRUE(feeder.waitUntilDone(plan.durationMs + 20000));
    QTest::qWait(500);
    EXPECT_EQ(reported.errors(), QList<Error>{FFmpegRtmpStreamManager::ConnectionError});
    EXPECT_TRUE(log.waitFor("Stream ended", connectTimeoutMs));
}

} // namespace
