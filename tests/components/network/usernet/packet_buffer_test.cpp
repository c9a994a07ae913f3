// Packet buffers grow by a quarter plus a frame; readers check every size
// before they move.

#include <gtest/gtest.h>

#include "components/network/usernet/packet_buffer.h"

namespace {

using packet_buffer = UserNetProxy::packet_buffer;
using packet_reader = UserNetProxy::packet_reader;

TEST(PacketBuffer, FirstWritesAllocateTheNeedAndAFrame)
{
    const struct {
        int32_t bytes;
        int32_t capacity;
    } cases[] = {{1, 1601}, {2, 1602}, {4, 1605}, {6, 1607}, {20, 1625}};
    for (const auto& c : cases) {
        packet_buffer b;
        const std::vector<uint8_t> data(static_cast<size_t>(c.bytes), 7);
        b.append(data.data(), c.bytes);
        EXPECT_EQ(b.capacity(), c.capacity) << c.bytes;
        EXPECT_EQ(b.length(), c.bytes);
    }
}

TEST(PacketBuffer, GrowingKeepsTheBytesAndRewritesFieldsInPlace)
{
    packet_buffer b;
    std::vector<uint8_t> first(1000), more(2000);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<uint8_t>(i);
    b.append(first.data(), 1000);
    ASSERT_EQ(b.capacity(), 1000 * 5 / 4 + 1600);
    packet_buffer c;
    c.append8(1);
    c.append(first.data() + 1, 999);
    ASSERT_EQ(c.capacity(), 1601);
    c.append(more.data(), 2000);
    EXPECT_EQ(c.capacity(), 5350);
    EXPECT_EQ(c.length(), 3000);
    EXPECT_EQ(c.data()[999], first[999]);
    c.put16(2, 0xABCD);
    EXPECT_EQ(c.length(), 3000);
    EXPECT_EQ(c.data()[2], 0xAB);
    EXPECT_EQ(c.data()[3], 0xCD);
    packet_buffer copy(c);
    EXPECT_EQ(copy.capacity(), c.capacity());
    EXPECT_EQ(0, std::memcmp(copy.data(), c.data(), 3000));
    EXPECT_NE(copy.data(), c.data());
}

TEST(PacketReader, ShortReadsThrowWithoutMoving)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    packet_reader r(bytes, 5);
    EXPECT_EQ(r.read16(), 0x0102);
    EXPECT_THROW(r.read32(), UserNetProxy::DecodingFailure);
    EXPECT_EQ(r.remaining, 3);
    EXPECT_THROW(r.read_mac(), UserNetProxy::DecodingFailure);
    EXPECT_THROW(r.read(4), UserNetProxy::DecodingFailure);
    EXPECT_EQ(r.position, bytes + 2);
    EXPECT_EQ(r.read8(), 3);
    r.limit(1);
    EXPECT_EQ(r.read8(), 4);
    EXPECT_THROW(r.read8(), UserNetProxy::DecodingFailure);
}

} // namespace
