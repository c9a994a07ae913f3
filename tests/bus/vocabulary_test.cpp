// The access vocabulary: status combination and names, ranges, the access
// record's beat helpers and the attribute record.

#include "bus/access_buffer.h"
#include "bus/address_range.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// Pins down the value types that bus accesses are described with, calling them directly with no
// bus or memory behind them. Statuses are plain numbers merged pairwise, and ranges are pairs of
// addresses with both ends included. The access buffer keeps a data pointer, a beat count and the
// log2 of the beat size in step as beats complete. The attribute record packs its fields into
// words, from which the access level and the table order are worked out. Each test builds its own
// records, so no state passes between them.
typedef ke::range_t<uint64_t> Range;

TEST(ResponseStatus, CombineTable)
{
    // The winner is not the larger number: 2 wins over 7 and over 6, yet 10 wins over 7. The pair
    // 7 and 1 stands in both orders, as the answer must not depend on which came first.
    struct Case {
        uint32_t first, second, expected;
    } const cases[] = {
        {7, 2, 2}, {7, 1, 7}, {1, 7, 7}, {2, 6, 2}, {0, 0, 0}, {7, 0, 7}, {7, 10, 10}, {0, 9, 9}, {6, 1, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pv::ResponseStatus::combine(c.first, c.second), c.expected) << c.first << ", " << c.second;
}

TEST(ResponseStatus, NamesAndUnknown)
{
    EXPECT_STREQ(pv::ResponseStatus::name(1), "OK");
    EXPECT_STREQ(pv::ResponseStatus::name(10), "RESET_OCCURRED");
    // Codes without a name, here 4 and 11, still give a printable text.
    EXPECT_STREQ(pv::ResponseStatus::name(4), "Unknown");
    EXPECT_STREQ(pv::ResponseStatus::name(11), "Unknown");
}

TEST(Range, FromStartAndSizeAtTheTopOfTheSpace)
{
    // The last address is start + size - 1, so 0x1000 bytes from here end exactly at the top
    // without wrapping. One byte more does not fit and gives (1, 0), a start above its end,
    // instead of a range cut short.
    EXPECT_EQ(Range::fromStartAndSize(0xFFFFFFFFFFFFF000ull, 0x1000), Range(0xFFFFFFFFFFFFF000ull, ~0ull));
    EXPECT_EQ(Range::fromStartAndSize(0xFFFFFFFFFFFFF000ull, 0x1001), Range(1, 0));
    EXPECT_TRUE(Range::fromStartAndSize(0x1000, 0).isEmpty());
    // The largest 64-bit size is one less than the whole space, so the top address stays outside.
    EXPECT_EQ(Range::fromStartAndSize(0, ~0ull), Range(0, ~0ull - 1));
}

TEST(Range, IntersectionAndPage)
{
    // These ranges touch but share no address, since 0x1FFF still belongs to the first and 0x2000
    // to the second.
    EXPECT_TRUE(Range(0x1000, 0x1FFF).intersect(Range(0x2000, 0x2FFF)).isEmpty());
    EXPECT_EQ(Range(0x1000, 0x1FFF).intersect(Range(0x1800, 0x2FFF)), Range(0x1800, 0x1FFF));
    EXPECT_TRUE(Range().intersect(Range::whole()).isEmpty());
    EXPECT_EQ(Range::pageOf(0x12345), Range(0x12000, 0x12FFF));
    // The page of the topmost address must end at that address and not wrap to zero.
    EXPECT_EQ(Range::pageOf(~0ull), Range(0xFFFFFFFFFFFFF000ull, ~0ull));
}

TEST(AccessBuffer, AppendByteOverThreeBeats)
{
    uint8_t data[12] = {};
    // The filler 9 differs from the statuses appended below, so a slot that was not written would
    // show.
    uint8_t status[3] = {9, 9, 9};
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.beatCount = 3;
    // The size is a log2: 2 means four bytes per beat, so three beats fill the twelve bytes.
    buffer.accessSize = 2;
    buffer.beatStatus = status;
    EXPECT_TRUE(buffer.appendByte(1));
    EXPECT_EQ(buffer.data, data + 4);
    EXPECT_TRUE(buffer.appendByte(2));
    // False means that this was the last beat. The data pointer has then gone back to the first
    // beat, while completedBeats stays at 3.
    EXPECT_FALSE(buffer.appendByte(1));
    EXPECT_EQ(buffer.data, data);
    EXPECT_EQ(buffer.completedBeats, 3u);
    EXPECT_EQ(status[0], 1);
    EXPECT_EQ(status[1], 2);
    EXPECT_EQ(status[2], 1);
    status[2] = 7;
    EXPECT_FALSE(buffer.appendByte(5)); // nothing left: nothing changes
    EXPECT_EQ(status[2], 7);
    EXPECT_EQ(buffer.data, data);
    EXPECT_EQ(buffer.completedBeats, 3u);
}

TEST(AccessBuffer, SeekBeatAndBeatSize)
{
    uint8_t data[32] = {};
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.beatCount = 4;
    buffer.accessSize = 3;
    // Beat 2 of eight-byte beats starts at 2 * 8 = 16 bytes.
    buffer.seekBeat(2);
    EXPECT_EQ(buffer.data, data + 16);
    buffer.seekBeat(1); // back to the first beat, then on
    EXPECT_EQ(buffer.data, data + 8);
    EXPECT_EQ(buffer.completedBeats, 1u);

    // Only the powers of two from 1 to 16 have a size here. The table ends with a refused one,
    // which leaves the -1 that the check after the loop needs.
    const struct {
        uint32_t bytes;
        int32_t log2;
    } sizes[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {3, -1}, {0, -1}, {32, -1}};
    for (const auto& s : sizes) {
        buffer.setBeatSize(s.bytes);
        EXPECT_EQ(buffer.accessSize, s.log2) << s.bytes;
    }
    EXPECT_EQ(buffer.beatBytes(), 0u); // -1 means no bytes
}

TEST(AccessBuffer, GeneratorDefaults)
{
    // A fresh buffer has one beat but no beat size, so it covers no bytes until a size is set.
    pv::AccessBuffer buffer;
    EXPECT_EQ(buffer.operation, 18u);
    EXPECT_EQ(buffer.beatCount, 1u);
    EXPECT_EQ(buffer.accessSize, -1);
    EXPECT_TRUE(buffer.hostRange().isEmpty());
    EXPECT_EQ(buffer.hostRegion.tags, nullptr);
    EXPECT_TRUE(buffer.hostRegion.isEmpty());
    EXPECT_EQ(buffer.hostRegion.flags, 3u);
}

TEST(TransactionAttributes, DefaultsKindAndSecurity)
{
    pv::TransactionAttributes attributes;
    EXPECT_EQ(sizeof attributes, 24u);
    EXPECT_EQ(attributes.identifier, -1);
    EXPECT_EQ(attributes.kind(), 0u);
    // Bits 4 and up do not count towards the kind, and setKind leaves them as they were.
    attributes.kindWord = 0xFFFFFFF2u;
    EXPECT_EQ(attributes.kind(), 2u);
    attributes.setKind(5);
    EXPECT_EQ(attributes.kindWord, 0xFFFFFFF5u);
    attributes.setSecurityState(2);
    EXPECT_EQ(attributes.attributeWord, 1u << 26);
    // The whole word is compared, so going from state 2 to state 1 must also clear bit 26.
    attributes.setSecurityState(1);
    EXPECT_EQ(attributes.attributeWord, 1u << 11);
    attributes.setKindAndRouting(2, true);
    EXPECT_TRUE(attributes.routedByAddress());
    attributes.setKindAndRouting(2, false);
    EXPECT_FALSE(attributes.routedByAddress());
    attributes.attributeWord = 0xFFFFFFFFu;
    // The mask keeps bits 0 to 16 and 21 to 26 and clears the others.
    EXPECT_EQ(attributes.maskedCopy().attributeWord, 0x07E1FFFFu);
}

TEST(TransactionAttributes, TableOrderComparesEveryField)
{
    pv::TransactionAttributes base;
    pv::TransactionAttributes other = base;
    other.identifier = 3;
    // A set drops a key that its order finds equal to one it holds. Each key added differs from
    // the base in one field, so the size reaches 5 only if the order looks at all four of these
    // fields.
    std::set<pv::TransactionAttributes, pv::TransactionAttributes::Order> keys{base, other};
    EXPECT_EQ(keys.size(), 2u);
    other = base;
    other.extension = 1;
    keys.insert(other);
    other = base;
    other.kindWord = 1;
    keys.insert(other);
    other = base;
    other.userWord = 1;
    keys.insert(other);
    EXPECT_EQ(keys.size(), 5u);
    // The user word is the low half of the second key word, the kind the high.
    pv::TransactionAttributes a, b;
    a.userWord = 0xFFFFFFFFu;
    b.kindWord = 1;
    EXPECT_TRUE(pv::TransactionAttributes::Order()(a, b));
    // The identifier compares unsigned: -1 is the largest.
    a = b = pv::TransactionAttributes();
    // The other record keeps its default identifier of -1, which is 0xFFFFFFFF when unsigned and
    // so sorts after 0.
    b.identifier = 0;
    EXPECT_TRUE(pv::TransactionAttributes::Order()(b, a));
}

TEST(TransactionAttributes, AccessLevelFollowsTheShareability)
{
    // Expected level per type: non-shareable or system; inner or outer.
    struct Case {
        // Without sharing several types fall together: 5 becomes level 0, 13 becomes 11 and 17
        // becomes 21. Type 6 keeps its level either way.
        uint32_t type, unshared, shared;
    } const cases[] = {
        {0, 0, 1},   {1, 0, 1},   {3, 0, 3},   {5, 0, 5},   {6, 6, 6},    {7, 7, 7},    {8, 8, 8},
        {9, 21, 9},  {10, 21, 10}, {11, 11, 12}, {12, 11, 12}, {13, 11, 13}, {16, 11, 16}, {17, 21, 17},
        {18, 18, 18}, {19, 19, 19}, {21, 21, 21}, {22, 22, 22}, {23, 23, 23}, {24, 24, 24},
    };
    for (uint32_t domain = 0; domain < 4; ++domain) {
        pv::TransactionAttributes attributes;
        // The domain sits in bits 8 and 9. All other bits are set, to show that they do not sway
        // the level.
        attributes.attributeWord = 0xFFFFFCFFu | (domain << 8);
        const bool shared = domain == 1 || domain == 2;
        for (const Case& c : cases)
            EXPECT_EQ(pv::TransactionAttributes::accessLevel(c.type, attributes), shared ? c.shared : c.unshared)
                << "type " << c.type << " domain " << domain;
    }
    pv::AccessBuffer record;
    record.setOperationCode(11);
    pv::TransactionAttributes inner;
    inner.attributeWord = 1u << 8;
    EXPECT_EQ(pv::TransactionAttributes::accessLevel(record, inner), 12u);
    // The default mask serves plain reads and writes of every domain, not
    // cache maintenance or barriers.
    const uint32_t mask = 0xC5F83F;
    // The level serves as a bit number in the mask. In this shared domain type 0 gives level 1 and
    // type 11 gives level 12, and both bits are set.
    for (uint32_t type : {0u, 5u, 11u, 16u, 18u, 22u, 23u})
        EXPECT_NE(mask & (1u << pv::TransactionAttributes::accessLevel(type, inner)), 0u) << type;
    for (uint32_t type : {7u, 19u, 21u})
        EXPECT_EQ(mask & (1u << pv::TransactionAttributes::accessLevel(type, inner)), 0u) << type;
}

} // namespace
