/*
 * Checks FFmpegRtmpStreamManager without a real server: the parameter checks of startStream, the
 * bit rate handed to the encoder, the mapping of publisher error codes to Error, and fillFrame
 * copying a captured picture into an AVFrame. Starts aim at refusingUrl, so a connection failure
 * arrives later as a queued streamError and not as startStream's return value. Each test owns its
 * engines and its LogCapture, and many expectations look for text the engine logs.
 */
#include "EngineSignals.h"
#include "EngineTestSupport.h"
#include "tests/support/LogCapture.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using Error = FFmpegRtmpStreamManager::Error;

class EngineStartTest : public ::testing::Test
{
protected:
    void SetUp() override { registerEngineErrorMetaType(); }

    LogCapture log;
};

// One startStream call that the parameter checks reject, with the error it must return and a piece
// of the log line the engine writes for it.
struct RefusedStart
{
    const char* name;
    QVideoFrame::PixelFormat format;
    int width;
    int height;
    int videoBitrate;
    std::optional<AudioParams> audio;
    Error expected;
    const char* logText;
};

// Microphone settings from microphoneParams with the sample type, sample size, AAC bit rate and
// channel count replaced.
AudioParams withAudio(QAudioFormat::SampleType type, int size, int bitrate = 64000,
                      int channels = 2)
{
    AudioParams audio = microphoneParams(channels);
    audio.sampleType = type;
    audio.sampleSize = size;
    audio.bitrate = bitrate;
    return audio;
}

TEST_F(EngineStartTest, RefusedStartsReportTheirErrorAndKeepTheEngineClaimedUntilStop)
{
    // Each case has one rejected setting; the other settings, including the YUYV, YUV420P and
    // BGR24 formats, are ones the engine accepts. Sizes 641 and 481 are refused for being odd, 0x0
    // for having no picture.
    const RefusedStart cases[] = {
        {"jpeg", QVideoFrame::Format_Jpeg, 640, 480, 1740800, std::nullopt,
         FFmpegRtmpStreamManager::VideoFormatError, "Unsupported pixel format provided"},
        {"odd width", QVideoFrame::Format_YUYV, 641, 480, 1740800, std::nullopt,
         FFmpegRtmpStreamManager::VideoFormatError, "Unsupported picture size provided"},
        {"odd height", QVideoFrame::Format_YUV420P, 640, 481, 1740800, std::nullopt,
         FFmpegRtmpStreamManager::VideoFormatError, "Unsupported picture size provided"},
        {"no picture", QVideoFrame::Format_BGR24, 0, 0, 1740800, std::nullopt,
         FFmpegRtmpStreamManager::VideoFormatError, "Unsupported picture size provided"},
        {"video bit rate 0", QVideoFrame::Format_YUYV, 640, 480, 0, std::nullopt,
         FFmpegRtmpStreamManager::GeneralError, "Unsupported bideo bitrate provided"},
        {"signed 24-bit sound", QVideoFrame::Format_YUYV, 640, 480, 1740800,
         withAudio(QAudioFormat::SignedInt, 24), FFmpegRtmpStreamManager::AudioFormatError,
         "Unsupported sample type provided"},
        {"unsigned 16-bit sound", QVideoFrame::Format_YUYV, 640, 480, 1740800,
         withAudio(QAudioFormat::UnSignedInt, 16), FFmpegRtmpStreamManager::AudioFormatError,
         "Unsupported sample type provided"},
        {"audio bit rate 0", QVideoFrame::Format_YUYV, 640, 480, 1740800,
         withAudio(QAudioFormat::SignedInt, 16, 0), FFmpegRtmpStreamManager::AudioFormatError,
         "Unsupported audio bitrate provided"},
        {"no channels", QVideoFrame::Format_YUYV, 640, 480, 1740800,
         withAudio(QAudioFormat::SignedInt, 16, 64000, 0),
         FFmpegRtmpStreamManager::AudioFormatError, "Unsupported audio format provided"},
    };
    for (const RefusedStart& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case, so the claim a refused start leaves behind cannot reach the
        // next case.
        FFmpegRtmpStreamManager engine;
        const QString url = refusingUrl();
        EXPECT_EQ(engine.startStream(url, "key", c.width, c.height, 30, c.format,
                                     c.videoBitrate, c.audio),
                  std::optional<Error>(c.expected));
        EXPECT_TRUE(log.contains(c.logText));

        // Although the first start failed, the engine counts as started: a second start with valid
        // parameters is refused until stop() releases it.
        EXPECT_EQ(engine.startStream(url, "key", 640, 480, 30, QVideoFrame::Format_YUYV, 1740800,
                                     std::nullopt),
                  std::optional<Error>(FFmpegRtmpStreamManager::GeneralError));
        EXPECT_TRUE(log.contains("FFMPEG stream already started"));

        // After stop() the same valid parameters are accepted; that stream fails later on the
        // refused connection, which this test does not wait for.
        engine.stop();
        EXPECT_EQ(engine.startStream(url, "key", 640, 480, 30, QVideoFrame::Format_YUYV, 1740800,
                                     std::nullopt),
                  std::nullopt);
    }
}

