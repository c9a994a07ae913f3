/*
 * Escapes bytes for JSON texts, returned as a string or written to a stream. Both entry points use
 * one helper that appends to a string, so their output is the same for the same bytes.
 */
#include "nerio/support/nerio_json_string.h"

#include <ostream>

namespace nerio {
namespace r0main {

namespace {

void appendJsonString(std::string& dst, const char* data, size_t length, bool withQuotes)
{
    static const char kHexDigits[] = "0123456789abcdef";
    if (withQuotes)
        dst += '"';
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps bytes from 0x80 up positive; as a negative char they would index
        // kHexDigits out of bounds.
        const unsigned char c = static_cast<unsigned char>(data[i]);
        switch (c) {
        case 0x22: dst += "\\\""; break;
        case 0x5C: dst += "\\\\"; break;
        case 0x08: dst += "\\b"; break;
        case 0x09: dst += "\\t"; break;
        case 0x0A: dst += "\\n"; break;
        case 0x0C: dst += "\\f"; break;
        case 0x0D: dst += "\\r"; break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                dst += static_cast<char>(c);
            } else {
                const char escape[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
                dst.append(escape, sizeof(escape));
            }
            break;
        }
    }
    if (withQuotes)
        dst += '"';
}

} // namespace

std::string jsonQuoteString(const std::string& text, bool withQuotes)
{
    std::string result;
    // Room for the text and two quotes; escapes may make the string grow further.
    result.reserve(text.size() + 2);
    appendJsonString(result, text.data(), text.size(), withQuotes);
    return result;
}

void writeJsonString(std::ostream& out, const char* data, size_t length, bool withQuotes)
{
    std::string text;
    text.reserve(length + 2);
    appendJsonString(text, data, length, withQuotes);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace r0main
} // namespace nerio
