#include "nerio/codec/u64json_text_writer.h"

#include "nerio/codec/u64json_encoding.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_json_string.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

namespace nerio {
namespace r0main {

namespace {

void writeText(std::ostream& out, const char* text) { out.write(text, static_cast<std::streamsize>(std::strlen(text))); }

void writeDecimal(std::ostream& out, uint64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%" PRIu64, value);
    writeText(out, buffer);
}

void writeSignedDecimal(std::ostream& out, int64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%" PRId64, value);
    writeText(out, buffer);
}

// "%#llx": 0x1f, while 0 stays 0.
void writeAlternateHex(std::ostream& out, uint64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%#" PRIx64, value);
    writeText(out, buffer);
}

bool isValidFormat(int format) { return format >= 0 && format <= 4; }

// One recursive pass from the words to the stream.
class JsonTextWriter {
public:
    JsonTextWriter(int format, const uint64_t* end, std::ostream& out)
        : out(out),
          end(end),
          format(format),
          quoteNames(format <= 2),
          annotated(format >= 3),
          indented(format == 2 || format == 4),
          objects64(format == 1)
    {
    }

    bool value(const uint64_t*& pos, int depth, bool quoted);

private:
    bool fail(const uint64_t*& pos, const char* text)
    {
        writeText(out, text);
        pos = end;
        return false;
    }

    uint64_t available(const uint64_t* pos) const { return static_cast<uint64_t>(end - pos); }

    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            out.write("    ", 4);
    }

    // Opening bracket of a list whose items follow at depth + 1.
    void open(char bracket)
    {
        out.put(bracket);
        if (indented)
            out.put('\n');
    }

    // Before item `index` of a list at depth.
    void item(uint64_t index, int depth)
    {
        if (indented) {
            if (index > 0)
                out.write(",\n", 2);
            indent(depth + 1);
        } else if (index > 0) {
            if (format == 3)
                out.write(", ", 2);
            else
                out.put(',');
        }
    }

    void close(char bracket, uint64_t items, int depth)
    {
        if (indented) {
            if (items > 0)
                out.put('\n');
            indent(depth);
        }
        out.put(bracket);
    }

    void name(const char* text)
    {
        writeJsonString(out, text, std::strlen(text), quoteNames);
        memberSeparator();
    }

    void memberSeparator()
    {
        if (indented)
            out.write(": ", 2);
        else
            out.put(':');
    }

    void unsignedNumber(uint64_t v)
    {
        if (objects64)
            writeU64AsJson(v, out);
        else
            writeDecimal(out, v);
        if (annotated)
            writeHexComment(v, out, false);
    }

    void signedNumber(int64_t v)
    {
        if (objects64)
            writeS64AsJson(v, out);
        else
            writeSignedDecimal(out, v);
        if (annotated)
            writeHexComment(static_cast<uint64_t>(v), out, true);
    }

    void listWord(uint64_t word)
    {
        if (annotated)
            writeAlternateHex(out, word);
        else if (objects64)
            writeU64AsJson(word, out);
        else
            writeDecimal(out, word);
    }

    bool packedArray(const uint64_t*& pos, int depth);
    bool byteArray(const uint64_t*& pos, int depth);
    bool reserved(const uint64_t*& pos, uint64_t words, char openBracket, char closeBracket, int depth);
    bool array(const uint64_t*& pos, int depth);
    bool object(const uint64_t*& pos, int depth);
    bool message(const uint64_t*& pos, int depth);

