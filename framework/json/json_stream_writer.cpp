#include "framework/json/json_stream_writer.h"

#include <cstdio>
#include <cstdlib>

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
    os << std::dec;
    if (!exactDoubles) {
        os << value;
        return;
    }
    // The shortest of 15, 16 or 17 significant digits that reads back as
    // the same double, in the stream's default notation.
    char text[40];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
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
        if (hexUnsigned)
            os << "0x" << std::hex << value.getUInt64();
        else
            os << std::dec << value.getUInt64();
        break;
    case JSONValue::NegativeInteger:
        os << std::dec << value.getInt64();
        break;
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
            if (--remaining != 0)
                os << ',';
        }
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
