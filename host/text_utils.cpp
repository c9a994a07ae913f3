#include "host/text_utils.h"

#include "host/parse_integer.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>

namespace zv {

namespace {

bool isOctal(char c)
{
    return unsigned(ke::digitValue(c)) < 8;
}

// -1 for a character that is no hexadecimal digit.
int hexValue(char c)
{
    const int d = ke::digitValue(c);
    return d < 16 ? d : -1;
}

bool isIdentifierText(const std::string& text)
{
    if (text.empty())
        return false;
    const auto first = static_cast<unsigned char>(text[0]);
    if (!std::isalpha(first) && first != '_')
        return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && u != '_')
            return false;
    }
    return true;
}

} // namespace

std::string unescapeC(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            break; // a lone backslash at the end is dropped
        c = text[i];
        if (isOctal(c)) {
            unsigned value = 0;
            for (int n = 0; n < 3 && i < text.size() && isOctal(text[i]); ++n, ++i)
                value = value * 8 + unsigned(text[i] - '0');
            --i;
            out += static_cast<char>(value);
            continue;
        }
        switch (c) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            unsigned value = 0;
            for (int n = 0; n < 2 && i + 1 < text.size() && hexValue(text[i + 1]) >= 0; ++n, ++i)
                value = value * 16 + unsigned(hexValue(text[i + 1]));
            out += static_cast<char>(value);
            break;
        }
        default: out += c; break;
        }
    }
    return out;
}

std::string escapeChar(char c, char next, bool protect)
{
    const auto u = static_cast<unsigned char>(c);
    const bool escape =
        !std::isprint(u) || (protect && (c == '@' || (c == '?' && next == '?')));
    if (escape) {
        switch (c) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\v': return "\\v";
        case '\r': return "\\r";
        default: break;
        }
        char buf[8];
        if (hexValue(next) >= 0)
            std::snprintf(buf, sizeof buf, "\\%03o", unsigned(u));
        else
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(u));
        return buf;
    }
    switch (c) {
    case '"': return "\\042";
    case '\'': return "\\'";
    case '\\': return "\\\\";
    default: return std::string(1, c);
    }
}

std::string escapeText(const std::string& text, bool protect)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out += escapeChar(text[i], i + 1 < text.size() ? text[i + 1] : '\0', protect);
    return out;
}

std::string quoteChar(char c, char delimiter)
{
    return delimiter + escapeChar(c, '\0', false) + delimiter;
}

std::string quoteWith(const std::string& text, char delimiter)
{
    return delimiter + escapeText(text, false) + delimiter;
}

std::string quoteText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string quoteUnlessIdentifier(const std::string& text)
{
    return isIdentifierText(text) ? text : quoteText(text);
}

std::string join(const std::vector<std::string>& items, const std::string& separator, bool quote)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            out += separator;
        out += quote ? quoteUnlessIdentifier(items[i]) : items[i];
    }
    return out;
}

void backslashesToSlashes(std::string& text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
}

std::vector<std::string> split(const std::string& text, char separator, bool trimPieces,
                               bool unquotePieces)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    auto finish = [&](std::string piece) {
        if (trimPieces)
            trim(piece);
        if (unquotePieces)
            piece = unquote(piece);
        pieces.push_back(std::move(piece));
    };
    std::string current;
    char quote = '\0';
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != '\0') {
            current += c;
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == quote)
                quote = '\0';
        } else if (c == separator) {
            finish(current);
            current.clear();
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            current += c;
        }
    }
    finish(current);
    return pieces;
}

void trim(std::string& text)
{
    size_t b = 0;
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    size_t e = text.size();
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    text = text.substr(b, e - b);
}

std::string unquote(const std::string& text)
{
    if (text.size() >= 2 && text.front() == text.back() &&
        (text.front() == '"' || text.front() == '\'' || text.front() == '`'))
        return text.substr(1, text.size() - 2);
    return text;
}

std::string toLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string toUpper(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string commonPrefix(const std::string& a, const std::string& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return a.substr(0, n);
}

std::string commonSuffix(const std::string& a, const std::string& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return a.substr(a.size() - n);
}

std::string baseName(const std::string& path)
{
    size_t pos = path.rfind('/');
    if (pos == std::string::npos)
        pos = path.rfind('\\');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

namespace {

// The length of the UTF-8 character at `at` when it is valid (the shortest
// form, no surrogate, at most U+10FFFF) and no C1 control, else 0.
std::size_t printableCharacterAt(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte
    unsigned char high = 0xBF;
    if (lead == 0xC2) {
        // U+0080 to U+009F are the C1 controls: 0x9B introduces a terminal's
        // escape sequence as ESC [ does.
        length = 2;
        low = 0xA0;
    } else if (lead > 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string echoText(const std::string& text, std::size_t limit)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = printableCharacterAt(text, at);
        // A character the cut would split is left out whole.
        if (at + (length == 0 ? 1 : length) > limit)
            break;
        if (text[at] == '\\') {
            // Doubled, so that a name holding the characters \x1b is not
            // shown as one holding an escape.
            out += "\\\\";
            ++at;
        } else if (length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(static_cast<unsigned char>(text[at])));
            out += escaped;
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    if (at < text.size())
        out += "...";
    return out;
}

} // namespace zv
