/*
 * Tests of the audio timestamp clock and of the byte-to-frame assembler. The clock must hand out
 * whole-millisecond stamps that follow the exact running time without piling up rounding,
 * including across reset() and a change of sample rate. The assembler must buffer byte counts of
 * any size into fixed-size frames, pass each whole frame to a handler in arrival order, and stop
 * at the handler's first error.
 */
#include "stream/AudioFrameAssembler.h"
#include "stream/AudioPacketClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AudioPacketClockTest, FramesOf1024SamplesAt48000AreStampedOnTheMillisecondGrid)
{
    AudioPacketClock clock;
    clock.setFrameDuration(1024, 48000);
    // 1024 samples at 48000 Hz last 1024000/48000 ms. That is 21 whole ms with 16000 left over,
    // kept as 16000/48000 of a millisecond.
    EXPECT_EQ(clock.frameDuration().value, 21);
    EXPECT_EQ(clock.frameDuration().fractureValueNum, 16000);
    EXPECT_EQ(clock.frameDuration().fractureValueDenum, 48000);
    // The leftover thirds add a millisecond every third frame: 3 × 21.333 gives 64, 6 × 21.333
    // gives 128.
    const std::vector<int> expected = {0, 21, 42, 64, 85, 106, 128};
    for (int stamp : expected)
        EXPECT_EQ(clock.takeNextStamp(), stamp);
}

TEST(AudioPacketClockTest, NoDriftAfter48000Frames)
{
    AudioPacketClock clock;
    clock.setFrameDuration(1024, 48000);
    for (int64_t frame = 0; frame <= 48000; ++frame) {
        // The exact stamp in integer arithmetic, for example 1024000 ms at frame 48000. Matching
        // it at every step shows the kept remainder never drifts.
        const int64_t exact = frame * 1024 * 1000 / 48000;
        ASSERT_EQ(clock.takeNextStamp(), exact) << frame;
    }
}

TEST(AudioPacketClockTest, ResetStartsAgainAtZero)
{
    AudioPacketClock clock;
    clock.setFrameDuration(1024, 48000);
    clock.takeNextStamp();
    clock.takeNextStamp();
    clock.reset();
    EXPECT_EQ(clock.takeNextStamp(), 0);
    EXPECT_EQ(clock.takeNextStamp(), 21);
}

TEST(AudioPacketClockTest, ChangedSampleRateMidwayKeepsTheWholeMilliseconds)
{
    AudioPacketClock clock;
    clock.setFrameDuration(1024, 48000);
    clock.takeNextStamp();
    clock.takeNextStamp(); // 21, next 42 with a remainder of 32000/48000
    // At 44100 Hz a 1024-sample frame lasts about 23.2 ms, whole part 23. The next stamp is still
    // 42, and the one after it is 65.
    clock.setFrameDuration(1024, 44100);
    EXPECT_EQ(clock.takeNextStamp(), 42);
    EXPECT_EQ(clock.takeNextStamp(), 42 + 23);
}

class AudioFrameAssemblerTest : public ::testing::Test
{
protected:
    AudioFrameAssembler assembler;
    std::vector<std::vector<char>> frames;

    // Feeds bytes to the assembler with a handler that copies each complete frame, frameBytes
    // long, and returns 0 for success.
    int add(const std::vector<char>& bytes)
    {
        return assembler.add(bytes.data(), static_cast<int>(bytes.size()), [this](const char* frame) {
            frames.emplace_back(frame, frame + assembler.frameBytes());
            return 0;
        });
    }
};

TEST_F(AudioFrameAssemblerTest, CallsOf480SamplesBufferUntilA2048ByteFrameIsComplete)
{
    // 960 bytes hold 480 two-byte samples; one frame is 2048 bytes.
    assembler.setFrameBytes(2048);
    std::vector<char> call(960);
    for (int i = 0; i < 960; ++i)
        call[i] = static_cast<char>(i % 251);

    EXPECT_EQ(add(call), 0);
    EXPECT_EQ(assembler.bufferedBytes(), 960);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(add(call), 0);
    EXPECT_EQ(assembler.bufferedBytes(), 1920);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(add(call), 0);
    ASSERT_EQ(frames.size(), 1u);
    // Three calls bring 2880 bytes; one 2048-byte frame is cut, leaving 832.
    EXPECT_EQ(assembler.bufferedBytes(), 832);

    // The frame holds the bytes in the order they came.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(frames[0][i], call[i % 960]) << i;
}

TEST_F(AudioFrameAssemblerTest, OneLargeCallYieldsEveryWholeFrame)
{
    assembler.setFrameBytes(2048);
    // 6244 bytes in one call give three whole frames and 100 bytes left over.
    EXPECT_EQ(add(std::vector<char>(2048 * 3 + 100, 'a')), 0);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(assembler.bufferedBytes(), 100);
}

TEST_F(AudioFrameAssemblerTest, HandlerErrorIsReturnedAtOnceAndTheRestDropped)
{
    assembler.setFrameBytes(2048);
    int calls = 0;
    const std::vector<char> bytes(2048 * 3, 'a');
    const int result = assembler.add(bytes.data(), static_cast<int>(bytes.size()), [&calls](const char*) {
        ++calls;
        // Any value other than 0 counts as an error and is returned as it is.
        return 10054;
    });
    EXPECT_EQ(result, 10054);
    EXPECT_EQ(calls, 1);
    // The bytes of the two remaining frames are dropped, not kept for the next call.
    EXPECT_EQ(assembler.bufferedBytes(), 0);
}

TEST_F(AudioFrameAssemblerTest, WithoutAFrameSizeNothingIsCutOrKept)
{
    // With no frame size ever set, bytes are thrown away instead of buffered.
    EXPECT_EQ(add(std::vector<char>(4000, 'a')), 0);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(assembler.bufferedBytes(), 0);
}

} // namespace
