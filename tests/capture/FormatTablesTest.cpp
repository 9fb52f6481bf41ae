/*
 * Table-driven checks of three lookups: the device subtype to Qt pixel format map with its usable
 * flag, the V4L2 fourcc to subtype map, and the rule for accepting a microphone format.
 */
#include "capture/AudioFormatChoice.h"
#include "capture/VideoFormatMapping.h"
#include "platform/capture/V4l2FormatMapping.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

namespace {

TEST(FormatTables, MapsDeviceSubtypesToPictureFormatsAndKnowsWhichAreUsable)
{
    struct Case
    {
        MediaSubtype subtype;
        QVideoFrame::PixelFormat format;
        bool usable;
    };
    // Only YUYV, planar YUV 4:2:0 and BGR24 count as usable, and the RGB24 subtype maps to Qt's
    // BGR24 format.
    const Case cases[] = {
        {MediaSubtype::YUY2, QVideoFrame::Format_YUYV, true},     {MediaSubtype::I420, QVideoFrame::Format_YUV420P, true},
        {MediaSubtype::IYUV, QVideoFrame::Format_YUV420P, true},  {MediaSubtype::UYVY, QVideoFrame::Format_UYVY, false},
        {MediaSubtype::YV12, QVideoFrame::Format_YV12, false},    {MediaSubtype::RGB24, QVideoFrame::Format_BGR24, true},
        {MediaSubtype::RGB32, QVideoFrame::Format_RGB32, false},  {MediaSubtype::ARGB32, QVideoFrame::Format_ARGB32, false},
        {MediaSubtype::Unsupported, QVideoFrame::Format_Invalid, false}, {MediaSubtype::PCM, QVideoFrame::Format_Invalid, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelFormatForSubtype(c.subtype), c.format) << mediaSubtypeName(c.subtype);
        EXPECT_EQ(isUsablePixelFormat(pixelFormatForSubtype(c.subtype)), c.usable) << mediaSubtypeName(c.subtype);
    }
}

TEST(FormatTables, MapsV4l2FourccsToSubtypes)
{
    struct Case
    {
        uint32_t fourcc;
        MediaSubtype subtype;
    };
    // The byte-order names cross over: V4L2 BGR24 becomes the RGB24 subtype while V4L2 RGB24 is
    // unsupported, and both XBGR32 and BGR32 become RGB32. Compressed formats and 0 are
    // unsupported.
    const Case cases[] = {
        {V4L2_PIX_FMT_YUYV, MediaSubtype::YUY2},   {V4L2_PIX_FMT_YUV420, MediaSubtype::I420},
        {V4L2_PIX_FMT_UYVY, MediaSubtype::UYVY},   {V4L2_PIX_FMT_YVU420, MediaSubtype::YV12},
        {V4L2_PIX_FMT_BGR24, MediaSubtype::RGB24}, {V4L2_PIX_FMT_XBGR32, MediaSubtype::RGB32},
        {V4L2_PIX_FMT_BGR32, MediaSubtype::RGB32}, {V4L2_PIX_FMT_ABGR32, MediaSubtype::ARGB32},
        {V4L2_PIX_FMT_MJPEG, MediaSubtype::Unsupported}, {V4L2_PIX_FMT_H264, MediaSubtype::Unsupported},
        {V4L2_PIX_FMT_RGB24, MediaSubtype::Unsupported}, {0, MediaSubtype::Unsupported},
    };
    for (const Case& c : cases) {
        char text[5];
        EXPECT_EQ(subtypeForFourcc(c.fourcc), c.subtype) << fourccText(c.fourcc, text);
    }
}

TEST(FormatTables, TheAudioChoiceTakesSixteenBitRatesUpTo44100ThatAreMultiplesOf50)
{
    struct Case
    {
        int channels;
        int rate;
        int bits;
        int wanted;
        bool accepted;
    };
    // A format must be 16-bit with a rate of at most 44100 that is divisible by 50, so 48000 is
    // too high and 11025 is not a multiple. The channel count must equal wanted unless wanted is
    // 0, so stereo passes only then. A rate of 0 fails even with wanted 0.
    const Case cases[] = {
        {1, 44100, 16, 1, true},  {1, 8000, 16, 1, true},   {1, 16000, 16, 1, true}, {1, 22050, 16, 1, true},
        {1, 32000, 16, 1, true},  {1, 48000, 16, 1, false}, {1, 11025, 16, 1, false}, {1, 44100, 8, 1, false},
        {2, 44100, 16, 1, false}, {2, 44100, 16, 0, true},  {1, 0, 16, 0, false},
    };
    for (const Case& c : cases) {
        WaveFormat format;
        format.channels = c.channels;
        format.samplesPerSec = c.rate;
        format.bitsPerSample = c.bits;
        EXPECT_EQ(isAcceptableAudioFormat(format, c.wanted), c.accepted) << c.channels << " " << c.rate << " " << c.bits;
    }
}

} // namespace
