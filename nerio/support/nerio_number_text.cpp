#include "nerio/support/nerio_number_text.h"

namespace nerio {
namespace r0main {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The digit value of c in any base up to 36, or 36 for no digit.
unsigned digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned>(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned>(c - 'A') + 10;
    return 36;
}

// The shift of a decimal suffix, or 0 for none.
unsigned suffixShift(char c)
{
    switch (c) {
    case 'k': case 'K': return 10;
    case 'm': case 'M': return 20;
    case 'g': case 'G': return 30;
    case 't': case 'T': return 40;
    case 'p': case 'P': return 50;
    default: return 0;
    }
}

// A magnitude of any size in 32-bit limbs, least significant first.
class BigNumber {
public:
    void multiplyAdd(uint32_t factor, uint32_t addend)
    {
        uint64_t carry = addend;
        for (uint32_t& limb : limbs) {
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            limbs.push_back(static_cast<uint32_t>(carry));
    }

    void shiftLeft(unsigned bits)
    {
        for (; bits >= 32; bits -= 32)
            limbs.insert(limbs.begin(), 0);
        if (bits == 0)
            return;
        uint32_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint32_t next = limb >> (32 - bits);
            limb = (limb << bits) | carry;
            carry = next;
        }
        if (carry != 0)
            limbs.push_back(carry);
    }

    bool isZero() const
    {
        for (uint32_t limb : limbs)
            if (limb != 0)
                return false;
        return true;
    }

    // Two's complement, with room for the sign bit.
    void negate()
    {
        if ((limbs.back() & 0x80000000u) != 0)
            limbs.push_back(0);
        uint64_t carry = 1;
        for (uint32_t& limb : limbs) {
            const uint64_t sum = static_cast<uint64_t>(static_cast<uint32_t>(~limb)) + carry;
            limb = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
    }

    std::vector<uint64_t> toWords(bool negative) const
    {
        std::vector<uint64_t> words((limbs.size() + 1) / 2);
        for (size_t i = 0; i < words.size(); ++i) {
            const uint64_t low = limbs[2 * i];
            uint64_t high = 0;
            if (2 * i + 1 < limbs.size())
                high = limbs[2 * i + 1];
            else if (negative)
                high = 0xFFFFFFFFu;
            words[i] = (high << 32) | low;
        }
        return words;
    }

private:
    std::vector<uint32_t> limbs{0};
};

} // namespace

NerioErrorCode parseNumberText(const std::string& text, std::vector<uint64_t>& words, bool rejectNegative)
{
    const char* p = text.c_str();
    const char* const end = p + text.size();
    while (p != end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && *p == '+') {
        ++p;
    } else if (p != end && *p == '-') {
        if (rejectNegative)
            return E_invalid_numeric_value;
        negative = true;
        ++p;
    }
    unsigned base = 10;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (end - p >= 2 && p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
        base = 2;
        p += 2;
    } else if (p != end && *p == '0') {
        base = 8;
    }
    BigNumber number;
    bool anyDigit = false;
    for (; p != end && digitValue(*p) < base; ++p) {
        number.multiplyAdd(base, digitValue(*p));
        anyDigit = true;
    }
    // Without a digit there is no number: an empty text must not write 0.
    if (!anyDigit)
        return E_invalid_numeric_value;
    if (base == 10 && p != end && suffixShift(*p) != 0) {
        number.shiftLeft(suffixShift(*p));
        ++p;
    }
    while (p != end && isBlank(*p))
        ++p;
    if (p != end)
        return E_invalid_numeric_value;
    if (negative && !number.isZero())
        number.negate();
    else
        negative = false;
    words = number.toWords(negative);
    return E_ok;
}

} // namespace r0main
} // namespace nerio