    std::ostream& out;
    const uint64_t* end;
    int format;
    bool quoteNames;
    bool annotated;
    bool indented;
    bool objects64;
};

bool JsonTextWriter::value(const uint64_t*& pos, int depth, bool quoted)
{
    if (pos >= end)
        return fail(pos, "(encoding error: no JSON data)");
    const uint64_t h = *pos;
    switch (h >> 60) {
    case 0x0:
    case 0xF:
        ++pos;
        unsignedNumber(h);
        return true;
    case 0x1:
        ++pos;
        signedNumber(static_cast<int64_t>(h | 0xF000000000000000ull));
        return true;
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7: {
        const uint64_t n = h & 0xFF;
        const uint64_t words = n / 8 + 1;
        if (words > available(pos))
            return fail(pos, "(encoding error: string too long)");
        writeJsonString(out, reinterpret_cast<const char*>(pos) + 1, n, quoted);
        pos += words;
        return true;
    }
    case 0x8:
        if ((h & kU64JsonLow56Mask) > available(pos) - 1)
            return fail(pos, "(encoding error: array/0x8x-encoding too long)");
        if ((h >> 56) == 0x80)
            return packedArray(pos, depth);
        return reserved(pos, 1 + (h & kU64JsonLow56Mask), '[', ']', depth);
    case 0x9: {
        const uint64_t n = h & kU64JsonLow56Mask;
        const uint64_t words = 1 + (n + 7) / 8;
        if (words > available(pos))
            return fail(pos, "(encoding error: missing data for 0x9x-encoding)");
        return reserved(pos, words, '[', ']', depth);
    }
    case 0xA: {
        const uint64_t length = h & kU64JsonLow56Mask;
        if (length > available(pos))
            return fail(pos, "(encoding error: array/0xax-encoding too long)");
        if ((h >> 56) == 0xA0)
            return array(pos, depth);
        return reserved(pos, length == 0 ? 1 : length, '[', ']', depth);
    }
    case 0xB: {
        const uint64_t length = h & kU64JsonLow56Mask;
        if (length > available(pos))
            return fail(pos, "(encoding error: object/0xbx-encoding too long)");
        if ((h >> 56) == 0xB0)
            return object(pos, depth);
        return reserved(pos, length == 0 ? 1 : length, '{', '}', depth);
    }
    case 0xC:
        switch (h >> 56) {
        case 0xC0:
            if (available(pos) < 2)
                return fail(pos, "(encoding error: missing data for U64)");
            unsignedNumber(pos[1]);
            pos += 2;
            return true;
        case 0xC1:
            if (available(pos) < 2)
                return fail(pos, "(encoding error: missing data for S64)");
            signedNumber(static_cast<int64_t>(pos[1]));
            pos += 2;
            return true;
        case 0xCA: {
            if (available(pos) < 2)
                return fail(pos, "(encoding error: missing data for double)");
            double d;
            std::memcpy(&d, pos + 1, sizeof(d));
            char buffer[80];
            cSnprintf(buffer, sizeof(buffer), "%g", d);
            writeText(out, buffer);
            pos += 2;
            return true;
        }
        case 0xCB:
            return byteArray(pos, depth);
        case 0xCC: {
            const uint64_t n = h & kU64JsonLow56Mask;
            if (1 + (n + 7) / 8 > available(pos))
                return fail(pos, "(encoding error: missing data for string)");
            writeJsonString(out, reinterpret_cast<const char*>(pos + 1), n, quoted);
            pos += 1 + (n + 7) / 8;
            return true;
        }
        case 0xCD:
            ++pos;
            writeText(out, "null");
            return true;
        case 0xCE:
            ++pos;
            writeText(out, "false");
            return true;
        case 0xCF:
            ++pos;
            writeText(out, "true");
            return true;
        default: {
            char buffer[96];
            std::snprintf(buffer, sizeof(buffer), "(encoding error: unknown MSB8 in uint64_t 0x%" PRIX64 ")", h);
            return fail(pos, buffer);
        }
        }
    case 0xD: {
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), "(encoding error: unknown MSB4 in uint64_t 0x%" PRIX64 ")", h);
        return fail(pos, buffer);
    }
    default:
        return message(pos, depth);
    }
}

bool JsonTextWriter::packedArray(const uint64_t*& pos, int depth)
{
    const uint64_t count = *pos & kU64JsonLow56Mask;
    const uint64_t* word = pos + 1;
    open('[');
    for (uint64_t i = 0; i < count; ++i) {
        item(i, depth);
        listWord(word[i]);
    }
    close(']', count, depth);
    pos = word + count;
    return true;
}

