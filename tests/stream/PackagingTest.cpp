/*
 * Checks the byte layouts that the H.264 and AAC packagers write into package buffers, and how
 * those buffers are sized. packageHeader and packageFrame take a buffer from makePackageBuffer and
 * place the FLV body 18 bytes into it. bufferSize adds that room and the body head to the payload
 * size, and packageBufferCapacity rounds the result up to a size class.
 */
#include "stream/AACRTMPPackager.h"
#include "stream/H264RTMPPackager.h"
#include "stream/PackageBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies m_nBodySize bytes from m_body as unsigned values for byte comparisons.
std::vector<unsigned char> bodyOf(const RTMPPackage& package)
{
    const auto* body = reinterpret_cast<const unsigned char*>(package.packet.m_body);
    return std::vector<unsigned char>(body, body + package.packet.m_nBodySize);
}

// SPS and PPS as the encoder's headers() lays them out: each behind a 4-byte length.
std::vector<char> parameterSets(int spsLength, int ppsLength)
{
    std::vector<char> data;
    auto appendUnit = [&data](int length, unsigned char nalHeader, unsigned char fill) {
        // Only lengths below 65536 fit, since the top two length bytes are written as zero.
        data.push_back(0);
        data.push_back(0);
        data.push_back(static_cast<char>(length >> 8));
        data.push_back(static_cast<char>(length & 0xFF));
        data.push_back(static_cast<char>(nalHeader));
        // After the NAL header byte come length - 1 fill bytes, so each unit takes 4 + length
        // bytes.
        for (int i = 1; i < length; ++i)
            data.push_back(static_cast<char>(fill + i));
    };
    appendUnit(spsLength, 0x67, 0x40);
    appendUnit(ppsLength, 0x68, 0x10);
    return data;
}

