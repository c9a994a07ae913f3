/*
 * Converts between decimal text and whole ticks by moving the decimal point through a string of
 * digits, so no floating-point rounding takes place. Reading collects sign, digits and exponent
 * first, refuses text with leftovers, shifts the point by the resolution and only then builds the
 * 64-bit value with overflow checks. Writing goes the other way, padding or cutting the digit
 * string. The functions keep no state between calls, and a result of past_end or not_seconds
 * leaves the caller's ticks untouched.
 */
#include "vyt/vyt_seconds.h"

#include <cctype>
#include <limits>

namespace vyt {

namespace {

constexpr uint64_t k_max_ticks = std::numeric_limits<uint64_t>::max();

bool is_digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

vyt_seconds_reading vyt_seconds_to_ticks(const std::string& text, int resolution_exponent, uint64_t& ticks)
{
    // [blanks][sign]digits[.digits][(e|E)[sign]digits][blanks]: the value
    // is `digits` times 10^exponent seconds.
    size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;
    long exponent = 0;
    bool any_digit = false;
    // Digits on both sides of the point go into one string while the exponent counts those after
    // it: "2.5" gives "25" with exponent -1.
    for (; i < text.size() && is_digit(text[i]); ++i, any_digit = true)
        digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && is_digit(text[i]); ++i, any_digit = true, --exponent)
            digits += text[i];
    }
    if (any_digit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negative_exponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negative_exponent = text[j++] == '-';
        // An e without digits behind it leaves i on the e, so the check for leftover text refuses
        // "1e".
        if (j < text.size() && is_digit(text[j])) {
            long written = 0;
            for (; j < text.size() && is_digit(text[j]); ++j) {
                // Far beyond any count of 20 digits either way.
                if (written < 100000)
                    written = written * 10 + (text[j] - '0');
            }
            exponent += negative_exponent ? -written : written;
            i = j;
        }
    }
    while (i < text.size() && is_blank(text[i]))
        ++i;
    if (!any_digit || i != text.size())
        return vyt_seconds_reading::not_seconds;

    // Zero is settled before the sign is looked at, so "-0" reads as 0 ticks.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        ticks = 0;
        return vyt_seconds_reading::ticks;
    }
    if (negative)
        return vyt_seconds_reading::not_seconds;
    digits.erase(0, first);

    // In ticks the decimal point moves by the resolution: the value is
    // `digits` times 10^shift ticks, below one tick when all its digits
    // stand after the point.
    const long shift = exponent - resolution_exponent;
    // "2.5" at -12 has shift 11 and 13 whole digits, which gives 2500000000000 ticks.
    const long whole_digits = static_cast<long>(digits.size()) + shift;
    if (whole_digits <= 0) {
        ticks = whole_digits == 0 && digits[0] >= '5' ? 1 : 0;
        return vyt_seconds_reading::below_one_tick;
    }
    bool round_up = false;
    if (shift >= 0) {
        // 2^64 - 1 has 20 digits; refusing longer numbers here also bounds the zeros appended for
        // a large exponent.
        if (whole_digits > 20)
            return vyt_seconds_reading::past_end;
        digits.append(static_cast<size_t>(shift), '0');
    } else {
        const size_t cut = static_cast<size_t>(-shift);
        round_up = digits[digits.size() - cut] >= '5';
        digits.erase(digits.size() - cut);
    }
    uint64_t value = 0;
    for (const char c : digits) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since value * 10 + digit could wrap round.
        if (value > (k_max_ticks - digit) / 10)
            return vyt_seconds_reading::past_end;
        value = value * 10 + digit;
    }
    if (round_up) {
        if (value == k_max_ticks)
            return vyt_seconds_reading::past_end;
        ++value;
    }
    ticks = value;
    return vyt_seconds_reading::ticks;
}

std::string vyt_ticks_as_seconds(uint64_t ticks, int resolution_exponent)
{
    std::string digits = std::to_string(ticks);
    if (resolution_exponent >= 0) {
        if (ticks != 0)
            digits.append(static_cast<size_t>(resolution_exponent), '0');
        return digits;
    }
    const size_t decimals = static_cast<size_t>(-resolution_exponent);
    // Keeps at least one digit before the point: 5 ticks at -12 become 0000000000005 and then
    // 0.000000000005.
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - decimals);
    std::string fraction = digits.substr(digits.size() - decimals);
    // For a fraction of zeros the search gives npos, and npos + 1 wraps to 0, so the whole
    // fraction is erased.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

} // namespace vyt
