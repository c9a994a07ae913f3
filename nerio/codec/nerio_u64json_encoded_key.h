// A member name known in advance, held as its ready-made short-string
// words so that writing copies words and lookups compare words.
#pragma once

#include "nerio/codec/u64json_encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct NerioU64JsonEncodedKey {
    uint64_t count;    // 1 to 3 words in use
    uint64_t words[3]; // unused words are zero

    // The name the words hold (length byte capped at 23).
    std::string toString() const;

    bool operator==(const NerioU64JsonEncodedKey& other) const;
    bool operator!=(const NerioU64JsonEncodedKey& other) const { return !(*this == other); }
};

// A name has a short string form when it has at most 23 bytes and its
// seventh byte, which lands in the top byte of the first word, lies in
// 0x20-0x7F (else the word would read as another type).
constexpr bool hasEncodedKeyForm(const char* name, size_t n)
{
    return n <= 23 && (n < 7 || (static_cast<unsigned char>(name[6]) >= 0x20 &&
                                 static_cast<unsigned char>(name[6]) <= 0x7F));
}

// The words of a name that has the form: byte 0 the length, the name from
// byte 1, the short-string type in the top byte unless the name covers it.
constexpr NerioU64JsonEncodedKey encodeKeyWords(const char* name, size_t n)
{
    NerioU64JsonEncodedKey key{n / 8 + 1, {0, 0, 0}};
    unsigned char bytes[24] = {};
    bytes[0] = static_cast<unsigned char>(n);
    bytes[7] = static_cast<unsigned char>(kU64JsonShortStringBase >> 56);
    for (size_t i = 0; i < n; ++i)
        bytes[i + 1] = static_cast<unsigned char>(name[i]);
    for (size_t i = 0; i < 24; ++i)
        key.words[i / 8] |= uint64_t(bytes[i]) << (8 * (i % 8));
    return key;
}

// A name known when the program is built; one without the form does not
// compile where a constant is needed.
template <size_t N>
constexpr NerioU64JsonEncodedKey encodedKey(const char (&name)[N])
{
    return hasEncodedKeyForm(name, N - 1) ? encodeKeyWords(name, N - 1)
                                          : throw "member name without a short string form";
}

// Names of up to 23 bytes; a longer name raises NerioInternalError.
NerioU64JsonEncodedKey makeEncodedKey(const std::string& name);

} // namespace r0main
} // namespace nerio
