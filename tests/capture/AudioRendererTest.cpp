/*
 * Drives MyAudioRenderer directly through DoRenderSample with 16-bit PCM blocks and collects what
 * it hands to frameCallback. The tests check volume scaling, the gaps the renderer keeps between
 * stamps and block durations, and that a format with no sample rate yields no block.
 */
#include "capture/MyAudioRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A renderer fed directly, the way the streaming thread feeds it.
class AudioRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer.mediaType = std::make_shared<MediaType>(makePcmMediaType(1, 44100));
        renderer.frameCallback = [this](std::shared_ptr<MyAudioFrame> block) { blocks.push_back(block); };
    }

    void render(const std::vector<int16_t>& values, int64_t start, int64_t end)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        // The length is in bytes, two per 16-bit value.
        const long length = long(values.size() * 2);
        renderer.DoRenderSample(MediaSample(bytes, length, length, start, end));
    }

    MyAudioRenderer renderer;
    std::vector<std::shared_ptr<MyAudioFrame>> blocks;
};

TEST_F(AudioRendererTest, ScalesEverySampleTowardZero)
{
    struct Case
    {
        int percent;
        int16_t in;
        int16_t out;
    };
    // Scaling truncates toward zero: 50% of -3 is -1.5 and gives -1, and 50% of 32767 is 16383.5
    // and gives 16383.
    const Case cases[] = {{50, -3, -1}, {50, 32767, 16383}, {50, -32768, -16384}, {100, -3, -3},
                          {100, 32767, 32767}, {0, 12345, 0},  {33, 100, 33}};
    for (const Case& c : cases) {
        blocks.clear();
        renderer.setVolume(c.percent / 100.0);
        render({c.in}, 0, 0);
        ASSERT_EQ(blocks.size(), 1u);
        int16_t value;
        std::memcpy(&value, blocks[0]->data.get(), 2);
        EXPECT_EQ(value, c.out) << c.percent << " " << c.in;
    }
}

TEST_F(AudioRendererTest, KeepsTheRunningGapsOfStampsAndDurations)
{
    // 4410 mono samples at 44100 Hz last 100 ms, but the stamps span 1100000 units (110 ms in 100
    // ns units), so the duration gap is 10 ms.
    render(std::vector<int16_t>(4410), 0, 1100000);
    EXPECT_EQ(renderer.durationGapMs, 10);
    EXPECT_EQ(blocks.back()->durationGapUs, 10000);
    render(std::vector<int16_t>(4410), 1100000, 2100000);
    // This block starts 200000 units (20 ms) after the previous one ended, which gives the 20 ms
    // timestamp gap, while the duration gap stays at 10.
    render(std::vector<int16_t>(4410), 2300000, 3300000);
    EXPECT_EQ(renderer.durationGapMs, 10);
    EXPECT_EQ(renderer.timeStampGapMs, 20);
    // The block size is 4410 values of two bytes each.
    EXPECT_EQ(blocks.back()->size, 8820);

    // After the reset, a block whose stamps match its duration shows no gaps.
    renderer.resetStatistics();
    render(std::vector<int16_t>(4410), 0, 1000000);
    EXPECT_EQ(renderer.durationGapMs, 0);
    EXPECT_EQ(renderer.timeStampGapMs, 0);
}

TEST_F(AudioRendererTest, CountsAStereoBlocksDurationPerFrame)
{
    renderer.mediaType = std::make_shared<MediaType>(makePcmMediaType(2, 44100));
    // 8820 values over two channels are 4410 frames, or 100 ms, which matches the stamps, so there
    // is no gap; the block holds 17640 bytes.
    render(std::vector<int16_t>(8820), 0, 1000000);
    EXPECT_EQ(renderer.durationGapMs, 0);
    EXPECT_EQ(blocks.back()->size, 17640);
}

TEST_F(AudioRendererTest, AFormatWithoutASampleRateIsDropped)
{
    MediaType broken = makePcmMediaType(1, 44100);
    broken.wave.samplesPerSec = 0;
    renderer.mediaType = std::make_shared<MediaType>(broken);
    render({1, 2}, 0, 0);
    EXPECT_TRUE(blocks.empty());
}

} // namespace