TEST_F(EngineStartTest, AcceptsEverySupportedSampleFormat)
{
    // Signed 16 and 32 bit, unsigned 8 bit, float 32 and 64 bit, and no sound at all pass the
    // checks. Each engine is destroyed at the end of its loop pass while its stream may still be
    // connecting.
    const std::optional<AudioParams> accepted[] = {
        withAudio(QAudioFormat::SignedInt, 16), withAudio(QAudioFormat::SignedInt, 32),
        withAudio(QAudioFormat::UnSignedInt, 8), withAudio(QAudioFormat::Float, 32),
        withAudio(QAudioFormat::Float, 64), std::nullopt};
    for (const std::optional<AudioParams>& audio : accepted) {
        SCOPED_TRACE(audio ? audio->sampleSize : 0);
        FFmpegRtmpStreamManager engine;
        EXPECT_EQ(engine.startStream(refusingUrl(), "key", 640, 480, 30,
                                     QVideoFrame::Format_YUYV, 1740800, audio),
                  std::nullopt);
    }
}

TEST_F(EngineStartTest, HandsTheVideoBitRateToTheEncoderInUnitsOf1024)
{
    FFmpegRtmpStreamManager engine;
    ASSERT_EQ(engine.startStream(refusingUrl(), "key", 640, 480, 30, QVideoFrame::Format_YUYV,
                                 1740800, microphoneParams()),
              std::nullopt);
    // The setup line may appear only after startStream has returned, so it is waited for.
    ASSERT_TRUE(log.waitFor("Encoders set up", connectTimeoutMs));
    // 1740800 bit/s divided by 1024 is 1700, so the setup line must name 1700 kbps.
    EXPECT_TRUE(log.lineWith("Encoders set up").contains(" 1700 kbps"))
        << log.lineWith("Encoders set up").toStdString();
}

TEST_F(EngineStartTest, ARefusedConnectionEndsTheStreamAndTheIdleEngineIsDestroyed)
{
    auto engine = std::make_unique<FFmpegRtmpStreamManager>();
    EngineSignals reported(*engine);
    ASSERT_EQ(engine->startStream(refusingUrl(), "key", 320, 240, 30, QVideoFrame::Format_YUYV,
                                  500000, microphoneParams()),
              std::nullopt);
    // The refused connection must come back as exactly one ConnectionRefused through the queued
    // streamError.
    ASSERT_TRUE(reported.waitForError(connectTimeoutMs));
    EXPECT_EQ(reported.errors(),
              QList<Error>{FFmpegRtmpStreamManager::ConnectionRefused});
    EXPECT_TRUE(log.contains("connect server error!"));
    ASSERT_TRUE(log.waitFor("Stream ended", connectTimeoutMs));
    // A stream whose connection failed must not report streamStarted.
    EXPECT_EQ(reported.startedCount(), 0);
    // Destroyed only after its worker logged the end, so the engine is idle when it goes.
    engine.reset();
}

TEST_F(EngineStartTest, DestroysAnEngineThatNeverStarted)
{
    auto engine = std::make_unique<FFmpegRtmpStreamManager>();
    // stop() on an engine that never started, twice, and then destruction; the test passes when
    // none of these hangs or crashes.
    engine->stop();
    engine->stop();
    engine.reset();
    SUCCEED();
}

TEST_F(EngineStartTest, MapsEveryPublisherErrorCode)
{
    const int refused[] = {5, 10061};
    const int network[] = {995,   996,   997,   10013, 10014,       10038,       10050,
                           10051, 10052, 10053, 10054, 10057,       10058,       10060,
                           10064, 10065, 10091, 10093, 10101,       10103,       10111,
                           11003, -541478725, -1414092869, -875574520, -1482175736,
                           -1482175992};
    // Each code is checked alone; codes in neither of the first two lists must fall back to
    // GeneralError.
    const int other[] = {1, -1, 4, 6, 10055, 10062, 10100, 10102, 11001, 11004, 998};
    for (int code : refused)
        EXPECT_EQ(FFmpegRtmpStreamManager::toStreamError(code),
                  FFmpegRtmpStreamManager::ConnectionRefused)
            << code;
    for (int code : network)
        EXPECT_EQ(FFmpegRtmpStreamManager::toStreamError(code),
                  FFmpegRtmpStreamManager::ConnectionError)
            << code;
    for (int code : other)
        EXPECT_EQ(FFmpegRtmpStreamManager::toStreamError(code),
                  FFmpegRtmpStreamManager::GeneralError)
            << code;
}

// One fillFrame call: a test picture in pictureFormat copied into an AVFrame in targetFormat,
// allocated with targetAlignment, and the error expected, if any.
struct FillCase
{
    const char* name;
    QVideoFrame::PixelFormat pictureFormat;
    AVPixelFormat targetFormat;
    int width;
    int height;
    int targetAlignment;
    // < 0: the capture's exact size.
    int pictureBytes;
    std::optional<Error> expected;
    const char* logText;
};

