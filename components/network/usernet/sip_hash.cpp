#include "components/network/usernet/sip_hash.h"

namespace usernet_hash {

namespace {

uint64_t little_endian(const uint8_t* bytes, size_t count)
{
    uint64_t word = 0;
    for (size_t i = 0; i < count; ++i)
        word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return word;
}

uint64_t rotate(uint64_t word, int bits) { return word << bits | word >> (64 - bits); }

struct sip_state {
    uint64_t v0, v1, v2, v3;
    void rounds(int count)
    {
        for (int i = 0; i < count; ++i) {
            v0 += v1;
            v1 = rotate(v1, 13) ^ v0;
            v0 = rotate(v0, 32);
            v2 += v3;
            v3 = rotate(v3, 16) ^ v2;
            v0 += v3;
            v3 = rotate(v3, 21) ^ v0;
            v2 += v1;
            v1 = rotate(v1, 17) ^ v2;
            v2 = rotate(v2, 32);
        }
    }
    void compress(uint64_t word)
    {
        v3 ^= word;
        rounds(2);
        v0 ^= word;
    }
};

} // namespace

uint64_t sip_hash_2_4(const uint8_t key[16], const uint8_t* data, size_t length)
{
    const uint64_t k0 = little_endian(key, 8), k1 = little_endian(key + 8, 8);
    sip_state s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
                k1 ^ 0x7465646279746573ull};
    size_t at = 0;
    for (; at + 8 <= length; at += 8)
        s.compress(little_endian(data + at, 8));
    // The last word holds the bytes left over and the length's low byte.
    s.compress(little_endian(data + at, length - at) | static_cast<uint64_t>(length) << 56);
    s.v2 ^= 0xff;
    s.rounds(4);
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

} // namespace usernet_hash
