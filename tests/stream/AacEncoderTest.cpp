/*
 * Tests the AAC encoder and its RTMP packaging with synthetic tones. AACEncoder is checked for its
 * input frame size, its two-byte decoder info, the ADTS headers of its output, and its refusal of
 * oversized input and of parameters it cannot use. AACRTMPEncoder must send a header packet only
 * together with the first frame that yields output, and must send it again after each setup().
 */
#include "SyntheticMedia.h"
#include "stream/AACRTMPEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the packet body into a vector so it can be compared; m_nBodySize bounds the copy.
std::vector<unsigned char> bodyOf(const RTMPPackage& package)
{
    const auto* body = reinterpret_cast<const unsigned char*>(package.packet.m_body);
    return std::vector<unsigned char>(body, body + package.packet.m_nBodySize);
}

TEST(AACEncoderTest, MonoAt48000TakesAFrameOf1024SamplesAndDescribesItselfAsAacLc)
{
    AACEncoder encoder(48000, 1, 92160, 2);
    // inputSamples counts samples over all channels: 1024 here for mono, 2048 below for stereo.
    EXPECT_EQ(encoder.inputSamples(), 1024u);
    const AACEncoder::EncodedAudio info = encoder.decoderSpecificInfo();
    ASSERT_EQ(info.size, 2);
    EXPECT_EQ(static_cast<unsigned char>(info.data.get()[0]), 0x11);
    EXPECT_EQ(static_cast<unsigned char>(info.data.get()[1]), 0x88);
}

TEST(AACEncoderTest, StereoTakes2048SamplesPerCall)
{
    AACEncoder encoder(44100, 2, 128000, 2);
    EXPECT_EQ(encoder.inputSamples(), 2048u);
    // The output buffer bound must allow at least 768 bytes for each of the two channels.
    EXPECT_GE(encoder.maxOutputBytes(), 2u * 768u);
}

TEST(AACEncoderTest, OutputFramesAreWholeAdtsFramesOfAacLc)
{
    AACEncoder encoder(48000, 1, 64000, 2);
    int produced = 0;
    for (int call = 0; call < 20; ++call) {
        // Each call starts where the last ended, call*1024 samples in, so the encoder sees one
        // continuous tone.
        const QByteArray samples = SyntheticMedia::tone(48000, call * 1024, 1024);
        const AACEncoder::EncodedAudio out = encoder.encode(1024, samples.constData());
        ASSERT_GE(out.size, 0);
        // The encoder's delay can leave early calls with no output. These calls are skipped, but
        // at least 18 of the 20 calls must produce a frame.
        if (out.size == 0)
            continue;
        ++produced;
        const auto* adts = reinterpret_cast<const unsigned char*>(out.data.get());
        // The ADTS header alone is 7 bytes, so a frame must be longer than that.
        ASSERT_GT(out.size, 7);
        EXPECT_EQ(adts[0], 0xFF);
        EXPECT_EQ(adts[1] & 0xF0, 0xF0);
        // ADTS fields: the profile sits in the top two bits of byte 2, stored minus one; the
        // sampling index takes the next four bits; the channel configuration is split across bytes
        // 2 and 3.
        EXPECT_EQ((adts[2] >> 6) + 1, 2) << "AAC-LC";
        EXPECT_EQ((adts[2] >> 2) & 0x0F, 3) << "48000 Hz";
        const int channels = ((adts[2] & 1) << 2) | (adts[3] >> 6);
        EXPECT_EQ(channels, 1);
        // The 13-bit frame length spans bytes 3 to 5 and includes the header, so it must equal the
        // whole output size.
        const int frameLength = ((adts[3] & 0x3) << 11) | (adts[4] << 3) | (adts[5] >> 5);
        EXPECT_EQ(frameLength, out.size);
        EXPECT_LE(static_cast<unsigned long>(out.size), encoder.maxOutputBytes());
    }
    EXPECT_GE(produced, 18);
}

TEST(AACEncoderTest, MoreSamplesThanAFrameAreRefused)
{
    AACEncoder encoder(48000, 1, 64000, 2);
    const QByteArray samples = SyntheticMedia::tone(48000, 0, 1025);
    // The refusal is printed to stdout, so stdout is captured to check the message.
    testing::internal::CaptureStdout();
    const AACEncoder::EncodedAudio out = encoder.encode(1025, samples.constData());
    const std::string printed = testing::internal::GetCapturedStdout();
    // -1 with a null buffer marks an error. This differs from 0, which means input was taken
    // without any output yet.
    EXPECT_EQ(out.size, -1);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_NE(printed.find("Can't encode "), std::string::npos);
    EXPECT_NE(printed.find(" 1025 max 1024"), std::string::npos) << printed;
}

