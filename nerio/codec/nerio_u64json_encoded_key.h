// A member name known in advance, held as its ready-made short-string
// words so that writing copies words and lookups compare words.
#pragma once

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

// Names of up to 23 bytes; a longer name raises NerioInternalError.
NerioU64JsonEncodedKey makeEncodedKey(const std::string& name);

} // namespace r0main
} // namespace nerio