struct FrameDeleter
{
    // av_frame_free takes the pointer's address and frees the frame together with its buffers.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Allocates an AVFrame with its own buffers and returns null when av_frame_get_buffer fails. With
// alignment 1 each line is exactly a packed row; with 64 the lines are padded to a multiple of 64
// bytes.
std::unique_ptr<AVFrame, FrameDeleter> makeTarget(AVPixelFormat format, int width, int height,
                                                   int alignment)
{
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), alignment) < 0)
        return nullptr;
    return frame;
}

// The planes of the target hold exactly the picture's bytes, read as packed rows.
void expectSameBytes(const AVFrame& target, const MyFrame& picture)
{
    // The comparison reads the target's planes as packed, which holds only for the alignment-1
    // cases that expect success.
    const uchar* source = picture.videoFrame->bits();
    const int w = target.width;
    const int h = target.height;
    if (target.format == AV_PIX_FMT_YUV420P) {
        // For I420 at 640x480 the source holds 307200 bytes of luma, followed by U and then V of
        // 76800 bytes each.
        const int luma = w * h;
        const int chroma = (w / 2) * (h / 2);
        EXPECT_EQ(std::memcmp(target.data[0], source, size_t(luma)), 0);
        EXPECT_EQ(std::memcmp(target.data[1], source + luma, size_t(chroma)), 0);
        EXPECT_EQ(std::memcmp(target.data[2], source + luma + chroma, size_t(chroma)), 0);
    } else {
        // BGR24 has 3 bytes per pixel; YUYV, the only other format that reaches here, has 2.
        const int bytesPerPixel = target.format == AV_PIX_FMT_BGR24 ? 3 : 2;
        EXPECT_EQ(std::memcmp(target.data[0], source, size_t(w * h * bytesPerPixel)), 0);
    }
}

TEST_F(EngineStartTest, FillFrameCopiesTheThreeCapturedFormatsAndChecksLineSizes)
{
    // The padded cases use width 630, whose packed rows are 630 bytes of luma or 1260 bytes of
    // YUYV, while alignment 64 makes the target's lines longer, so fillFrame refuses them. The
    // short cases hold 200 of 480 BGR24 rows, only the I420 luma plane (307200 of 460800 bytes),
    // or 100 bytes of YUYV.
    const FillCase cases[] = {
        {"I420 640x480", QVideoFrame::Format_YUV420P, AV_PIX_FMT_YUV420P, 640, 480, 1, -1,
         std::nullopt, nullptr},
        {"YUYV 640x480", QVideoFrame::Format_YUYV, AV_PIX_FMT_YUYV422, 640, 480, 1, -1,
         std::nullopt, nullptr},
        {"BGR24 640x480", QVideoFrame::Format_BGR24, AV_PIX_FMT_BGR24, 640, 480, 1, -1,
         std::nullopt, nullptr},
        {"I420 with padded lines", QVideoFrame::Format_YUV420P, AV_PIX_FMT_YUV420P, 630, 480, 64,
         -1, FFmpegRtmpStreamManager::GeneralError, "Line sizes inconsistency: frame sizes "},
        {"YUYV with padded lines", QVideoFrame::Format_YUYV, AV_PIX_FMT_YUYV422, 630, 480, 64, -1,
         FFmpegRtmpStreamManager::GeneralError, " stride: "},
        {"UYVY", QVideoFrame::Format_UYVY, AV_PIX_FMT_UYVY422, 640, 480, 1, -1,
         FFmpegRtmpStreamManager::VideoFormatError, "fillFrame is not implemented for the format"},
        {"short BGR24", QVideoFrame::Format_BGR24, AV_PIX_FMT_BGR24, 640, 480, 1, 640 * 3 * 200,
         FFmpegRtmpStreamManager::GeneralError, "Picture data too short"},
        {"short I420", QVideoFrame::Format_YUV420P, AV_PIX_FMT_YUV420P, 640, 480, 1, 640 * 480,
         FFmpegRtmpStreamManager::GeneralError, "Picture data too short"},
        {"short YUYV", QVideoFrame::Format_YUYV, AV_PIX_FMT_YUYV422, 640, 480, 1, 100,
         FFmpegRtmpStreamManager::GeneralError, "Picture data too short"},
    };
    // One engine serves every case; fillFrame is called directly and needs no started stream.
    FFmpegRtmpStreamManager engine;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = makeTarget(c.targetFormat, c.width, c.height, c.targetAlignment);
        ASSERT_TRUE(target);
        const auto picture =
            makeTestPicture(c.pictureFormat, c.width, c.height, 0, 1, c.pictureBytes);
        // On success the target must hold the picture's bytes; on failure only the log text is
        // checked, not the target's contents.
        EXPECT_EQ(engine.fillFrame(target.get(), picture), c.expected);
        if (c.expected)
            EXPECT_TRUE(log.contains(c.logText));
        else
            expectSameBytes(*target, *picture);
    }
    EXPECT_TRUE(log.lineWith("fillFrame is not implemented for the format").endsWith(" 15"));
}

} // namespace