bool JsonTextWriter::byteArray(const uint64_t*& pos, int depth)
{
    const uint64_t n = *pos & kU64JsonLow56Mask;
    const uint64_t dataWords = (n + 7) / 8;
    if (1 + dataWords > available(pos))
        return fail(pos, "(encoding error: missing data for ByteArray)");
    if (annotated) {
        static const char kHexDigits[] = "0123456789ABCDEF";
        std::string comment = "/*ByteArray[";
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pos + 1);
        for (uint64_t i = 0; i < n; ++i) {
            if (i > 0)
                comment += ' ';
            comment += kHexDigits[bytes[i] >> 4];
            comment += kHexDigits[bytes[i] & 0xF];
        }
        comment += "]*/";
        out.write(comment.data(), static_cast<std::streamsize>(comment.size()));
    }
    // The wrapper's member name is bare in every format.
    open('{');
    if (indented)
        indent(depth + 1);
    writeText(out, "__u8a");
    memberSeparator();
    open('[');
    for (uint64_t i = 0; i <= dataWords; ++i) {
        item(i, depth + 1);
        listWord(pos[i]);
    }
    close(']', dataWords + 1, depth + 1);
    close('}', 1, depth);
    pos += 1 + dataWords;
    return true;
}

bool JsonTextWriter::reserved(const uint64_t*& pos, uint64_t words, char openBracket, char closeBracket, int depth)
{
    const unsigned topByte = static_cast<unsigned>(*pos >> 56);
    out.put(openBracket);
    if (indented)
        out.put('\n');
    if (annotated) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "/*Reserved 0x%02x enconding*/", topByte);
        writeText(out, buffer);
    }
    if (indented)
        indent(depth);
    out.put(closeBracket);
    pos += words;
    return true;
}

bool JsonTextWriter::array(const uint64_t*& pos, int depth)
{
    if (available(pos) < 2)
        return fail(pos, "(encoding error: array/0xax-encoding too long)");
    const uint64_t count = pos[1];
    pos += 2;
    open('[');
    for (uint64_t i = 0; i < count; ++i) {
        item(i, depth);
        if (!value(pos, depth + 1, true))
            return false;
    }
    close(']', count, depth);
    return true;
}

bool JsonTextWriter::object(const uint64_t*& pos, int depth)
{
    if (available(pos) < 2)
        return fail(pos, "(encoding error: object/0xbx-encoding too long)");
    const uint64_t count = pos[1];
    pos += 2;
    open('{');
    for (uint64_t i = 0; i < count; ++i) {
        item(i, depth);
        if (!value(pos, depth + 1, quoteNames))
            return false;
        memberSeparator();
        if (!value(pos, depth + 1, true))
            return false;
    }
    close('}', count, depth);
    return true;
}

bool JsonTextWriter::message(const uint64_t*& pos, int depth)
{
    const uint64_t* header = pos;
    const uint64_t h = *header;
    const uint64_t length = h & kU64JsonLow48Mask;
    const unsigned type = static_cast<unsigned>(h >> 56);
    open('{');
    if (length > available(header))
        return fail(pos, "(encoding error: message too long)");
    if (((h >> 48) & 0xFF) != 0x20)
        return fail(pos, "(encoding error: invalid jsonrpc version)");
    const uint64_t* messageEnd = header + length;
    uint64_t members = 0;

    item(members++, depth);
    name("jsonrpc");
    writeText(out, "\"2.0\"");

    if (type != 0xE1) {
        if (available(header) < 2)
            return fail(pos, "(encoding error: message too long)");
        item(members++, depth);
        name("id");
        unsignedNumber(header[1]);
    }
    if (type == 0xE0 || type == 0xE1) {
        pos = header + 3;
        if (available(header) <= 3)
            return fail(pos, "(encoding error: message too long)");
        item(members++, depth);
        name("method");
        if (!value(pos, depth + 1, true))
            return false;
        item(members++, depth);
        name("params");
        if (!value(pos, depth + 1, true))
            return false;
    } else if (type == 0xE2) {
        if (available(header) < 4)
            return fail(pos, "(encoding error: message too long)");
        const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(header[3]));
        pos = header + 4;
        item(members++, depth);
        if (code != 0) {
            name("error");
            open('{');
            item(0, depth + 1);
            name("code");
            if (objects64)
                writeS64AsJson(static_cast<int64_t>(code), out);
            else
                writeSignedDecimal(out, code);
            if (annotated) {
                const std::string codeName = nerioErrorCodeToString(static_cast<NerioErrorCode>(code));
                out << " /*" << codeName << "*/";
            }
            item(1, depth + 1);
            name("message");
            if (!value(pos, depth + 2, true))
                return false;
            uint64_t errorMembers = 2;
            if (pos < messageEnd) {
                item(errorMembers++, depth + 1);
                name("data");
                if (!value(pos, depth + 2, true))
                    return false;
            }
            close('}', errorMembers, depth + 1);
        } else {
            name("result");
            if (!value(pos, depth + 1, true))
                return false;
        }
    } else {
        return fail(pos, "(encoding error: invalid message type)");
    }
    if (indented)
        out.put('\n');
    if (pos != messageEnd)
        return fail(pos, "(encoding error: incorrect message size)");
    if (indented)
        indent(depth);
    out.put('}');
    return true;
}

} // namespace

