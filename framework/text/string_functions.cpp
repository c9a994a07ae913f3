#include "framework/text/string_functions.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

#include "framework/text/char_classes.h"

namespace ke {

using textchars::isBlank;
using textchars::isDigit;
using textchars::isIdentChar;
using textchars::isIdentStart;

std::string quoteCString(const std::string& text, bool splitLines) {
    static const char octal[] = "01234567";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case 0: out += "\\000"; break;
        case 7: out += "\\a"; break;
        case 8: out += "\\b"; break;
        case 9: out += "\\t"; break;
        case 10: out += splitLines ? "\\n\"\n\"" : "\\n"; break;
        case 11: out += "\\v"; break;
        case 12: out += "\\f"; break;
        case 13: out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 32 || c >= 127) {
                out += '\\';
                out += octal[(c >> 6) & 7];
                out += octal[(c >> 3) & 7];
                out += octal[c & 7];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

std::string makeIdentifier(const std::string& text) {
    if (text.empty()) return "_";
    std::string out;
    out.reserve(text.size() + 1);
    if (isDigit(text[0])) out += '_';
    for (char c : text) out += isIdentChar(c) ? c : '_';
    return out;
}

bool isIdentifier(const std::string& text) {
    if (text.empty() || !isIdentStart(text[0])) return false;
    return std::all_of(text.begin() + 1, text.end(), isIdentChar);
}

ParseResult parseQualifiedName(const std::string& text, std::size_t start, std::size_t end) {
    const std::size_t e = std::min(end, text.size());
    const ParseResult atEnd{false, end};
    if (start >= e) return atEnd;
    std::size_t i = start;
    for (;;) {
        if (i >= e) return atEnd;  // nothing after "::"
        if (!isIdentStart(text[i])) return {false, i};
        while (i < e && isIdentChar(text[i])) ++i;
        if (i >= e) return {true, end};
        if (text[i] != ':' || i + 1 >= e || text[i + 1] != ':') return {false, i};
        i += 2;
    }
}

ParseResult parseProtocolName(const std::string& text, std::size_t start, std::size_t end) {
    const std::size_t e = std::min(end, text.size());
    const ParseResult qualified = parseQualifiedName(text, start, end);
    if (qualified.ok) return {false, end};  // no '.' and last identifier
    const std::size_t stop = qualified.pos;
    if (stop == start || stop == end || stop >= e) return {false, stop};
    if (text[stop] != '.' || text[stop - 1] == ':') return {false, stop};
    std::size_t i = stop + 1;
    if (i >= e) return {false, end};
    if (!isIdentStart(text[i])) return {false, i};
    while (i < e && isIdentChar(text[i])) ++i;
    if (i >= e) return {true, end};
    return {false, i};
}

std::ostream& printHex64(std::ostream& os, std::uint64_t value) {
    const std::ios::fmtflags flags = os.flags();
    const std::streamsize width = os.width();
    const char fill = os.fill();
    os.width(0);
    os << "0x";
    os.unsetf(std::ios::showbase);
    os.setf(std::ios::hex, std::ios::basefield);
    os.setf(std::ios::right, std::ios::adjustfield);
    os << std::setw(16) << std::setfill('0') << value;
    os.flags(flags);
    os.width(width);
    os.fill(fill);
    return os;
}

void trim(std::string& text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    text.erase(e);
    text.erase(0, b);
}

void splitString(const std::string& text, const std::string& delimiters, bool skipEmpty,
                 std::vector<std::string>& pieces, bool append) {
    if (!append) pieces.clear();
    if (text.empty()) return;
    std::size_t from = 0;
    for (;;) {
        const std::size_t cut =
            delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, from);
        const std::size_t stop = cut == std::string::npos ? text.size() : cut;
        if (!skipEmpty || stop > from) pieces.push_back(text.substr(from, stop - from));
        if (cut == std::string::npos) return;
        from = cut + 1;
    }
}

unsigned replaceAllCounted(std::string& text, const std::string& pattern,
                           const std::string& replacement) {
    if (pattern.empty()) return 0;
    unsigned count = 0;
    std::size_t pos = 0;
    while ((pos = text.find(pattern, pos)) != std::string::npos) {
        text.replace(pos, pattern.size(), replacement);
        pos += replacement.size();  // the replacement is never searched again
        ++count;
    }
    return count;
}

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    replaceAllCounted(text, pattern, replacement);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return suffix.size() <= text.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void keepCommonPrefix(std::string& text, const std::string& other) {
    const std::size_t n = std::min(text.size(), other.size());
    std::size_t i = 0;
    while (i < n && text[i] == other[i]) ++i;
    text.erase(i);
}

std::size_t findChar(const std::string& text, std::size_t from, std::size_t to, char c) {
    const std::size_t e = std::min(to, text.size());
    for (std::size_t i = from; i < e; ++i)
        if (text[i] == c) return i;
    return to;
}

std::size_t skipBlanks(const std::string& text, std::size_t from, std::size_t to) {
    const std::size_t e = std::min(to, text.size());
    for (std::size_t i = from; i < e; ++i)
        if (!isBlank(text[i])) return i;
    return to;
}

void stripTrailingBlanks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    text.swap(out);
}

}  // namespace ke
