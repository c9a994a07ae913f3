// SipHash-2-4 against the vectors its authors publish: key 00 01 .. 0f,
// messages 00 01 .. of each length, across the 8-byte word edge.

#include <gtest/gtest.h>

#include "components/network/usernet/sip_hash.h"

namespace {

TEST(SipHash, TheAuthorsVectors)
{
    uint8_t key[16], message[16];
    for (uint8_t i = 0; i < 16; ++i)
        key[i] = message[i] = i;
    const struct {
        size_t length;
        uint64_t hash;
    } vectors[] = {
        {0, 0x726fdb47dd0e0e31ull}, {1, 0x74f839c593dc67fdull}, {2, 0x0d6c8009d9a94f5aull},
        {3, 0x85676696d7fb7e2dull}, {8, 0x93f5f5799a932462ull}, {15, 0xa129ca6149be45e5ull},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(usernet_hash::sip_hash_2_4(key, message, v.length), v.hash) << v.length << " bytes";
}

} // namespace
