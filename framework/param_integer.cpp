#include "framework/param_integer.h"

#include "host/parse_integer.h"

#include <limits>
#include <string>

namespace ke {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigitOf(char c, int base)
{
    const int d = digitValue(c);
    return d >= 0 && d < base;
}

// ke::parseInteger wraps: the digits fit when the value written back in the
// same base gives them again (leading zeros aside).
bool fits(uint64_t value, const char* first, const char* last, unsigned base)
{
    while (first < last && *first == '0')
        ++first;
    for (const char* p = last; p > first; --p) {
        if (uint64_t(digitValue(p[-1])) != value % base)
            return false;
        value /= base;
    }
    return value == 0;
}

} // namespace

ParamInteger readParamInteger(const char* text)
{
    ParamInteger r;
    r.end = text;
    const char* p = text;
    while (isSpace(*p))
        ++p;
    if (*p == '+' || *p == '-') {
        r.negative = *p == '-';
        ++p;
    }
    int base = 10;
    const char* digits = p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isDigitOf(p[2], 16)) {
        base = 16;
        digits = p + 2; // ke::parseInteger skips the prefix itself in base 16
    } else if (p[0] == '0') {
        base = 8;
    }
    if (!isDigitOf(*digits, base))
        return r;
    const char* end = nullptr;
    uint64_t value = static_cast<uint64_t>(parseInteger(p, &end, base));
    if (base == 10 && !isDigitOf(end[-1], 10)) {
        // A size suffix is not part of this syntax: read the digits alone.
        const std::string plain(p, end - 1);
        value = static_cast<uint64_t>(parseInteger(plain.c_str(), nullptr, base));
        --end;
    }
    r.anyDigit = true;
    r.end = end;
    if (fits(value, digits, end, unsigned(base))) {
        r.magnitude = value;
    } else {
        r.overflow = true;
        r.magnitude = std::numeric_limits<uint64_t>::max();
    }
    return r;
}

} // namespace ke
