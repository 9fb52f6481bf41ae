/*
 * Checks PacketInterleaver, which holds audio and video packages and passes them to a write
 * callback in stamp order. In the expected results, the newest package of each kind stays queued
 * until another of its kind arrives. Among the rest, the lowest stamp leaves first, with audio
 * first on equal stamps. Without audio, video is written at once. Going past 800 queued audio or
 * 200 queued video packages throws, and a failing write makes queue return false.
 */
#include "stream/PacketInterleaver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class PacketInterleaverTest : public ::testing::Test
{
protected:
    PacketInterleaver interleaver;
    std::vector<std::string> written;
    bool writesFail = false;

    // Queues one stamp through the fixture's callback, which records "a" or "v" plus the stamp, or
    // returns false while writesFail is set.
    bool queue(bool isVideo, int timestampMs)
    {
        QueuedPacket packet;
        packet.isVideo = isVideo;
        packet.timestampMs = timestampMs;
        return interleaver.queue(packet, [this](const QueuedPacket& p) {
            if (writesFail)
                return false;
            written.push_back((p.isVideo ? "v" : "a") + std::to_string(p.timestampMs));
            return true;
        });
    }
};

TEST_F(PacketInterleaverTest, ReleasesAudioAndVideoInTimeStampOrder)
{
    interleaver.setHasAudio(true);
    queue(true, 100);
    queue(false, 90);
    // Each kind keeps its newest package, so a90 waits for the next audio package.
    EXPECT_TRUE(written.empty());
    queue(false, 111);
    EXPECT_EQ(written, (std::vector<std::string>{"a90"}));
    queue(true, 133);
    // a111 stays queued as the newest audio package even though v133 is later.
    EXPECT_EQ(written, (std::vector<std::string>{"a90", "v100"}));
    EXPECT_EQ(interleaver.videoQueueSize(), 1);
    EXPECT_EQ(interleaver.audioQueueSize(), 1);
}

TEST_F(PacketInterleaverTest, EqualStampsSendAudioFirst)
{
    interleaver.setHasAudio(true);
    queue(true, 40);
    queue(false, 40);
    queue(false, 80);
    EXPECT_EQ(written, (std::vector<std::string>{"a40"}));
    queue(true, 80);
    // v40 leaves only once v80 arrives; a80 and v80 then both wait as the newest of their kind.
    EXPECT_EQ(written, (std::vector<std::string>{"a40", "v40"}));
}

TEST_F(PacketInterleaverTest, LongRunKeepsStampsNonDecreasing)
{
    interleaver.setHasAudio(true);
    int audioStamp = 0;
    for (int picture = 0; picture < 300; ++picture) {
        queue(true, picture * 33);
        // Sound runs up to 50 ms ahead of each 33 ms picture in 21 ms steps, so the two kinds
        // interleave throughout the run.
        while (audioStamp <= picture * 33 + 50) {
            queue(false, audioStamp);
            audioStamp += 21;
        }
    }
    ASSERT_GT(written.size(), 500u);
    int previous = -1;
    for (const std::string& entry : written) {
        const int stamp = std::stoi(entry.substr(1));
        ASSERT_GE(stamp, previous) << entry;
        previous = stamp;
    }
}

TEST_F(PacketInterleaverTest, WithoutAudioEveryVideoPackageLeavesAtOnce)
{
    interleaver.setHasAudio(false);
    for (int index = 0; index < 5; ++index) {
        queue(true, index * 40);
        EXPECT_EQ(written.size(), static_cast<size_t>(index + 1));
        EXPECT_EQ(interleaver.videoQueueSize(), 0);
    }
}

TEST_F(PacketInterleaverTest, BufferOverflowPast800AudioOr200VideoPackages)
{
    struct Case
    {
        bool heldKindIsVideo;
        int allowed;
    };
    const Case cases[] = {{true, 800}, {false, 200}};
    for (const Case& c : cases) {
        PacketInterleaver fresh;
        fresh.setHasAudio(true);
        auto write = [](const QueuedPacket&) { return true; };
        // One package of the held kind stamped 0 keeps every later one of the other kind.
        fresh.queue({RTMPPackage(), 0, c.heldKindIsVideo}, write);
        const bool growingIsVideo = !c.heldKindIsVideo;
        // Stamps 10 to allowed * 10 all stay queued behind the held stamp 0.
        for (int index = 1; index <= c.allowed; ++index)
            ASSERT_NO_THROW(fresh.queue({RTMPPackage(), index * 10, growingIsVideo}, write)) << index;
        try {
            // One package past the limit throws a std::exception, whose text is checked.
            fresh.queue({RTMPPackage(), (c.allowed + 1) * 10, growingIsVideo}, write);
            FAIL() << "no overflow";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Buffer overflow!");
        }
    }
}

TEST_F(PacketInterleaverTest, SoundWithoutAnyPictureStillOverflows)
{
    interleaver.setHasAudio(true);
    for (int index = 0; index < 800; ++index)
        ASSERT_NO_THROW(queue(false, index * 21));
    // The 801st audio package throws even though no video was ever queued.
    EXPECT_THROW(queue(false, 800 * 21), std::runtime_error);
}

TEST_F(PacketInterleaverTest, WithoutAudioNeverOverflows)
{
    interleaver.setHasAudio(false);
    for (int index = 0; index < 5000; ++index)
        ASSERT_NO_THROW(queue(true, index * 40));
}

TEST_F(PacketInterleaverTest, FailedWriteIsReported)
{
    interleaver.setHasAudio(true);
    queue(true, 0);
    queue(false, 0);
    writesFail = true;
    // a21 frees a0, and the write of a0 fails.
    EXPECT_FALSE(queue(false, 21));
    interleaver.setHasAudio(false);
    // After setHasAudio(false), video is written at once, so the failure shows at once.
    EXPECT_FALSE(queue(true, 40));
}

} // namespace
