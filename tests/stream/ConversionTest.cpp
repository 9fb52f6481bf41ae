/*
 * Tests the FFmpeg-based conversion helpers. They cover the mapping from Qt capture pixel formats
 * to FFmpeg ones, VideoConverter's one-time init and a real YUYV-to-I420 conversion, buffer
 * allocation by makeAudioFrame, and AudioResampler's rate and channel conversion over many calls.
 * Failure paths are checked through LogCapture for the expected log message, and the tests that
 * check outputs require them to be left untouched.
 */
#include "tests/support/LogCapture.h"
#include "stream/AudioResampler.h"
#include "stream/VideoConverter.h"
#include "stream/makeAudioFrame.h"
#include "stream/toFFmpegPixelFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace {

TEST(ToFFmpegPixelFormatTest, MapsEveryCaptureFormat)
{
    struct Case
    {
        QVideoFrame::PixelFormat qt;
        AVPixelFormat ffmpeg;
    };
    // Qt names these formats by 32-bit word and FFmpeg by byte order, so in little-endian memory
    // Qt's ARGB32 is FFmpeg's BGRA. Formats with no mapping give AV_PIX_FMT_NONE.
    const Case cases[] = {
        {QVideoFrame::Format_ARGB32, AV_PIX_FMT_BGRA},     {QVideoFrame::Format_RGB32, AV_PIX_FMT_BGRA},
        {QVideoFrame::Format_RGB24, AV_PIX_FMT_RGB24},     {QVideoFrame::Format_RGB565, AV_PIX_FMT_RGB565LE},
        {QVideoFrame::Format_RGB555, AV_PIX_FMT_RGB555LE}, {QVideoFrame::Format_BGRA32, AV_PIX_FMT_RGBA},
        {QVideoFrame::Format_BGR32, AV_PIX_FMT_RGBA},      {QVideoFrame::Format_ABGR32, AV_PIX_FMT_RGBA},
        {QVideoFrame::Format_BGR24, AV_PIX_FMT_BGR24},     {QVideoFrame::Format_BGR565, AV_PIX_FMT_BGR565LE},
        {QVideoFrame::Format_BGR555, AV_PIX_FMT_BGR555LE}, {QVideoFrame::Format_YUV420P, AV_PIX_FMT_YUV420P},
        {QVideoFrame::Format_UYVY, AV_PIX_FMT_UYVY422},    {QVideoFrame::Format_YUYV, AV_PIX_FMT_YUYV422},
        {QVideoFrame::Format_YUV422P, AV_PIX_FMT_YUV422P}, {QVideoFrame::Format_Jpeg, AV_PIX_FMT_NONE},
        {QVideoFrame::Format_Invalid, AV_PIX_FMT_NONE},    {QVideoFrame::Format_NV12, AV_PIX_FMT_NONE},
        {QVideoFrame::Format_YV12, AV_PIX_FMT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toFFmpegPixelFormat(c.qt), c.ffmpeg) << c.qt;
}

TEST(VideoConverterTest, SecondInitIsRefusedAndTheFirstConfigurationStays)
{
    LogCapture log;
    VideoConverter converter;
    // A new converter matches no configuration, not even one made entirely of -1.
    EXPECT_FALSE(converter.hasSameConfig(-1, -1, -1, -1, -1, -1));
    ASSERT_TRUE(converter.init(4, 2, AV_PIX_FMT_YUYV422, 4, 2, AV_PIX_FMT_YUV420P));
    EXPECT_TRUE(converter.isInited());
    // A second init is refused even with other sizes and formats; the converter is not
    // reconfigured.
    EXPECT_FALSE(converter.init(8, 4, AV_PIX_FMT_BGR24, 8, 4, AV_PIX_FMT_YUV420P));
    EXPECT_TRUE(log.contains("The VideoConverter is already inited"));
    EXPECT_TRUE(converter.hasSameConfig(4, 2, AV_PIX_FMT_YUYV422, 4, 2, AV_PIX_FMT_YUV420P));
    EXPECT_FALSE(converter.hasSameConfig(8, 4, AV_PIX_FMT_BGR24, 8, 4, AV_PIX_FMT_YUV420P));
}

TEST(VideoConverterTest, ConvertWithoutInitLeavesTheDestinationUntouched)
{
    LogCapture log;
    VideoConverter converter;
    // The destination is filled with 0x5A so any write by convert would show up.
    uint8_t source[16] = {};
    std::vector<uint8_t> destination(12, 0x5A);
    // Planes for a 4x2 I420 picture: 8 luma bytes, then 2 bytes of U and 2 of V, with strides 4, 2
    // and 2.
    const uint8_t* srcData[4] = {source, nullptr, nullptr, nullptr};
    const int srcStride[4] = {8, 0, 0, 0};
    uint8_t* dstData[4] = {destination.data(), destination.data() + 8, destination.data() + 10, nullptr};
    const int dstStride[4] = {4, 2, 2, 0};
    EXPECT_FALSE(converter.convert(srcData, srcStride, dstData, dstStride));
    EXPECT_TRUE(log.contains("The VideoConverter is not inited"));
    EXPECT_EQ(destination, std::vector<uint8_t>(12, 0x5A));
}

TEST(VideoConverterTest, FailedInitStaysNotInited)
{
    LogCapture log;
    VideoConverter converter;
    // Zero width and height make creating the scaling context fail.
    EXPECT_FALSE(converter.init(0, 0, AV_PIX_FMT_YUYV422, 0, 0, AV_PIX_FMT_YUV420P));
    EXPECT_FALSE(converter.isInited());
    EXPECT_TRUE(log.contains("Failed to alloce an swsContext"));
}

TEST(VideoConverterTest, YuyvPictureBecomesI420WithTheSameColours)
{
    // A 4x2 YUYV picture: every pixel pair Y0 U Y1 V.
    const uint8_t yuyv[16] = {10, 100, 20, 200, 30, 100, 40, 200, 50, 100, 60, 200, 70, 100, 80, 200};
    // 4x2 in I420 needs 8 luma bytes plus a 2x1 plane each for U and V.
    std::vector<uint8_t> i420(8 + 2 + 2, 0);
    VideoConverter converter;
    ASSERT_TRUE(converter.init(4, 2, AV_PIX_FMT_YUYV422, 4, 2, AV_PIX_FMT_YUV420P));
    const uint8_t* srcData[4] = {yuyv, nullptr, nullptr, nullptr};
    const int srcStride[4] = {8, 0, 0, 0};
    uint8_t* dstData[4] = {i420.data(), i420.data() + 8, i420.data() + 10, nullptr};
    const int dstStride[4] = {4, 2, 2, 0};
    ASSERT_TRUE(converter.convert(srcData, srcStride, dstData, dstStride));
    const std::vector<uint8_t> luma(i420.begin(), i420.begin() + 8);
    // Luma passes through unchanged because YUYV already stores one Y value per pixel.
    EXPECT_EQ(luma, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80}));
    // Both rows carry U=100 and V=200, so the chroma planes may differ from these values only by
    // the scaler's rounding, hence the tolerance of 2.
    for (int i = 8; i < 10; ++i)
        EXPECT_NEAR(i420[i], 100, 2);
    for (int i = 10; i < 12; ++i)
        EXPECT_NEAR(i420[i], 200, 2);
}