TEST(AACEncoderTest, ParametersTheEncoderRefusesLeaveAnEncoderThatOnlyFails)
{
    struct Case
    {
        int sampleRate;
        int channels;
    };
    // Zero and too-large channel counts, and zero and negative sample rates.
    const Case cases[] = {{48000, 0}, {48000, 100}, {0, 1}, {-48000, 1}};
    for (const Case& c : cases) {
        AACEncoder encoder(c.sampleRate, c.channels, 64000, 2);
        EXPECT_EQ(encoder.decoderSpecificInfo().size, 0);
        const char samples[16] = {};
        testing::internal::CaptureStdout();
        // Even zero samples fail, which shows that the encoder itself refuses and not this input.
        EXPECT_EQ(encoder.encode(0, samples).size, -1);
        const std::string printed = testing::internal::GetCapturedStdout();
        // rfind at position 0 checks that the output starts with the message.
        EXPECT_EQ(printed.rfind("Can't encode ", 0), 0u) << printed;
    }
}

TEST(AACRTMPEncoderTest, HeaderIsAF001188AndTravelsWithTheFirstProducedFrameOnly)
{
    AACRTMPEncoder encoder;
    encoder.setup(48000, 1, 92160, 2);
    ASSERT_EQ(encoder.inputSamples(), 1024);

    int calls = 0;
    PackagedFrame first;
    testing::internal::CaptureStdout();
    // Feeds frames until the first output appears; every empty call before it must also carry no
    // header.
    while (calls < 10) {
        const QByteArray samples = SyntheticMedia::tone(48000, calls * 1024, 1024);
        first = encoder.encodeAndPackage(1024, samples.constData());
        ++calls;
        if (!first.frame.isEmpty())
            break;
        EXPECT_EQ(first.header, nullptr);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(first.frame.isEmpty());
    EXPECT_GT(calls, 1) << "the encoder's delay yields nothing at first";
    EXPECT_NE(printed.find("NO AUDIO PACKET"), std::string::npos);

    // The header goes out with the first frame that produced output, not at setup.
    ASSERT_NE(first.header, nullptr);
    EXPECT_EQ(bodyOf(*first.header), (std::vector<unsigned char>{0xAF, 0x00, 0x11, 0x88}));
    // 8 is the RTMP audio message type.
    EXPECT_EQ(first.header->packet.m_packetType, 8);
    const std::vector<unsigned char> body = bodyOf(first.frame);
    ASSERT_GE(body.size(), 3u);
    // A frame body begins with the same first byte as the header, followed by 0x01 where the
    // header has 0x00.
    EXPECT_EQ(body[0], 0xAF);
    EXPECT_EQ(body[1], 0x01);

    const QByteArray samples = SyntheticMedia::tone(48000, calls * 1024, 1024);
    const PackagedFrame second = encoder.encodeAndPackage(1024, samples.constData());
    EXPECT_FALSE(second.frame.isEmpty());
    // Only the first produced frame carries the header.
    EXPECT_EQ(second.header, nullptr);
}

TEST(AACRTMPEncoderTest, SetupAgainSendsTheHeaderAgain)
{
    AACRTMPEncoder encoder;
    for (int round = 0; round < 2; ++round) {
        // setup() restarts the header state, so each round must see the header exactly once within
        // four calls.
        encoder.setup(48000, 1, 64000, 2);
        bool headerSeen = false;
        for (int call = 0; call < 4; ++call) {
            const QByteArray samples = SyntheticMedia::tone(48000, call * 1024, 1024);
            // The encoder's printed messages are captured and discarded to keep them out of the
            // test output.
            testing::internal::CaptureStdout();
            const PackagedFrame out = encoder.encodeAndPackage(1024, samples.constData());
            testing::internal::GetCapturedStdout();
            if (out.header) {
                EXPECT_FALSE(headerSeen);
                headerSeen = true;
            }
        }
        EXPECT_TRUE(headerSeen) << round;
    }
}

} // namespace
