#include "nerio/support/nerio_string_utils.h"

#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_scratch_buffer.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace nerio {
namespace r0main {

namespace {

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v'; }

char lowerByte(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

std::vector<std::string> splitString(const std::string& text, char separator, int maxSplits, bool trimPieces,
                                     bool skipEmpty)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    int taken = 0;
    size_t start = 0;
    for (;;) {
        const size_t found = text.find(separator, start);
        const bool last = found == std::string::npos || (maxSplits > 0 && taken >= maxSplits);
        std::string piece = last ? text.substr(start) : text.substr(start, found - start);
        ++taken;
        if (trimPieces)
            piece = trimString(piece);
        if (!(skipEmpty && piece.empty()))
            pieces.push_back(std::move(piece));
        if (last)
            break;
        start = found + 1;
    }
    return pieces;
}

std::string joinStrings(const std::vector<std::string>& list, const std::string& separator)
{
    std::string result;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            result += separator;
        result += list[i];
    }
    return result;
}

std::string trimString(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string toLower(std::string text)
{
    for (char& c : text)
        c = lowerByte(c);
    return text;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerByte(a[i]) != lowerByte(b[i]))
            return false;
    }
    return true;
}

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lowerByte(text[i]) != lowerByte(prefix[i]))
            return false;
    }
    return true;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool equals(const char* a, const std::string& b) { return a != nullptr && b == a; }

bool hasNamePrefix(const std::string& name, const std::string& prefix)
{
    if (prefix.empty())
        return true;
    if (!startsWith(name, prefix))
        return false;
    return name.size() == prefix.size() || name[prefix.size()] == '.';
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

std::string makeIdentifier(const std::string& name)
{
    std::string result;
    if (name.empty())
        return result;
    if (std::isdigit(static_cast<unsigned char>(name[0])))
        result += '_';
    for (char c : name)
        result += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return result;
}

bool isValidUtf8(const std::string& text)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t more;
        uint32_t codePoint;
        if (lead < 0xC0)
            return false;
        if (lead < 0xE0) {
            more = 1;
            codePoint = lead & 0x1F;
        } else if (lead < 0xF0) {
            more = 2;
            codePoint = lead & 0x0F;
        } else if (lead < 0xF8) {
            more = 3;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (n - i - 1 < more)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (c & 0x3F);
        }
        if (more == 1 && codePoint < 0x80)
            return false;
        if (more == 2 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint < 0xE000)))
            return false;
        if (more == 3 && (codePoint < 0x10000 || codePoint > 0x10FFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string stringvprintf(const char* format, va_list args)
{
    NerioScratchBuffer buffer;
    va_list attempt;
    va_copy(attempt, args);
    const int length = cVsnprintf(buffer.data(), buffer.capacity(), format, attempt);
    va_end(attempt);
    if (length < 0)
        throw NerioInternalError("stringvprintf() return error code");
    if (static_cast<size_t>(length) >= buffer.capacity()) {
        buffer.reserve(static_cast<size_t>(length) + 1);
        va_copy(attempt, args);
        const int again = cVsnprintf(buffer.data(), buffer.capacity(), format, attempt);
        va_end(attempt);
        if (again < 0)
            throw NerioInternalError("stringvprintf() return error code");
    }
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace r0main
} // namespace nerio
