/*
 * Prints a JSON value as text, choosing the form by its type and calling the virtual write again
 * for members and elements, so that a derived writer handles nested values too. Objects raise the
 * indentation level around their members; arrays leave it alone and stay in the running line.
 * Numbers are converted in local buffers and sent as finished text, with only the precision and
 * notation of floating-point values taken from the stream.
 */
#include "framework/json/json_stream_writer.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace ke {

namespace {

// Restores the caller's format flags on every way out.
class FlagsKeeper {
public:
    explicit FlagsKeeper(std::ostream& os) : os_(os), flags_(os.flags()) {}
    ~FlagsKeeper()
    {
        os_.flags(flags_);
        os_.flush();
    }

private:
    std::ostream& os_;
    std::ios_base::fmtflags flags_;
};

} // namespace

// The separator goes on both sides of a colon and after an array comma: "a" : [1, 2] when pretty,
// "a":[1,2] when compact.
JSONStreamWriter::JSONStreamWriter(bool hexUnsigned_, bool pretty_)
    : pretty(pretty_), level(0), hexUnsigned(hexUnsigned_), separator(pretty_ ? " " : "")
{
}

void JSONStreamWriter::newlineIndent(std::ostream& os) const
{
    if (!pretty)
        return;
    os << '\n';
    for (uint32_t n = 0; n < level; ++n)
        os << "    ";
}

void JSONStreamWriter::writeString(std::ostream& os, const std::string& text)
{
    os << '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': os << "\\\""; break;
        case '\\': os << "\\\\"; break;
        case '\b': os << "\\b"; break;
        case '\f': os << "\\f"; break;
        case '\n': os << "\\n"; break;
        case '\r': os << "\\r"; break;
        case '\t': os << "\\t"; break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                os << static_cast<char>(c);
            } else {
                // Formatted by hand so the stream's width and fill stay as
                // they were.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                os << escape;
            }
            break;
        }
    }
    os << '"';
}

void JSONStreamWriter::writeDouble(std::ostream& os, double value) const
{
    // Numbers are formatted here, never by the stream or the C library, so
    // that neither locale (another thread may switch the C one) can make
    // 0.5 into "0,5".
    char text[400];
    std::to_chars_result end;
    if (exactDoubles) {
        // The shortest of 15, 16 or 17 significant digits that reads back
        // as the same double, in the default notation.
        for (int digits = 15; digits <= 17; ++digits) {
            // 0.1 is done at 15 digits and prints as 0.1, while the sum 0.1 + 0.2 needs 17 and
            // prints as 0.30000000000000004. One byte of the buffer is held back for the
            // terminator.
            end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, digits);
            double back = 0;
            std::from_chars(text, end.ptr, back);
            if (back == value)
                break;
        }
    } else {
        // The stream's precision and notation (fixed, scientific or the
        // default).
        const std::ios_base::fmtflags notation = os.flags() & std::ios_base::floatfield;
        const std::chars_format format = notation == std::ios_base::fixed        ? std::chars_format::fixed
                                         : notation == std::ios_base::scientific ? std::chars_format::scientific
                                                                                 : std::chars_format::general;
        // With the stream's default precision of 6, 3.14159265 prints as 3.14159.
        end = std::to_chars(text, text + sizeof text - 1, value, format, static_cast<int>(os.precision()));
        // A large precision can outgrow the buffer: 1e308 in fixed notation with 100 decimals
        // needs 309 + 1 + 100 = 410 characters. The value is then printed in the shortest form
        // that reads back exactly.
        if (end.ec != std::errc())
            end = std::to_chars(text, text + sizeof text - 1, value);
    }
    *end.ptr = '\0';
    os << text;
}

void JSONStreamWriter::writeInteger(std::ostream& os, uint64_t magnitude, bool negative, int base)
{
    // Large enough for each form: 2^64 - 1 has 20 digits, INT64_MIN takes 20 characters with its
    // sign, and 0x with 16 digits takes 18, each plus a terminator.
    char text[24];
    char* first = text;
    if (negative)
        *first++ = '-';
    if (base == 16) {
        *first++ = '0';
        *first++ = 'x';
    }
    const std::to_chars_result end = std::to_chars(first, text + sizeof text - 1, magnitude, base);
    *end.ptr = '\0';
    os << text;
}

std::ostream& JSONStreamWriter::write(std::ostream& os, const JSONValue& value)
{
    FlagsKeeper keeper(os);
    switch (value.type()) {
    case JSONValue::String:
        writeString(os, value.getString());
        break;
    case JSONValue::UnsignedInteger:
        writeInteger(os, value.getUInt64(), false, hexUnsigned ? 16 : 10);
        break;
    case JSONValue::NegativeInteger: {
        // Negating in uint64_t avoids signed overflow: -5 becomes 2^64 - 5, and 0 minus that wraps
        // to 5; INT64_MIN gives 2^63.
        const int64_t v = value.getInt64();
        // The magnitude of INT64_MIN is no int64_t.
        writeInteger(os, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0, 10);
        break;
    }
    case JSONValue::FloatingPoint:
        writeDouble(os, value.getDouble());
        break;
    case JSONValue::Object: {
        os << '{';
        if (pretty)
            ++level;
        size_t remaining = value.memberCount();
        for (JSONValue::ConstMemberIterator it = value.beginMembers(); it != value.endMembers(); ++it) {
            newlineIndent(os);
            // Keys get the string escapes too, so any key reads back.
            writeString(os, it->first);
            os << separator << ':' << separator;
            write(os, it->second);
            // Counting down leaves the last member without a comma, which the reader would refuse.
            if (--remaining != 0)
                os << ',';
        }
        // Lowered before the closing brace, so that the brace lines up with the object's own level
        // and not with its members.
        if (pretty && level > 0)
            --level;
        newlineIndent(os);
        os << '}';
        break;
    }
    case JSONValue::Array: {
        os << '[';
        bool first = true;
        for (JSONValue::ConstElementIterator it = value.beginElements(); it != value.endElements(); ++it) {
            if (!first)
                os << ',' << separator;
            first = false;
            write(os, *it);
        }
        os << ']';
        break;
    }
    case JSONValue::True: os << "true"; break;
    case JSONValue::False: os << "false"; break;
    case JSONValue::Null: os << "null"; break;
    }
    return os;
}

} // namespace ke
