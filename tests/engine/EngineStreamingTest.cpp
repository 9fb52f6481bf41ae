/*
 * Streams to the suite's RtmpTestServer and reads back what the server recorded with FlvRecording,
 * comparing recorded picture times with the times pushed. The parameterised end-to-end test feeds
 * pictures and sound in real time through RealTimeFeeder, once for each captured format, while the
 * other tests push pictures by hand into a stream without sound. Each test starts a stream,
 * pushes, waits until the engine's queues drain, stops and waits for the end, and only then reads
 * the recording under its stream key. The keys differ between tests, so recordings do not mix.
 */
#include "EngineServerTest.h"
#include "EngineSignals.h"
#include "FlvRecording.h"
#include "RealTimeFeeder.h"
#include "TestMedia.h"

#include <QTest>

#include <cstdlib>
#include <ostream>

namespace {

using Error = FFmpegRtmpStreamManager::Error;

// 500 * 1024 = 512000 bit/s.
constexpr int videoBitrate = 500 * 1024;
// One picture interval at 30 pictures per second, rounded up to whole milliseconds.
constexpr qint64 frameIntervalMs = 34;
// How far the last sound and the last picture that arrived may lie apart.
constexpr qint64 endSyncMs = 100;
// Pictures that may wait in the publisher at the end for sound that never follows: the
// newest picture always, and those after the last sound of the last 100 ms block.
constexpr int heldBackPictures = 5;

struct FormatCase
{
    const char* name;
    QVideoFrame::PixelFormat format;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const FormatCase& formatCase, std::ostream* out)
{
    *out << formatCase.name;
}

class EngineEndToEndTest : public EngineServerTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(EngineEndToEndTest, EveryPictureArrivesInTimeOrderWithTheSoundInSync)
{
    // The key carries the format name, so each parameter records to its own file on the server.
    const QString key = QString("e2e-") + GetParam().name;
    FFmpegRtmpStreamManager engine;
    EngineSignals reported(engine);
    ASSERT_EQ(engine.startStream(server->url(), key, 320, 240, 30, GetParam().format, videoBitrate,
                                 microphoneParams(2)),
              std::nullopt);
    ASSERT_TRUE(reported.waitForStarted(connectTimeoutMs));

    RealTimeFeeder::Plan plan;
    plan.format = GetParam().format;
    plan.durationMs = 3000;
    RealTimeFeeder feeder(engine, plan);
    feeder.start();
    // The feeder pushes 3000 ms of media and gets 20 s beyond that to finish.
    ASSERT_TRUE(feeder.waitUntilDone(plan.durationMs + 20000));
    ASSERT_TRUE(waitUntilDrained(engine));
    ASSERT_TRUE(stopAndWaitForEnd(engine));
    EXPECT_TRUE(reported.errors().isEmpty());
    // No picture may have been dropped for a time stamp going backwards.
    EXPECT_EQ(log.count("TS INCONSISTENCY"), 0);

    ASSERT_TRUE(server->waitForRecording(key, recordingTimeoutMs));
    FlvRecording recording;
    ASSERT_TRUE(recording.read(server->recordedFlvPath(key))) << recording.error().toStdString();
    EXPECT_EQ(recording.width(), 320);
    EXPECT_EQ(recording.height(), 240);

    const QList<qint64> video = recording.videoTimes();
    const QList<qint64> audio = recording.audioTimes();
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(audio.isEmpty());
    QList<qint64> pushedMs;
    // Pushed stamps are in microseconds and recorded tag times in milliseconds; 33333 us becomes
    // 33 ms.
    for (qint64 us : feeder.pushedPictureTimesUs())
        pushedMs.append(us / 1000);
    // A picture at or before the last recorded sound must be present; later ones may still be
    // waiting in the publisher for sound.
    for (qint64 ms : pushedMs) {
        if (ms <= audio.last()) {
            EXPECT_TRUE(video.contains(ms)) << "picture " << ms << " ms is missing";
        }
    }
    // At most 5 pushed pictures may be missing in all.
    EXPECT_GE(video.size(), pushedMs.size() - heldBackPictures);
    for (qint64 ms : video)
        EXPECT_TRUE(pushedMs.contains(ms)) << "picture " << ms << " ms was never pushed";