NerioErrorCode u64JsonNextValueToJson(int format, const uint64_t*& pos, const uint64_t* end, std::ostream& out)
{
    if (!isValidFormat(format)) {
        writeText(out, "(encoding error: invalid JSON format)");
        pos = end;
        return E_u64json_encoding_error;
    }
    JsonTextWriter writer(format, end, out);
    return writer.value(pos, 0, true) ? E_ok : E_u64json_encoding_error;
}

NerioErrorCode u64JsonToJson(int format, const uint64_t* data, uint64_t numWords, std::ostream& out)
{
    out << std::dec;
    out.width(0);
    const uint64_t* pos = data;
    const uint64_t* end = data + numWords;
    const NerioErrorCode code = u64JsonNextValueToJson(format, pos, end, out);
    if (code != E_ok)
        return code;
    if (pos != end) {
        writeText(out, "(encoding error: not all data consumed)");
        return E_u64json_encoding_error;
    }
    return E_ok;
}

NerioErrorCode u64JsonValueToJson(int format, const uint64_t* data, std::ostream& out)
{
    if (!data) {
        writeText(out, "(null)");
        return E_u64json_encoding_error;
    }
    uint64_t numWords = 1;
    try {
        numWords = u64JsonValueLength(data);
    } catch (const NerioErrorException&) {
        // Invalid header: its single word yields the writer's own error text.
        numWords = 1;
    }
    return u64JsonToJson(format, data, numWords, out);
}

std::string u64JsonToJsonString(const uint64_t* data, int format)
{
    if (!data)
        return "(null)";
    std::ostringstream out;
    u64JsonValueToJson(format, data, out);
    return out.str();
}

void writeU64AsJson(uint64_t value, std::ostream& out)
{
    if (value <= 0xFFFFFFFFull) {
        writeDecimal(out, value);
        return;
    }
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "{\"__NerioU64H\":%" PRIu64 ",\"__Nerio64L\":%" PRIu64 "}", value >> 32,
                  static_cast<uint64_t>(value & 0xFFFFFFFFu));
    writeText(out, buffer);
}

void writeS64AsJson(int64_t value, std::ostream& out)
{
    if (value >= -0x7FFFFFFFll && value <= 0x7FFFFFFFll) {
        writeSignedDecimal(out, value);
        return;
    }
    const uint64_t bits = static_cast<uint64_t>(value);
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "{\"__NerioS64H\":%" PRIu64 ",\"__Nerio64L\":%" PRIu64 "}", bits >> 32,
                  static_cast<uint64_t>(bits & 0xFFFFFFFFu));
    writeText(out, buffer);
}

void writeU64AsJson(uint32_t value, std::ostream& out) { writeDecimal(out, value); }
void writeU64AsJson(uint16_t value, std::ostream& out) { writeDecimal(out, value); }
void writeU64AsJson(uint8_t value, std::ostream& out) { writeDecimal(out, value); }
void writeS64AsJson(int32_t value, std::ostream& out) { writeSignedDecimal(out, value); }
void writeS64AsJson(int16_t value, std::ostream& out) { writeSignedDecimal(out, value); }
void writeS64AsJson(int8_t value, std::ostream& out) { writeSignedDecimal(out, value); }

void writeHexComment(uint64_t value, std::ostream& out, bool isSigned)
{
    if (value < 10)
        return;
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), isSigned ? " /*%#" PRIx64 "*/" : " /*%#" PRIx64 "u*/", value);
    writeText(out, buffer);
}

} // namespace r0main
} // namespace nerio
