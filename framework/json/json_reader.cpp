/*
 * Parses one JSON value by recursive descent, looking one character ahead and consuming it once it
 * matches. parseDocument starts parseValue, which tries the alternatives in turn; objects and
 * arrays lead back to it through their members and elements. Failure travels up as false, with
 * messages recorded on the way, and consumed input is not put back. Objects, arrays, pairs and
 * strings are built in locals and moved to the output only on success. The nesting depth and the
 * escape flag are the state that the methods share.
 */
#include "framework/json/json_reader.h"

#include "host/parse_integer.h"

#include <cstdio>
#include <locale>
#include <sstream>

namespace ke {

namespace {

// Takes an int so that EOF matches nothing and the loop in skipWhitespace stops at the end of the
// input.
bool isWhitespace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(int c)
{
    const int d = ke::digitValue(static_cast<char>(c)); // EOF is no digit either
    // Callers test only the sign, so values of 16 and more have to become -1 too.
    return d < 16 ? d : -1;
}

// Keeps the nesting counter right on every way out of a container.
class DepthGuard {
public:
    explicit DepthGuard(unsigned& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }

private:
    unsigned& depth_;
};

} // namespace

int JSONReader::get()
{
    // Built on skip, so a subclass whose skip calls get must override get as well, or the two
    // would call each other without end.
    int c = peek();
    skip();
    return c;
}

// The look-ahead every rule uses: asking atEnd first means a look-ahead at
// the true end simply matches nothing.
int JSONReader::next()
{
    if (atEnd())
        return EOF;
    return peek();
}

bool JSONReader::skipWhitespace()
{
    while (isWhitespace(next()))
        skip();
    return true;
}

bool JSONReader::expect(char c)
{
    // The cast maps c to 0..255, so a char of value 0xFF cannot be mistaken for the negative EOF.
    if (next() != static_cast<unsigned char>(c))
        return false;
    skip();
    return true;
}

bool JSONReader::parseDocument(JSONValue& value, bool allowTrailingText)
{
    skipWhitespace();
    JSONValue parsed;
    if (!parseValue(parsed)) {
        value = JSONValue();
        return false;
    }
    value = std::move(parsed);
    // Returns before skipping whitespace, so the source stands right behind the value and the
    // caller can read on from there.
    if (allowTrailingText)
        return true;
    skipWhitespace();
    if (next() != EOF)
        error("Non-whitespace characters found after object");
    return true;
}

bool JSONReader::parseKeyword(const char* rest, JSONValue::Type type, JSONValue& value)
{
    skip(); // the first letter, already matched
    // For "trap" with the rest "rue", the t and r are consumed and the a fails the match.
    for (const char* p = rest; *p; ++p) {
        if (!expect(*p)) {
            error("Invalid value");
            return false;
        }
    }
    value = type == JSONValue::True ? JSONValue(true) : type == JSONValue::False ? JSONValue(false) : JSONValue();
    return true;
}

bool JSONReader::parseValue(JSONValue& value)
{
    // Alternatives in a fixed order; a failed one leaves what it consumed
    // consumed and records its own message.
    switch (next()) {
    case 'n':
        if (parseKeyword("ull", JSONValue::Null, value))
            return true;
        break;
    case 't':
        if (parseKeyword("rue", JSONValue::True, value))
            return true;
        break;
    case 'f':
        if (parseKeyword("alse", JSONValue::False, value))
            return true;
        break;
    default:
        break;
    }
    // Strings and containers pass through here first: parseNumber consumes nothing of them but
    // records a message. Parsing "{}" thus succeeds and still leaves two messages, one from
    // parseNumber and one from parseString.
    if (parseNumber(value))
        return true;
    std::string text;
    if (parseString(text)) {
        value = JSONValue(std::move(text));
        return true;
    }
    if (parseObject(value))
        return true;
    if (parseArray(value))
        return true;
    return false;
}

bool JSONReader::parseObject(JSONValue& value)
{
    if (!expect('{'))
        return false;
    // Tested before the guard counts this level, so 512 nested containers pass and the 513th
    // fails. Arrays share the counter.
    if (depth_ >= kMaxDepth) {
        error("Maximum nesting depth exceeded");
        return false;
    }
    DepthGuard guard(depth_);
    skipWhitespace();
    JSONValue object = JSONValue::makeObject();
    // The empty object is handled apart because parseMembers demands at least one pair.
    if (!expect('}')) {
        if (!parseMembers(object))
            return false;
        skipWhitespace();
        // A missing comma shows up here: in {"a":1 "b":2} the member list ends after the 1, and
        // the next character is a quote, not the brace.
        if (!expect('}'))
            return false;
    }
    value = std::move(object);
    return true;
}

bool JSONReader::parseArray(JSONValue& value)
{
    if (!expect('['))
        return false;
    if (depth_ >= kMaxDepth) {
        error("Maximum nesting depth exceeded");
        return false;
    }
    DepthGuard guard(depth_);
    skipWhitespace();
    JSONValue array = JSONValue::makeArray();
    // As with objects, parseElements needs at least one element, so [] must be caught first.
    if (!expect(']')) {
        if (!parseElements(array))
            return false;
        skipWhitespace();
        if (!expect(']'))
            return false;
    }
    value = std::move(array);
    return true;
}

bool JSONReader::parseMembers(JSONValue& object)
{
    // A member list is a pair optionally followed by ',' and another list;
    // each list that consumed a ',' records its message when the rest fails.
    unsigned commas = 0;
    for (;;) {
        std::string key;
        JSONValue member;
        if (!parsePair(key, member)) {
            // In {"a":1,"b":2,} two commas were consumed before the third pair failed, so the
            // message is recorded twice.
            for (unsigned n = 0; n < commas; ++n)
                error("Invalid object, expecting another member after ','");
            return false;
        }
        // Assigning through the key lets a repeated key overwrite the earlier value: {"a":1,"a":2}
        // keeps 2.
        object[key] = std::move(member);
        skipWhitespace();
        if (!expect(','))
            return true;
        skipWhitespace();
        ++commas;
    }
}

bool JSONReader::parseElements(JSONValue& array)
{
    for (;;) {
        JSONValue element;
        // A trailing comma fails here: after the comma in [1,] the loop wants another value and
        // meets the bracket.
        if (!parseValue(element))
            return false;
        array.append(std::move(element));
        skipWhitespace();
        if (!expect(','))
            return true;
        skipWhitespace();
    }
}

bool JSONReader::parsePair(std::string& key, JSONValue& value)
{
    std::string name;
    if (!parseString(name))
        return false;
    skipWhitespace();
    if (!expect(':'))
        return false;
    skipWhitespace();
    JSONValue parsed;
    if (!parseValue(parsed)) {
        error("Invalid pair");
        return false;
    }
    key = std::move(name);
    value = std::move(parsed);
    return true;
}

// Checks the grammar character by character while collecting the text, then converts the whole
// text at once. The form of the text picks the type: 12 is read as uint64_t, -12 as int64_t, and
// 1.0 or 1e3 as double. Hexadecimal numbers are computed directly and return early.
bool JSONReader::parseNumber(JSONValue& value)
{
    std::string text;
    bool negative = false;
    bool floating = false;
    if (expect('-')) {
        text += '-';
        negative = true;
    }
    // A leading zero needs its own branch because it may open a hexadecimal number, and because 07
    // is refused while 0 and 0.7 are accepted.
    if (next() == '0') {
        skip();
        text += '0';
        int c = next();
        if (c == 'x' || c == 'X') {
            skip();
            if (negative) {
                error("Negative hexadecimal number");
                return false;
            }
            uint64_t hex = 0;
            bool any = false;
            // For 0x1F the loop computes 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31. It stops at the
            // first character that is no hex digit and leaves it unread.
            for (int digit = hexDigit(next()); digit >= 0; digit = hexDigit(next())) {
                hex = hex * 16 + static_cast<uint64_t>(digit); // wraps modulo 2^64
                skip();
                any = true;
            }
            if (!any) {
                error("Hexadecimal number has no digits");
                return false;
            }
            value = JSONValue(hex);
            return true;
        }
        if (c >= '1' && c <= '9') {
            skip();
            error("Invalid non-zero number with leading zero");
            return false;
        }
    } else {
        if (!isDigit(next())) {
            error("Number has no integral part");
            return false;
        }
        while (isDigit(next()))
            text += static_cast<char>(get());
    }
    if (expect('.')) {
        text += '.';
        if (!isDigit(next())) {
            error("Number has a decimal point but no fractional digits");
            return false;
        }
        while (isDigit(next()))
            text += static_cast<char>(get());
        floating = true;
    }
    int c = next();
    if (c == 'e' || c == 'E') {
        skip();
        text += static_cast<char>(c);
        c = next();
        if (c == '+' || c == '-') {
            skip();
            text += static_cast<char>(c);
        }
        if (!isDigit(next())) {
            error("Number has exponent with no digits");
            return false;
        }
        while (isDigit(next()))
            text += static_cast<char>(get());
        floating = true;
    }
    // Out-of-range texts convert to the range limit the stream stores. The
    // "C" rules hold whatever the process's locale.
    std::istringstream conversion(text);
    conversion.imbue(std::locale::classic());
    if (floating) {
        double d = 0;
        conversion >> d;
        value = JSONValue(d);
    } else if (negative) {
        int64_t i = 0;
        conversion >> i;
        value = JSONValue(i);
    } else {
        uint64_t u = 0;
        conversion >> u;
        value = JSONValue(u);
    }
    return true;
}

bool JSONReader::parseString(std::string& text)
{
    if (!expect('"')) {
        error("Invalid string");
        return false;
    }
    std::string collected;
    char c = 0;
    // Cleared for each literal, so that a bad escape in an earlier one cannot fail this one.
    escapeFailed_ = false;
    while (parseChar(c))
        collected += c;
    if (escapeFailed_ || !expect('"')) {
        error("Invalid string");
        return false;
    }
    text = std::move(collected);
    return true;
}

bool JSONReader::parseChar(char& out)
{
    int c = next();
    // The quote is left unread for parseString to consume.
    if (c == '"')
        return false;
    if (c == '\\') {
        skip();
        c = next();
        switch (c) {
        case '"':
        case '\\':
        case '/': skip(); out = static_cast<char>(c); return true;
        case 'b': skip(); out = '\b'; return true;
        case 'f': skip(); out = '\f'; return true;
        case 'n': skip(); out = '\n'; return true;
        case 'r': skip(); out = '\r'; return true;
        case 't': skip(); out = '\t'; return true;
        case 'u': {
            skip();
            unsigned code = 0;
            for (int n = 0; n < 4; ++n) {
                int digit = hexDigit(next());
                if (digit < 0) {
                    escapeFailed_ = true;
                    error("\\u must be followed by 4 hex digits in the range 0000-00FF");
                    return false;
                }
                skip();
                code = code * 16 + static_cast<unsigned>(digit);
            }
            if (code >= 256) {
                escapeFailed_ = true;
                error("\\u must be followed by 4 hex digits in the range 0000-00FF. Value out of range");
                return false;
            }
            out = static_cast<char>(code);
            return true;
        }
        default:
            // An unknown escape needs no flag: in \q the q stays unread, and parseString fails on
            // finding it where the quote should be.
            return false;
        }
    }
    // Raw control characters, bytes above 0x7E and EOF are all declined, so a literal with a raw
    // tab or without its closing quote fails in parseString.
    if (c >= 0x20 && c <= 0x7E) {
        skip();
        out = static_cast<char>(c);
        return true;
    }
    return false;
}

} // namespace ke