    // The first sound and the first picture lie within one picture interval (34 ms); the ends may
    // lie up to 100 ms apart.
    EXPECT_LE(std::abs(audio.first() - video.first()), frameIntervalMs);
    EXPECT_LE(std::abs(audio.last() - video.last()), endSyncMs);
    // Tags come in file order, so across sound and video alike each must not be older than the one
    // before it.
    const QList<FlvRecording::Tag>& tags = recording.tags();
    for (int i = 1; i < tags.size(); ++i)
        EXPECT_GE(tags[i].timestampMs, tags[i - 1].timestampMs) << "tag " << i;
}

// Runs the end-to-end test once per captured format, each named after its case.
INSTANTIATE_TEST_SUITE_P(CapturedFormats, EngineEndToEndTest,
                         ::testing::Values(FormatCase{"YUYV", QVideoFrame::Format_YUYV},
                                           FormatCase{"BGR24", QVideoFrame::Format_BGR24},
                                           FormatCase{"I420", QVideoFrame::Format_YUV420P}),
                         [](const auto& info) { return std::string(info.param.name); });

class EngineStreamingTest : public EngineServerTest
{
protected:
    // A stream without sound: every picture is sent as soon as it is encoded.
    void startSilentStream(const QString& key, QVideoFrame::PixelFormat format, int width,
                           int height)
    {
        ASSERT_EQ(engine.startStream(server->url(), key, width, height, 30, format, videoBitrate,
                                     std::nullopt),
                  std::nullopt);
        ASSERT_TRUE(reported.waitForStarted(connectTimeoutMs));
        // Waits for both the queued streamStarted and the worker's start log line, so pushes
        // follow a stream that is fully up.
        ASSERT_TRUE(log.waitFor("Stream started", connectTimeoutMs));
    }

    // Empty when the server made no recording for the key in time, or when reading it found no
    // packets.
    QList<qint64> recordedVideoTimes(const QString& key)
    {
        if (!server->waitForRecording(key, recordingTimeoutMs))
            return {};
        FlvRecording recording;
        recording.read(server->recordedFlvPath(key));
        return recording.videoTimes();
    }

    FFmpegRtmpStreamManager engine;
    // Constructed after engine, as members are built in declaration order and the connections need
    // the engine; destroyed before it.
    EngineSignals reported{engine};
};

TEST_F(EngineStreamingTest, APictureStampedEarlierThanTheLastOneSentIsDropped)
{
    startSilentStream("stamps", QVideoFrame::Format_YUYV, 320, 240);
    // The last picture only releases the one before it from the H.264 encoder, which always
    // holds the newest picture until the next one comes.
    const qint64 stampsUs[] = {0, 33000, 66000, 50000, 99000, 1234567, 1300000};
    // The 50000 us picture follows 66000 and is dropped, logged once with both stamps; 1234567 us
    // is recorded as 1234 ms.
    int number = 0;
    for (qint64 us : stampsUs)
        engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_YUYV, 320, 240, us, number++));
    ASSERT_TRUE(waitUntilDrained(engine));
    ASSERT_TRUE(stopAndWaitForEnd(engine));

    EXPECT_EQ(log.count("TS INCONSISTENCY: prev "), 1);
    const QString line = log.lineWith("TS INCONSISTENCY: prev ");
    EXPECT_TRUE(line.contains(" 66000 ") && line.endsWith(" 50000")) << line.toStdString();
    EXPECT_EQ(recordedVideoTimes("stamps"), (QList<qint64>{0, 33, 66, 99, 1234}));
    EXPECT_TRUE(reported.errors().isEmpty());
}

