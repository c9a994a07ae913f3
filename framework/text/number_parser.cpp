#include "framework/text/number_parser.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "framework/text/char_classes.h"

namespace ke {

using textchars::isBlank;

namespace {

// Longest token prefix handed to the C conversion.
const std::size_t kMaxDigits = 63;

}  // namespace

TextToken nextToken(const std::string& text, std::size_t start, std::size_t end) {
    const std::size_t size = text.size();
    const std::size_t e = std::min(end, size);
    const std::size_t s = start == std::string::npos ? size : start;
    TextToken t;
    t.next = end;
    t.followed = false;
    t.length = 0;
    if (e <= s) {
        t.start = end;
        return t;
    }
    std::size_t i = s;
    while (i < e && isBlank(text[i])) ++i;
    if (i == e) {
        t.start = s;
        return t;
    }
    t.start = i;
    while (i < e && !isBlank(text[i])) ++i;
    t.length = i - t.start;
    if (i == e) return t;
    t.followed = true;
    while (i < e && isBlank(text[i])) ++i;
    if (i < e) t.next = i;
    return t;
}

NumberParse parseNumber(const std::string& text, std::size_t start, std::size_t end,
                        bool allowTrailing) {
    NumberParse r;
    static_cast<TextToken&>(r) = nextToken(text, start, end);
    r.overflow = false;
    r.ok = false;
    if (r.length == 0) return r;
    if (r.length > kMaxDigits && !allowTrailing) {
        r.next = r.start;
        return r;
    }
    const std::size_t n = std::min(r.length, kMaxDigits);
    char digits[kMaxDigits + 1];
    std::memcpy(digits, text.data() + r.start, n);
    digits[n] = '\0';

    char* stop = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(digits, &stop, 0);
    const int error = errno;
    const std::size_t converted = static_cast<std::size_t>(stop - digits);
    if (converted == 0 || (converted < n && !allowTrailing)) {
        r.next = r.start;
        return r;
    }
    if (v == std::numeric_limits<unsigned long long>::max() &&
        (error == ERANGE || error == EINVAL)) {
        r.overflow = true;
        r.next = r.start;
        return r;
    }
    if (converted < n) r.next = r.start + converted;
    r.value = static_cast<std::uint64_t>(v);
    r.ok = true;
    return r;
}

NumberParse parseNumber(const std::string& text, std::size_t start, std::size_t end) {
    return parseNumber(text, start, end, true);
}

SpanNumber readSpanNumber(const std::string& text, std::size_t start, std::size_t end) {
    const NumberParse n = parseNumber(text, start, end, false);
    SpanNumber r;
    // A second token in the span means the span is not one number.
    r.isNumber = n.ok && !n.overflow && n.next == end;
    r.value = r.isNumber ? n.value : 0;
    return r;
}

}  // namespace ke
