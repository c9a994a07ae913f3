#include "nerio/support/nerio_number_utils.h"

#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_string_utils.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nerio {
namespace r0main {

bool parseBool(const std::string& text, bool& error)
{
    error = false;
    const std::string word = toLower(trimString(text));
    if (word == "true" || word == "t" || word == "yes" || word == "y" || word == "enable" || word == "enabled")
        return true;
    if (word == "false" || word == "f" || word == "no" || word == "n" || word == "disable" || word == "disabled")
        return false;
    if (!word.empty()) {
        const char* begin = word.c_str();
        char* stop = nullptr;
        const char* whole = begin + word.size();
        const long integer = std::strtol(begin, &stop, 0);
        if (stop == whole)
            return integer != 0;
        const double real = cStrtod(begin, &stop);
        if (stop == whole)
            return real != 0.0;
    }
    error = true;
    return false;
}

uint64_t parseU64WithSuffix(const std::string& text, bool& error)
{
    error = false;
    const char* begin = text.c_str();
    char* stop = nullptr;
    uint64_t value = std::strtoull(begin, &stop, 0);
    unsigned shift = 0;
    switch (*stop) {
    case 'k': shift = 10; break;
    case 'M': shift = 20; break;
    case 'G': shift = 30; break;
    case 'T': shift = 40; break;
    case 'P': shift = 50; break;
    case 'E': shift = 60; break;
    default: break;
    }
    if (shift != 0) {
        value <<= shift;
        ++stop;
    }
    // A zero byte inside the text also ends the number early: refused.
    if (text.empty() || static_cast<size_t>(stop - begin) != text.size()) {
        error = true;
        return 0;
    }
    return value;
}

std::string toDecimalString(uint64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%" PRIu64, value);
    return buffer;
}

std::string formatU64(uint64_t value, const char* printfFormat)
{
    char buffer[80];
    // The caller's format names a long long conversion ("%llx").
    const int length = std::snprintf(buffer, sizeof(buffer), printfFormat, static_cast<unsigned long long>(value));
    if (length < 0)
        return std::string();
    return buffer;
}

std::string toHexString(uint64_t value, int width, bool withPrefix, bool lowerCase)
{
    char buffer[96];
    if (width < 0)
        width = 0;
    if (width > 64)
        width = 64;
    std::snprintf(buffer, sizeof(buffer), lowerCase ? "%s%*" PRIx64 : "%s%*" PRIX64, withPrefix ? "0x" : "", width,
                  value);
    return buffer;
}

std::string bytesToHexString(const std::vector<uint8_t>& bytes, const std::string& separator, bool zeroPad)
{
    std::string result;
    char buffer[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            result += separator;
        std::snprintf(buffer, sizeof(buffer), zeroPad ? "%02X" : "%X", static_cast<unsigned>(bytes[i]));
        result += buffer;
    }
    return result;
}

std::string wordsToHexString(const std::vector<uint64_t>& words, const std::string& separator, bool zeroPad)
{
    std::string result;
    char buffer[24];
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            result += separator;
        std::snprintf(buffer, sizeof(buffer), zeroPad ? "%016" PRIX64 : "%" PRIX64, words[i]);
        result += buffer;
    }
    return result;
}

std::string formatWithSiPrefix(double value, int precision, bool binary, bool noDecimalsWithoutPrefix)
{
    static const char* const kPrefixes[17] = {"y", "z", "a", "f", "p", "n", "u", "m", "",
                                              "k", "M", "G", "T", "P", "E", "Z", "Y"};
    // Scaled by magnitude so that negative values get the prefix of their size.
    const bool negative = value < 0;
    double magnitude = negative ? -value : value;
    int position = 8;
    const double base = binary ? 1024.0 : 1000.0;
    while (magnitude >= base && position < 16) {
        magnitude /= base;
        ++position;
    }
    if (!binary) {
        while (magnitude < 0.999999 && position > 0) {
            magnitude *= 1000.0;
            --position;
        }
    }
    if (position == 8 && noDecimalsWithoutPrefix)
        precision = 0;
    if (precision < 0)
        precision = 0;
    if (precision > 60)
        precision = 60;
    char buffer[512];
    cSnprintf(buffer, sizeof(buffer), "%*.*f %.1s", precision + 4, precision, negative ? -magnitude : magnitude,
                  kPrefixes[position]);
    return buffer;
}

bool doublesEqual(double a, double b) { return !(a < b) && !(b < a); }

bool looksLikeFloatingPoint(const std::string& text)
{
    if (text.find_first_of(".pP") != std::string::npos)
        return true;
    if (text.size() <= 1)
        return false;
    if (text[1] == 'x' || text[1] == 'X' || (text.size() > 2 && (text[2] == 'x' || text[2] == 'X')))
        return false;
    return text.find_first_of("eE") != std::string::npos;
}

uint64_t makeBitMask(uint64_t width, uint64_t lsb)
{
    // Shifts by 64 or more are undefined: both ends are handled first.
    if (lsb >= 64)
        return 0;
    const uint64_t ones = width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
    return ones << lsb;
}

} // namespace r0main
} // namespace nerio
