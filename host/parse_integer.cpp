#include "host/parse_integer.h"

#include <cctype>

namespace ke {

namespace {

bool hasPrefix(const char* p, char lower)
{
    return p[0] == '0' && (p[1] == lower || p[1] == lower - 'a' + 'A');
}

} // namespace

// -1 for a character that is no digit in any base, so that a base above 35
// still stops at the end of the text.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

int64_t parseInteger(const char* text, const char** end, int base)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    if (base == 0) {
        if (hasPrefix(p, 'x')) {
            base = 16;
            p += 2;
        } else if (hasPrefix(p, 'b')) {
            base = 2;
            p += 2;
        } else if (*p == '0') {
            base = 8;
        } else {
            base = 10;
        }
    } else if ((base == 16 && hasPrefix(p, 'x')) || (base == 2 && hasPrefix(p, 'b'))) {
        p += 2;
    }

    uint64_t value = 0;
    bool anyDigit = false;
    for (;; ++p) {
        const int d = digitValue(*p);
        if (d < 0 || d >= base)
            break;
        value = value * uint64_t(base) + uint64_t(d);
        anyDigit = true;
    }

    if (base == 10 && anyDigit) {
        int shift = 0;
        switch (*p) {
        case 'k': case 'K': shift = 10; break;
        case 'm': case 'M': shift = 20; break;
        case 'g': case 'G': shift = 30; break;
        case 't': case 'T': shift = 40; break;
        case 'p': case 'P': shift = 50; break;
        default: break;
        }
        if (shift != 0) {
            value <<= shift;
            ++p;
        }
    }

    if (end != nullptr)
        *end = p;
    return static_cast<int64_t>(negative ? uint64_t(0) - value : value);
}

} // namespace ke
