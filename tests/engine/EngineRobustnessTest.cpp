#include "EngineServerTest.h"
#include "EngineSignals.h"
#include "FlvRecording.h"
#include "RealTimeFeeder.h"
#include "SilentTcpServer.h"
#include "TestMedia.h"

#include <QTest>

namespace {

using Error = FFmpegRtmpStreamManager::Error;

constexpr int videoBitrate = 500 * 1024;
constexpr int startStopCycles = 20;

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