TEST(H264PackagingTest, SequenceHeaderForSps25AndPps4Is45BytesLaidOutAsAvcConfiguration)
{
    const std::vector<char> sets = parameterSets(25, 4);
    // 37 = (4 + 25) + (4 + 4).
    ASSERT_EQ(sets.size(), 37u);
    H264RTMPPackager packager;
    const RTMPPackage package = packager.packageHeader(makePackageBuffer(256), sets.data(), 37);
    const std::vector<unsigned char> body = bodyOf(package);

    EXPECT_EQ(package.packet.m_packetType, 9);
    EXPECT_EQ(package.packet.m_body, package.buffer.get() + 18);
    ASSERT_EQ(body.size(), 45u);
    const std::vector<unsigned char> head = {0x17, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(std::vector<unsigned char>(body.begin(), body.begin() + 6), head);
    // sets[5] to sets[7] are the three SPS bytes after its NAL header at sets[4].
    EXPECT_EQ(body[6], static_cast<unsigned char>(sets[5])); // profile
    EXPECT_EQ(body[7], static_cast<unsigned char>(sets[6])); // compatibility
    EXPECT_EQ(body[8], static_cast<unsigned char>(sets[7])); // level
    EXPECT_EQ(body[9], 0xFF);
    EXPECT_EQ(body[10], 0xE1);
    EXPECT_EQ(body[11], 0x00);
    // The SPS fills body bytes 13 to 37 without its 4-byte length prefix, which is replaced by
    // this 2-byte one.
    EXPECT_EQ(body[12], 25);
    EXPECT_EQ(body[13], 0x67);
    EXPECT_EQ(body[38], 0x01);
    EXPECT_EQ(body[39], 0x00);
    EXPECT_EQ(body[40], 4);
    EXPECT_EQ(body[41], 0x68);
    // 45 = 13 + 25 + 3 + 4; the last body byte is the last PPS byte.
    EXPECT_EQ(body[44], static_cast<unsigned char>(sets[36]));
}

TEST(H264PackagingTest, FrameHeadTellsKeyFramesFromInterFrames)
{
    struct Case
    {
        unsigned char firstNalHeader;
        unsigned char expectedHead;
    };
    // Only the low five bits of the first NAL header decide: type 5 (0x65 and 0x25) gives a key
    // frame, while types 1 and 6 do not.
    const Case cases[] = {{0x65, 0x17}, {0x25, 0x17}, {0x41, 0x27}, {0x01, 0x27}, {0x06, 0x27}};
    for (const Case& c : cases) {
        const char payload[] = {0, 0, 0, 3, static_cast<char>(c.firstNalHeader), 0x11, 0x22};
        H264RTMPPackager packager;
        const RTMPPackage package = packager.packageFrame(makePackageBuffer(64), payload, 7);
        const std::vector<unsigned char> body = bodyOf(package);
        ASSERT_EQ(body.size(), 12u);
        EXPECT_EQ(body[0], c.expectedHead) << int(c.firstNalHeader);
        // The payload is copied whole, its 4-byte length included, after the 5-byte head.
        const std::vector<unsigned char> rest = {0x01, 0x00, 0x00, 0x00, 0, 0, 0, 3, c.firstNalHeader, 0x11, 0x22};
        EXPECT_EQ(std::vector<unsigned char>(body.begin() + 1, body.end()), rest);
    }
}

TEST(PackageBufferTest, SizeClassIsTheFirstPowerOfTwoAboveTheNeed)
{
    struct Case
    {
        int need;
        int capacity;
    };
    // Capacity is the smallest power of two strictly above the need, and at least 256: a need of
    // 255 gives 256, and a need of 256 gives 512.
    const Case cases[] = {
        {0, 256},        {213, 256},       {255, 256},       {256, 512},
        {257, 512},      {4095, 4096},     {4096, 8192},     {524287, 524288},
        {524288, 1048576}, {1000000, 1048576}, {2097152, 4194304},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packageBufferCapacity(c.need), c.capacity) << c.need;
}

TEST(PackageBufferTest, PackagersCountReservedRoomAndTagHeader)
{
    H264RTMPPackager video;
    AACRTMPPackager audio;
    // 233 + 18 + 5 = 256, which needs the 512 class because 256 is not above itself.
    EXPECT_EQ(video.bufferSize(233), 256);
    EXPECT_EQ(packageBufferCapacity(video.bufferSize(233)), 512);
    // 200 - 7 + 2 + 18 = 213: the ADTS header is dropped and the 2-byte AAC head is added.
    EXPECT_EQ(audio.bufferSize(200), 213);
    EXPECT_EQ(packageBufferCapacity(audio.bufferSize(200)), 256);
}

TEST(AacPackagingTest, AdtsFrameOf200BytesBecomesBodyOf195WithoutTheAdtsHeader)
{
    std::vector<char> adts(200);
    for (int i = 0; i < 200; ++i)
        adts[i] = static_cast<char>(i);
    AACRTMPPackager packager;
    const RTMPPackage package = packager.packageFrame(makePackageBuffer(packager.bufferSize(200)), adts.data(), 200);
    const std::vector<unsigned char> body = bodyOf(package);

    EXPECT_EQ(package.packet.m_packetType, 8);
    ASSERT_EQ(body.size(), 195u);
    EXPECT_EQ(body[0], 0xAF);
    EXPECT_EQ(body[1], 0x01);
    for (int i = 2; i < 195; ++i)
        ASSERT_EQ(body[i], static_cast<unsigned char>(i + 5)) << i;
}

TEST(AacPackagingTest, SequenceHeaderIsTagHeaderAndAudioSpecificConfig)
{
    const char config[] = {0x11, static_cast<char>(0x88)};
    AACRTMPPackager packager;
    const RTMPPackage package = packager.packageHeader(makePackageBuffer(16), config, 2);
    EXPECT_EQ(package.packet.m_packetType, 8);
    EXPECT_EQ(bodyOf(package), (std::vector<unsigned char>{0xAF, 0x00, 0x11, 0x88}));
}

} // namespace
