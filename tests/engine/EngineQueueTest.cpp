/*
 * Checks the engine's queues while its worker, connected to a real server, holds everything in
 * pre-buffering. A second start is refused, queued sound is counted in milliseconds per block, and
 * the 91st waiting picture stops the stream with a single overflow error and clears the queues. A
 * stop ends pre-buffering without an error. Every test begins from the stream that SetUp has seen
 * report started.
 */
#include "EngineServerTest.h"
#include "EngineSignals.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

namespace {

using Error = FFmpegRtmpStreamManager::Error;

// An engine streaming with sound to a real server whose worker is held in its pre-buffering:
// no sound has been pushed, so every pushed picture stays queued.
class EngineQueueTest : public EngineServerTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.startStream(server->url(), "queue", 320, 240, 30,
                                     QVideoFrame::Format_YUYV, 500000, microphoneParams()),
                  std::nullopt);
        ASSERT_TRUE(reported.waitForStarted(connectTimeoutMs)) << "the worker never connected";
    }

    FFmpegRtmpStreamManager engine;
    EngineSignals reported{engine};
};

TEST_F(EngineQueueTest, ASecondStartIsRefusedWithAWarning)
{
    EXPECT_EQ(engine.startStream(server->url(), "other", 320, 240, 30, QVideoFrame::Format_YUYV,
                                 500000, std::nullopt),
              std::optional<Error>(FFmpegRtmpStreamManager::GeneralError));
    EXPECT_EQ(log.count("FFMPEG stream already started"), 1);
    EXPECT_TRUE(reported.errors().isEmpty());
}

TEST_F(EngineQueueTest, EverySoundBlockCountsItsMillisecondsUntilTaken)
{
    // 441 stereo samples at 44100 Hz: 10 ms on each of two channels.
    const auto block = makeToneBlock(2, 44100, 441, 0);
    ASSERT_EQ(block->size, 1764);
    engine.pushAudioFrame(block);
    // The 1764 bytes are 441 samples times two channels times two bytes. Each block adds 19 ms to
    // the count, not the 10 ms it lasts. The count goes 19, then 38, and back to 19 once the first
    // block is taken.
    EXPECT_EQ(engine.audioBufferedMs(), 19);
    engine.pushAudioFrame(makeToneBlock(2, 44100, 441, 441));
    EXPECT_EQ(engine.audioBufferedMs(), 38);
    EXPECT_EQ(engine.takeAudioFrame(), block);
    EXPECT_EQ(engine.audioBufferedMs(), 19);
}

TEST_F(EngineQueueTest, The91stWaitingPictureEndsTheStreamOnceAndEmptiesTheQueues)
{
    engine.pushAudioFrame(makeToneBlock(2, 44100, 441, 0));
    // Ninety pictures, 33333 µs apart (30 per second), fill the queue to its limit and raise no
    // error yet.
    for (int i = 0; i < 90; ++i)
        engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_YUYV, 320, 240, i * 33333, i));
    EXPECT_EQ(engine.videoQueueLength(), 90);
    EXPECT_TRUE(reported.errors().isEmpty());

    engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_YUYV, 320, 240, 90 * 33333, 90));
    EXPECT_EQ(log.count("Video buffer overflow, stopping."), 1);
    // The error reaches the test as a signal, so it is waited for even though the log line is
    // already there.
    ASSERT_TRUE(reported.waitForError(connectTimeoutMs));
    EXPECT_EQ(reported.errors(), QList<Error>{FFmpegRtmpStreamManager::VideoBufferOverflow});
    EXPECT_EQ(engine.videoQueueLength(), 0);
    EXPECT_EQ(engine.audioQueueLength(), 0);
    EXPECT_EQ(engine.audioBufferedMs(), 0);

    // The stopped engine keeps nothing for a later stream and reports nothing more.
    for (int i = 0; i < 100; ++i)
        engine.pushVideoFrame(makeTestPicture(QVideoFrame::Format_YUYV, 320, 240, i, i));
    engine.pushAudioFrame(makeToneBlock(2, 44100, 441, 0));
    // Once stopped, the engine drops every later picture and sound block instead of queueing them.
    EXPECT_EQ(engine.videoQueueLength(), 0);
    EXPECT_EQ(engine.audioQueueLength(), 0);
    EXPECT_TRUE(log.waitFor("Stream ended", connectTimeoutMs));
    EXPECT_EQ(reported.errors().size(), 1);
}

TEST_F(EngineQueueTest, StopEndsThePreBufferingWithoutAnError)
{
    engine.stop();
    ASSERT_TRUE(log.waitFor("Stream ended", connectTimeoutMs));
    // A second stop after the stream has ended must add no error and no further start report.
    engine.stop();
    EXPECT_TRUE(reported.errors().isEmpty());
    EXPECT_EQ(reported.startedCount(), 1);
}

} // namespace