TEST(MakeAudioFrameTest, ZeroSamplesGiveAFrameWithoutBuffer)
{
    // With zero samples no buffer is allocated, yet format, rate and layout are still set on the
    // frame.
    AVFrame* frame = makeAudioFrame(AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_MONO, 48000, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->data[0], nullptr);
    EXPECT_EQ(frame->sample_rate, 48000);
    EXPECT_EQ(frame->format, AV_SAMPLE_FMT_S16);
    EXPECT_EQ(frame->ch_layout.nb_channels, 1);
    av_frame_free(&frame);
}

TEST(MakeAudioFrameTest, SamplesGiveABufferLargeEnough)
{
    AVFrame* frame = makeAudioFrame(AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_STEREO, 44100, 441);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->data[0], nullptr);
    EXPECT_EQ(frame->nb_samples, 441);
    // 441 stereo 16-bit samples need 441 × 2 channels × 2 bytes = 1764 bytes; linesize may be
    // larger for alignment.
    EXPECT_GE(frame->linesize[0], 441 * 2 * 2);
    av_frame_free(&frame);
}

TEST(AudioResamplerTest, Stereo44100To48000MonoMatchesTheRatesOverManyCalls)
{
    AudioResampler resampler;
    // Two channels at 44100 Hz become one channel at 48000 Hz, signed 16-bit on both sides.
    ASSERT_TRUE(resampler.init(2, 44100, AV_SAMPLE_FMT_S16, 1, 48000, AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_MONO));
    constexpr int callSamples = 441;
    constexpr int calls = 1000; // 10 s of sound
    std::vector<int16_t> input(callSamples * 2);
    int64_t produced = 0;
    int64_t inputPosition = 0;
    double energy = 0;
    for (int call = 0; call < calls; ++call) {
        for (int i = 0; i < callSamples; ++i) {
            // A 440 Hz sine continued from the previous call through inputPosition, with the same
            // value in both channels.
            const auto value = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 440.0 * (inputPosition + i) / 44100));
            input[i * 2] = value;
            input[i * 2 + 1] = value;
        }
        inputPosition += callSamples;
        const uint8_t* inData[1] = {reinterpret_cast<const uint8_t*>(input.data())};
        AVFrame* out = nullptr;
        // convert allocates the output frame, and the loop frees it after each call.
        ASSERT_TRUE(resampler.convert(callSamples, inData, &out));
        ASSERT_NE(out, nullptr);
        // 441 input samples make 480 output samples; one call never yields more than that
        // plus what the resampler held back from earlier calls.
        EXPECT_LE(out->nb_samples, 480 + 64);
        EXPECT_EQ(out->sample_rate, 48000);
        EXPECT_EQ(out->ch_layout.nb_channels, 1);
        const auto* samples = reinterpret_cast<const int16_t*>(out->data[0]);
        for (int i = 0; i < out->nb_samples; ++i)
            energy += static_cast<double>(samples[i]) * samples[i];
        produced += out->nb_samples;
        av_frame_free(&out);
    }
    // 1000 × 441 × 48000 / 44100 gives 480000 samples, which is 10 s at the output rate.
    const int64_t expected = static_cast<int64_t>(calls) * callSamples * 48000 / 44100;
    EXPECT_LE(produced, expected);
    EXPECT_GE(produced, expected - 64) << "only the resampler's own delay may be missing";
    // Every sample handed out is real sound: a 10000-amplitude sine has a mean square of 5e7.
    EXPECT_NEAR(energy / static_cast<double>(produced), 5.0e7, 0.05e7);
}

