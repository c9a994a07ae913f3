// Number parsing and number texts of the Nerio library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// true/t/yes/y/enable/enabled, their negatives, or a number (non-zero is
// true); any case, blanks around allowed. Bad text sets error.
bool parseBool(const std::string& text, bool& error);
// A number (C base prefixes) with an optional k, M, G, T, P or E suffix
// (powers of 1024). Bad text sets error and gives 0.
uint64_t parseU64WithSuffix(const std::string& text, bool& error);
std::string toDecimalString(uint64_t value);
// printf with one 64-bit argument, at most 79 characters.
std::string formatU64(uint64_t value, const char* printfFormat);
// "0x" when withPrefix, then the digits right-aligned in width blanks.
std::string toHexString(uint64_t value, int width = 0, bool withPrefix = true, bool lowerCase = false);
std::string bytesToHexString(const std::vector<uint8_t>& bytes, const std::string& separator = " ",
                             bool zeroPad = true);
std::string wordsToHexString(const std::vector<uint64_t>& words, const std::string& separator = " ",
                             bool zeroPad = true);
// "%*.*f %.1s" with an SI (or binary) prefix letter: 1536 -> "  1.5 k".
std::string formatWithSiPrefix(double value, int precision, bool binary = false,
                               bool noDecimalsWithoutPrefix = false);
// Neither is less than the other.
bool doublesEqual(double a, double b);
bool looksLikeFloatingPoint(const std::string& text);
// `width` one bits from bit `lsb` up, cut off at bit 63: a width of 64 or
// more gives all ones from lsb, an lsb of 64 or more gives 0.
uint64_t makeBitMask(uint64_t width, uint64_t lsb);

} // namespace r0main
} // namespace nerio
