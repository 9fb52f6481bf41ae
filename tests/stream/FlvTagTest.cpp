/*
 * Checks writeFlvTag, which writes one RTMP packet as an FLV tag into a reusable caller-owned byte
 * vector and returns the tag's length. The tag is an 11-byte header, then the body, then a 4-byte
 * size of header plus body. The first test traces the header bytes for several type, stamp and
 * stream-id values; the second checks how the buffer is reused across tag sizes.
 */
#include "stream/FlvTag.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FlvTagTest, HeaderBodyAndPreviousTagSizeAreBigEndian)
{
    struct Case
    {
        int packetType;
        int timestampMs;
        int streamId;
        std::vector<unsigned char> header;
    };
    // Stream ids keep only their low three bytes (0x7F010203 gives 1, 2, 3), and stamp bit 31 is
    // dropped, so 0xFF000001 gives 0x7F in the fourth stamp byte.
    const Case cases[] = {
        {9, 0, 1, {9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1}},
        {8, 21, 1, {8, 0, 0, 3, 0, 0, 21, 0, 0, 0, 1}},
        {9, 0x123456, 0x10203, {9, 0, 0, 3, 0x12, 0x34, 0x56, 0, 1, 2, 3}},
        // The fourth stamp byte carries bits 24 to 30.
        {8, 0x7ABCDEF1, 0x7F010203, {8, 0, 0, 3, 0xBC, 0xDE, 0xF1, 0x7A, 1, 2, 3}},
        {8, static_cast<int>(0xFF000001u), 1, {8, 0, 0, 3, 0, 0, 1, 0x7F, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        char body[3] = {'a', 'b', 'c'};
        RTMPPacket packet;
        RTMPPacket_Reset(&packet);
        packet.m_packetType = static_cast<uint8_t>(c.packetType);
        packet.m_nBodySize = 3;
        packet.m_body = body;
        std::vector<char> buffer;
        const int length = writeFlvTag(buffer, packet, c.timestampMs, c.streamId);
        // 18 = 11 header + 3 body + 4 trailing bytes, and those trailing bytes hold 14, the header
        // plus the body.
        ASSERT_EQ(length, 18);
        const std::vector<unsigned char> tag(buffer.begin(), buffer.begin() + length);
        EXPECT_EQ(std::vector<unsigned char>(tag.begin(), tag.begin() + 11), c.header) << c.timestampMs;
        EXPECT_EQ(std::vector<unsigned char>(tag.begin() + 11, tag.end()),
                  (std::vector<unsigned char>{'a', 'b', 'c', 0, 0, 0, 14}));
    }
}

TEST(FlvTagTest, BufferGrowsToTheLargestTagAndNeverShrinks)
{
    std::vector<char> large(100000, 'x');
    RTMPPacket packet;
    RTMPPacket_Reset(&packet);
    packet.m_packetType = 9;
    packet.m_body = large.data();
    packet.m_nBodySize = 100000;
    std::vector<char> buffer;
    EXPECT_EQ(writeFlvTag(buffer, packet, 0, 1), 100015);
    packet.m_nBodySize = 10;
    // The 10-byte body gives 25 (11 + 10 + 4), while the buffer keeps the size it grew to for the
    // first tag.
    EXPECT_EQ(writeFlvTag(buffer, packet, 0, 1), 25);
    EXPECT_GE(buffer.size(), 100015u);
}

} // namespace