TEST(AudioResamplerTest, RefusedInitIsLoggedAndLeavesConvertFailingCleanly)
{
    LogCapture log;
    AudioResampler resampler;
    // AV_SAMPLE_FMT_NONE as the input format makes the swr context fail to initialise.
    EXPECT_FALSE(resampler.init(2, 44100, AV_SAMPLE_FMT_NONE, 1, 48000, AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_MONO));
    EXPECT_TRUE(log.contains("Failed to init an swr context"));
    int16_t samples[8] = {};
    const uint8_t* inData[1] = {reinterpret_cast<const uint8_t*>(samples)};
    AVFrame* out = nullptr;
    EXPECT_FALSE(resampler.convert(4, inData, &out));
    // Frees whatever convert may have left; av_frame_free does nothing when the frame pointer is
    // null.
    av_frame_free(&out);
}

TEST(AudioResamplerTest, ConvertWithoutInitFailsCleanly)
{
    LogCapture log;
    AudioResampler resampler;
    int16_t samples[8] = {};
    const uint8_t* inData[1] = {reinterpret_cast<const uint8_t*>(samples)};
    AVFrame* out = nullptr;
    // A resampler that was never inited must report false from convert.
    EXPECT_FALSE(resampler.convert(4, inData, &out));
    av_frame_free(&out);
}

} // namespace