TEST_F(EngineStreamingTest, PicturesOfANewSizeGetNewEncoderAndBuffers)
{
    startSilentStream("resize", QVideoFrame::Format_YUYV, 320, 240);
    const QSize sizes[] = {{320, 240}, {640, 360}, {160, 120}};
    qint64 us = 0;
    int number = 0;
    for (const QSize& size : sizes) {
        // Stamps step by 33333 us, so the five pictures of each size span 0 to 133332, 166665 to
        // 299997 and 333330 to 466662 us, that is 0 to 133, 166 to 299 and 333 to 466 ms.
        for (int i = 0; i < 5; ++i, us += 33333)
            engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_YUYV, size.width(),
                                                  size.height(), us, number++));
    }
    ASSERT_TRUE(waitUntilDrained(engine));
    ASSERT_TRUE(stopAndWaitForEnd(engine));

    // One change from 320x240 to 640x360 and one from 640x360 to 160x120.
    EXPECT_EQ(log.count("Picture size changed"), 2);
    // Each encoder keeps its newest picture until the next one; the one it holds when the
    // size changes goes with it (133, 299), as does the stream's last picture (466).
    EXPECT_EQ(recordedVideoTimes("resize"),
              (QList<qint64>{0, 33, 66, 99, 166, 199, 233, 266, 333, 366, 399, 433}));
    EXPECT_TRUE(reported.errors().isEmpty());
}

struct BadPicture
{
    const char* name;
    QVideoFrame::PixelFormat streamFormat;
    QVideoFrame::PixelFormat pictureFormat;
    int width;
    int height;
    // < 0: the capture's exact size.
    int bytes;
    Error expected;
    const char* logText;
};

TEST_F(EngineStreamingTest, APictureThatCannotBeCopiedEndsTheStream)
{
    const BadPicture cases[] = {
        {"UYVY camera mode", QVideoFrame::Format_UYVY, QVideoFrame::Format_UYVY, 320, 240, -1,
         FFmpegRtmpStreamManager::VideoFormatError, "fillFrame is not implemented for the format"},
        {"odd width", QVideoFrame::Format_YUYV, QVideoFrame::Format_YUYV, 321, 240, -1,
         FFmpegRtmpStreamManager::VideoFormatError, "Unsupported picture size"},
        {"odd height", QVideoFrame::Format_YUV420P, QVideoFrame::Format_YUV420P, 320, 241, -1,
         FFmpegRtmpStreamManager::VideoFormatError, "Unsupported picture size"},
        {"too few bytes", QVideoFrame::Format_BGR24, QVideoFrame::Format_BGR24, 320, 240,
         320 * 3 * 100, FFmpegRtmpStreamManager::GeneralError, "Picture data too short"},
    };
    for (const BadPicture& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys bad-0 to bad-3 from the case's index, so each stream records apart.
        const QString key = QString("bad-%1").arg(&c - cases);
        // The same engine is started again for each case without stop(), so a stream ended by a
        // bad picture must leave it startable.
        startSilentStream(key, c.streamFormat, 320, 240);
        // UYVY passes startStream but fillFrame cannot copy it; 321 or 241 is odd; 100 rows of
        // BGR24 are fewer than the 240 a 320x240 picture needs.
        engine.pushVideoFrame(
            makeTestPicture(c.pictureFormat, c.width, c.height, 0, 0, c.bytes));
        ASSERT_TRUE(reported.waitForError(connectTimeoutMs));
        EXPECT_EQ(reported.errors(), QList<Error>{c.expected});
        EXPECT_TRUE(log.contains(c.logText));
        // The log keeps earlier cases' lines, so the n-th case waits for the n-th end.
        ASSERT_TRUE(log.waitFor("Stream ended", connectTimeoutMs, int(&c - cases) + 1));
        // Clears this case's errors so the next waitForError counts from zero.
        reported.clear();
    }
    EXPECT_TRUE(log.lineWith("fillFrame is not implemented for the format").endsWith(" 15"));
}

TEST_F(EngineStreamingTest, AStreamWithoutSoundStartsSendingAtOnce)
{
    startSilentStream("no-sound", QVideoFrame::Format_BGR24, 320, 240);
    EXPECT_TRUE(log.lineWith("Starting a stream with buffers: ").endsWith(" 0"));
    engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_BGR24, 320, 240, 0));
    engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_BGR24, 320, 240, 33333));
    engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_BGR24, 320, 240, 66666));
    ASSERT_TRUE(waitUntilDrained(engine));
    ASSERT_TRUE(stopAndWaitForEnd(engine));
    // Of pictures at 0, 33333 and 66666 us only 0 and 33 ms are recorded; the newest stays in the
    // encoder when the stream stops.
    EXPECT_EQ(recordedVideoTimes("no-sound"), (QList<qint64>{0, 33}));
}

} // namespace
