#include "nerio/codec/nerio_u64json_encoded_key.h"

#include "nerio/support/nerio_internal_error.h"

#include <cstring>

namespace nerio {
namespace r0main {

namespace {
constexpr size_t kMaxEncodedKeyBytes = 23;
} // namespace

std::string NerioU64JsonEncodedKey::toString() const
{
    size_t length = static_cast<size_t>(words[0] & 0xFF);
    if (length > kMaxEncodedKeyBytes)
        length = kMaxEncodedKeyBytes;
    char bytes[sizeof(words)];
    std::memcpy(bytes, words, sizeof(words));
    return std::string(bytes + 1, length);
}

bool NerioU64JsonEncodedKey::operator==(const NerioU64JsonEncodedKey& other) const
{
    if (count != other.count)
        return false;
    for (uint64_t i = 0; i < count && i < 3; ++i) {
        if (words[i] != other.words[i])
            return false;
    }
    return true;
}

NerioU64JsonEncodedKey makeEncodedKey(const std::string& name)
{
    const size_t n = name.size();
    // Longer names would run past the three words (and could not be told
    // from their long string form by a word compare).
    if (n > kMaxEncodedKeyBytes)
        throw NerioInternalError("makeEncodedKey(): member name \"" + name + "\" is longer than 23 bytes");
    if (!hasEncodedKeyForm(name.data(), n))
        throw NerioInternalError("makeEncodedKey(): member name \"" + name + "\" has no short string form");
    return encodeKeyWords(name.data(), n);
}

} // namespace r0main
} // namespace nerio
