/*
 * Drives H264RTMPEncoder with synthetic I420 pictures and checks the packages that
 * encodeAndPackage returns. Each is an FLV video body whose first byte is 0x17 for a key frame or
 * 0x27 otherwise, with a sequence-header package in front of key frames. setParams must come
 * before any output, and calling it again restarts the stream with a key frame. Sizes the encoder
 * refuses, and a missing setParams, yield an empty frame and a null header.
 */
#include "SyntheticMedia.h"
#include "stream/H264RTMPEncoder.h"

#include <gtest/gtest.h>

namespace {

constexpr int width = 160;
constexpr int height = 120;

// Casts the body's char to unsigned so that bytes such as 0xE1 compare equal to their hex
// constants.
unsigned char bodyByte(const RTMPPackage& package, int index)
{
    return static_cast<unsigned char>(package.packet.m_body[index]);
}

// With variable-rate input the encoder holds one picture back (it needs the next picture's
// time to know how long the held one lasts), so the first call yields nothing.
PackagedFrame encodeUntilProduced(H264RTMPEncoder& encoder, const QByteArray& picture, int firstPtsMs)
{
    PackagedFrame out = encoder.encodeAndPackage(picture.constData(), firstPtsMs);
    EXPECT_TRUE(out.frame.isEmpty());
    EXPECT_EQ(out.header, nullptr);
    return encoder.encodeAndPackage(picture.constData(), firstPtsMs + 40);
}

TEST(H264RTMPEncoderTest, FirstFrameIsAKeyFrameWithTheSequenceHeaderInFront)
{
    H264RTMPEncoder encoder;
    encoder.setParams(width, height, 500);
    const QByteArray picture = SyntheticMedia::i420Picture(width, height, 0);
    const PackagedFrame out = encodeUntilProduced(encoder, picture, 0);

    ASSERT_FALSE(out.frame.isEmpty());
    ASSERT_NE(out.header, nullptr);
    EXPECT_EQ(bodyByte(out.frame, 0), 0x17);
    // 0x01 in the second byte marks coded picture data; the header package has 0x00 there.
    EXPECT_EQ(bodyByte(out.frame, 1), 0x01);
    EXPECT_EQ(out.frame.packet.m_packetType, 9);
    // Baseline profile (66), one SPS, one PPS.
    EXPECT_EQ(bodyByte(*out.header, 0), 0x17);
    EXPECT_EQ(bodyByte(*out.header, 1), 0x00);
    EXPECT_EQ(bodyByte(*out.header, 6), 66);
    EXPECT_EQ(bodyByte(*out.header, 10), 0xE1);
    // The SPS length is big-endian in bytes 11 and 12, and the byte right after the SPS counts the
    // PPS units.
    const int spsLength = (bodyByte(*out.header, 11) << 8) | bodyByte(*out.header, 12);
    EXPECT_EQ(bodyByte(*out.header, 13 + spsLength), 0x01);
    const int ppsLength = (bodyByte(*out.header, 14 + spsLength) << 8) | bodyByte(*out.header, 15 + spsLength);
    // 16 fixed bytes: the 13 before the SPS, plus the PPS count and the 2-byte PPS length after
    // it.
    EXPECT_EQ(static_cast<int>(out.header->packet.m_nBodySize), 16 + spsLength + ppsLength);
}

TEST(H264RTMPEncoderTest, StillSceneCarriesTheHeaderOnEvery25thFrameOnly)
{
    H264RTMPEncoder encoder;
    encoder.setParams(width, height, 500);
    const QByteArray picture = SyntheticMedia::i420Picture(width, height, 3);
    // The first picture is held back, so each later call returns the picture from the call before
    // it.
    EXPECT_TRUE(encoder.encodeAndPackage(picture.constData(), 0).frame.isEmpty());
    for (int index = 0; index < 80; ++index) {
        const PackagedFrame out = encoder.encodeAndPackage(picture.constData(), (index + 1) * 40);
        ASSERT_FALSE(out.frame.isEmpty()) << index;
        // Key frames with their header come at outputs 0, 25, 50 and 75.
        const bool keyExpected = index % 25 == 0;
        EXPECT_EQ(out.header != nullptr, keyExpected) << index;
        EXPECT_EQ(bodyByte(out.frame, 0), keyExpected ? 0x17 : 0x27) << index;
        EXPECT_EQ(bodyByte(out.frame, 1), 0x01) << index;
        // Call index + 1 passes stamp (index + 1) * 40 but returns the held picture, stamped index
        // * 40.
        EXPECT_EQ(static_cast<int>(out.frame.packet.m_nTimeStamp), index * 40) << index;
    }
}

TEST(H264RTMPEncoderTest, NegativePictureTimeGivesDecodingTimeZero)
{
    H264RTMPEncoder encoder;
    encoder.setParams(width, height, 500);
    const QByteArray picture = SyntheticMedia::i420Picture(width, height, 0);
    // The held picture's -5 ms comes out as stamp 0 in the unsigned m_nTimeStamp.
    const PackagedFrame out = encodeUntilProduced(encoder, picture, -5);
    ASSERT_FALSE(out.frame.isEmpty());
    EXPECT_EQ(out.frame.packet.m_nTimeStamp, 0u);
}

TEST(H264RTMPEncoderTest, NewParametersRestartWithAKeyFrameAndANewHeader)
{
    H264RTMPEncoder encoder;
    encoder.setParams(width, height, 500);
    const QByteArray small = SyntheticMedia::i420Picture(width, height, 0);
    for (int index = 0; index < 3; ++index)
        encoder.encodeAndPackage(small.constData(), index * 40);

    encoder.setParams(320, 240, 800);
    const QByteArray large = SyntheticMedia::i420Picture(320, 240, 0);
    // encodeUntilProduced requires the first call after setParams to give nothing, so the picture
    // held from the 160x120 run is not emitted.
    const PackagedFrame out = encodeUntilProduced(encoder, large, 120);
    ASSERT_FALSE(out.frame.isEmpty());
    ASSERT_NE(out.header, nullptr);
    EXPECT_EQ(bodyByte(out.frame, 0), 0x17);
}

TEST(H264RTMPEncoderTest, SizeThatTheEncoderRefusesProducesNothing)
{
    struct Case
    {
        int width;
        int height;
    };
    // 161 and 121 are odd sides; 0x0 and -2x4 are not positive.
    const Case cases[] = {{161, 120}, {160, 121}, {0, 0}, {-2, 4}};
    for (const Case& c : cases) {
        H264RTMPEncoder encoder;
        encoder.setParams(c.width, c.height, 500);
        // Twice width * height bytes is more than the 1.5 bytes per pixel of I420; sides that are
        // not positive get a 16-byte buffer.
        const QByteArray picture(c.width > 0 && c.height > 0 ? c.width * c.height * 2 : 16, '\x40');
        for (int index = 0; index < 3; ++index) {
            const PackagedFrame out = encoder.encodeAndPackage(picture.constData(), index * 40);
            EXPECT_TRUE(out.frame.isEmpty()) << c.width << "x" << c.height;
            EXPECT_EQ(out.header, nullptr);
        }
    }
}

TEST(H264RTMPEncoderTest, WithoutParametersNothingIsProduced)
{
    H264RTMPEncoder encoder;
    const QByteArray picture = SyntheticMedia::i420Picture(width, height, 0);
    const PackagedFrame out = encoder.encodeAndPackage(picture.constData(), 0);
    EXPECT_TRUE(out.frame.isEmpty());
    EXPECT_EQ(out.header, nullptr);
}

} // namespace
