// Number texts of every base, sign and suffix through parseNumberText,
// checked against the value they were printed from, and random character
// soup that must be refused cleanly or read whole. Texts live in blocks of
// exactly their size, so AddressSanitizer sees any read past the end.
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_value_text.h"
#include "nerio/support/nerio_number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace nerio::r0main;

namespace {

int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 4000;
}

class Generator {
public:
    explicit Generator(uint32_t seed) : random(seed) {}
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }
    uint64_t magnitude() { return std::uniform_int_distribution<uint64_t>()(random) >> below(64); }
    std::string blanks()
    {
        static const char* const choices[] = {"", " ", "\t", " \n\r\v\f"};
        return choices[below(4)];
    }

private:
    std::mt19937 random;
};

std::string inBase(uint64_t value, unsigned base)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

// What the text of magnitude m (negated when negative) must give.
std::vector<uint64_t> expectedWords(uint64_t m, bool negative)
{
    if (!negative || m == 0)
        return {m};
    if (m >= 0x8000000000000000ull)
        return {0 - m, 0xFFFFFFFFFFFFFFFFull};
    return {0 - m};
}

TEST(NumberTextFuzz, PrintedNumbersReadBack)
{
    Generator g(12345);
    static const char* const prefixes[] = {"", "0x", "0X", "0", "0b", "0B"};
    static const unsigned bases[] = {10, 16, 16, 8, 2, 2};
    for (int i = 0; i < iterations(); ++i) {
        const uint32_t form = g.below(6);
        uint64_t m = g.magnitude();
        const bool negative = g.below(3) == 0;
        std::string digits = inBase(m, bases[form]);
        if (form == 2) {
            for (char& c : digits)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::string suffix;
        // A leading 0 reads as octal, which takes no suffix.
        if (form == 0 && g.below(4) == 0 && m != 0 && m < (1ull << 13)) {
            static const char letters[] = "kKmMgGtTpP";
            const uint32_t pick = g.below(10);
            suffix = letters[pick];
            m <<= 10 * (pick / 2 + 1);
        }
        const std::string sign = negative ? "-" : (g.below(4) == 0 ? "+" : "");
        const std::string text = g.blanks() + sign + prefixes[form] + digits + suffix + g.blanks();
        std::vector<uint64_t> words = {7};
        ASSERT_EQ(parseNumberText(text, words, false), E_ok) << '"' << text << '"';
        EXPECT_EQ(words, expectedWords(m, negative)) << '"' << text << '"';
        if (negative) {
            words = {7};
            EXPECT_EQ(parseNumberText(text, words, true), E_invalid_numeric_value) << '"' << text << '"';
            EXPECT_EQ(words, std::vector<uint64_t>{7});
        }
    }
}

TEST(NumberTextFuzz, CharacterSoupIsReadWholeOrRefused)
{
    Generator g(777);
    static const char alphabet[] = "0123456789abcdefxXbBkKmMpP+- \t\n.z";
    ResourceInfo resources[4];
    resources[1].type = "numericSigned";
    resources[2].type = "numericFp";
    resources[2].bitWidth = 64;
    resources[3].type = "string";
    for (int i = 0; i < iterations(); ++i) {
        std::string text;
        const uint32_t length = g.below(40);
        for (uint32_t k = 0; k < length; ++k)
            text += alphabet[g.below(sizeof(alphabet) - 1)];
        std::vector<uint64_t> words = {7, 7};
        const NerioErrorCode code = parseNumberText(text, words, g.below(2) == 0);
        if (code == E_ok) {
            EXPECT_FALSE(words.empty()) << '"' << text << '"';
        } else {
            EXPECT_EQ(code, E_invalid_numeric_value);
            EXPECT_EQ(words, (std::vector<uint64_t>{7, 7})) << '"' << text << '"';
        }
        std::pair<std::string, NerioValue> named;
        const NerioErrorCode textCode = parseResourceValueText(text, resources[g.below(4)], named);
        EXPECT_TRUE(textCode == E_ok || textCode == E_invalid_numeric_value) << '"' << text << '"';
    }
}

} // namespace
