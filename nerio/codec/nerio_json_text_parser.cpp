#include "nerio/codec/nerio_json_text_parser.h"

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_error_json_parse_error.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace nerio {
namespace r0main {

namespace {

// The isspace set of the C locale, whatever locale the program runs in.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameStart(char c) { return isLetter(c) || c == '_'; }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

[[noreturn]] void fail(const std::string& message) { throw NerioErrorJsonParseError(message); }

// strtoull; false when it consumed nothing or reported a range error.
bool toU64(const char* text, int base, uint64_t& value, const char*& end)
{
    errno = 0;
    char* stop = nullptr;
    const unsigned long long v = std::strtoull(text, &stop, base);
    if (stop == text || errno == ERANGE)
        return false;
    value = v;
    end = stop;
    return true;
}

void appendUtf8(std::string& text, unsigned long code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | ((code >> 6) & 0x1F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A string in the quotes found at p; p ends after the closing quote.
void parseString(const char*& p, std::string& text)
{
    const char quote = *p++;
    text.clear();
    for (;;) {
        const char c = *p;
        if (c == '\0')
            fail("syntax error in string: missing closing quote (unexpected end of string)");
        if (c == quote) {
            ++p;
            return;
        }
        if (c != '\\') {
            text += c;
            ++p;
            continue;
        }
        const char e = p[1];
        switch (e) {
        case '"':
        case '\'':
        case '/':
        case '\\': text += e; break;
        case 'b': text += '\x08'; break;
        case 'f': text += '\x0C'; break;
        case 'n': text += '\x0A'; break;
        case 'r': text += '\x0D'; break;
        case 't': text += '\x09'; break;
        case 'v': text += '\x0B'; break;
        case 'u': {
            const char* digits = p + 2;
            for (int i = 0; i < 4; ++i) {
                if (digits[i] == '\0')
                    fail("syntax error in string: unexpected end of string in \\u espace");
            }
            const char four[5] = {digits[0], digits[1], digits[2], digits[3], '\0'};
            char* stop = nullptr;
            const unsigned long code = std::strtoul(four, &stop, 16);
            if (stop != four + 4)
                fail("syntax error in string: syntax error in \\u espace '" + std::string(digits, 4) + "'");
            appendUtf8(text, code);
            p = digits + 4;
            continue;
        }
        case '\0': fail("syntax error in string: missing closing quote (unexpected end of string)");
        default: fail(std::string("syntax error in string: unknown escape sequence '\\") + e + "'");
        }
        p += 2;
    }
}

// A member name of a 64-bit object or a message: double-quoted or bare.
// A mismatch (also a string with a syntax error) only means "not this
// kind of object"; the general object reader reports the error.
bool tryMemberName(const char*& p, std::string& name)
{
    if (*p == '"') {
        try {
            parseString(p, name);
        } catch (const NerioErrorJsonParseError&) {
            return false;
        }
        return true;
    }
    if (!isNameStart(*p))
        return false;
    const char* start = p;
    while (isNameChar(*p))
        ++p;
    name.assign(start, static_cast<size_t>(p - start));
    return true;
}

bool tryQuotedString(const char*& p, std::string& text)
{
    if (*p != '"' && *p != '\'')
        return false;
    try {
        parseString(p, text);
    } catch (const NerioErrorJsonParseError&) {
        return false;
    }
    return true;
}

// {"__NerioU64H":hi,"__Nerio64L":lo} or the __NerioS64H form, p after the
// brace and its white space. On success p is after the closing brace.
bool try64BitObject(const char*& p, uint64_t& value, bool& isSigned)
{
    const char* q = p;
    if (*q == '}')
        return false;
    bool haveHigh = false;
    bool haveLow = false;
    uint64_t high = 0;
    uint64_t low = 0;
    bool signedHigh = false;
    std::string name;
    for (;;) {
        if (!tryMemberName(q, name))
            return false;
        q = skipSpace(q);
        if (*q != ':')
            return false;
        q = skipSpace(q + 1);
        if (!isDigit(*q))
            return false;
        uint64_t v = 0;
        const char* end = nullptr;
        if (!toU64(q, 10, v, end) || v > 0xFFFFFFFFull)
            return false;
        q = skipSpace(end);
        if (name == "__NerioU64H" || name == "__NerioS64H") {
            if (haveHigh)
                return false;
            haveHigh = true;
            high = v;
            signedHigh = name == "__NerioS64H";
        } else if (name == "__Nerio64L") {
            if (haveLow)
                return false;
            haveLow = true;
            low = v;
        }
        if (*q == ',') {
            q = skipSpace(q + 1);
            continue;
        }
        if (*q == '}')
            break;
        return false;
    }
    if (!haveHigh || !haveLow)
        return false;
    value = (high << 32) | low;
    isSigned = signedHigh;
    p = q + 1;
    return true;
}

} // namespace

// A member value of a message attempt, kept so that the object is not
// parsed a second time when it turns out to be no message.
struct NerioJsonTextParser::CachedValue {
    const char* begin;
    const char* end;
    NerioU64JsonWriter words;
};

const char* NerioJsonTextParser::parseValue(const char* text)
{
    const char* p = text;
    value(p, out);
    return p;
}

void NerioJsonTextParser::enterNesting(const char* p)
{
    if (depth >= kMaxNesting)
        fail("nesting too deep at '" + std::string(p) + "' (at most " + std::to_string(kMaxNesting) +
             " levels of arrays and objects)");
    ++depth;
}

void NerioJsonTextParser::value(const char*& p, NerioU64JsonWriter& w)
{
    p = skipSpace(p);
    const char c = *p;
    switch (c) {
    case '\0':
        fail("unexpected end of string or missing JSON value");
    case '"':
    case '\'': {
        std::string text;
        parseString(p, text);
        w.writeString(text);
        break;
    }
    case '[':
        enterNesting(p);
        ++p;
        array(p, w);
        --depth;
        break;
    case '{':
        enterNesting(p);
        ++p;
        object(p, w);
        --depth;
        break;
    case 't':
    case 'f':
    case 'n': {
        // Only the letters are checked: "truex" leaves the x to the caller.
        const char* word = c == 't' ? "true" : c == 'f' ? "false" : "null";
        const size_t n = std::strlen(word);
        if (std::strncmp(p, word, n) != 0)
            fail("syntax error at '" + std::string(p) + "', expected JSON value");
        if (c == 't')
            w.writeBool(true);
        else if (c == 'f')
            w.writeBool(false);
        else
            w.writeNull();
        p += n;
        break;
    }
    default:
        if (c == '+' || c == '-' || isDigit(c)) {
            number(p, w);
            break;
        }
        fail("syntax error at '" + std::string(p) + "', expected JSON value");
    }
    p = skipSpace(p);
}

void NerioJsonTextParser::number(const char*& p, NerioU64JsonWriter& w)
{
    const char* start = p;
    errno = 0;
    char* stop = nullptr;
    const unsigned long long u = std::strtoull(start, &stop, 0);
    const bool rangeError = errno == ERANGE;
    if (*stop != '\0' && std::strchr(".eEpP", *stop)) {
        errno = 0;
        char* doubleStop = nullptr;
        const double d = cStrtod(start, &doubleStop);
        if (doubleStop == start)
            fail("syntax error at '" + std::string(start) + "' in floating point value");
        // Underflow still gives a finite double (subnormal or zero); only overflow has no value to give.
        if (errno == ERANGE && std::isinf(d))
            fail("floating point value out of range at '" + std::string(start) + "' (must be representable as double)");
        w.writeDouble(d);
        p = doubleStop;
        return;
    }
    if (stop == start)
        fail("syntax error at '" + std::string(start) + "' in integer");
    const char* const outOfRange = "' (must be representable as uint64_t or int64_t)";
    if (rangeError)
        fail("integer value out of range at '" + std::string(start) + outOfRange);
    if (*start == '-') {
        // strtoull negated the magnitude; at most 2^63 fits an int64_t.
        if (u != 0 && u < 0x8000000000000000ull)
            fail("integer value out of range at '" + std::string(start) + outOfRange);
        w.writeS64(static_cast<int64_t>(u));
    } else {
        w.writeU64(u);
    }
    p = stop;
}

bool NerioJsonTextParser::tryU64Array(const char*& p, NerioU64JsonWriter& w)
{
    // Element by element up to the first ']': each an unsigned number between
    // optional white space; an empty element may only follow the last ','.
    std::vector<uint64_t> values;
    const char* q = p;
    for (;;) {
        if (*q == ']') {
            if (values.empty())
                return false;
            break;
        }
        const char* n = skipSpace(q);
        if (*n == '-')
            return false;
        uint64_t v = 0;
        const char* end = nullptr;
        if (!toU64(n, 0, v, end))
            return false;
        values.push_back(v);
        n = skipSpace(end);
        if (*n == ']') {
            q = n;
            break;
        }
        if (*n != ',')
            return false;
        q = n + 1;
    }
    w.writeU64Array(values);
    p = q + 1;
    return true;
}

void NerioJsonTextParser::array(const char*& p, NerioU64JsonWriter& w)
{
    if (tryU64Array(p, w))
        return;
    NerioU64JsonWriter::Container list = w.beginContainer();
    try {
        p = skipSpace(p);
        while (*p != ']') {
            value(p, w);
            list.incrementCount();
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == ']')
                break;
            fail("syntax error in array: expected , or ] after value at '" + std::string(p) + "'");
        }
    } catch (...) {
        // The open container keeps its placeholder header.
        list.release();
        throw;
    }
    ++p;
    list.endArray();
}

void NerioJsonTextParser::object(const char*& p, NerioU64JsonWriter& w)
{
    p = skipSpace(p);
    uint64_t number = 0;
    bool isSigned = false;
    if (try64BitObject(p, number, isSigned)) {
        if (isSigned)
            w.writeS64(static_cast<int64_t>(number));
        else
            w.writeU64(number);
        return;
    }
    std::vector<CachedValue> cache;
    if (tryMessage(p, w, cache))
        return;
    generalObject(p, w, cache);
}

void NerioJsonTextParser::generalObject(const char*& p, NerioU64JsonWriter& w, const std::vector<CachedValue>& cache)
{
    NerioU64JsonWriter::Container members = w.beginContainer();
    size_t nextCached = 0;
    try {
        std::string name;
        while (*p != '}') {
            if (*p == '"') {
                parseString(p, name);
            } else if (isNameStart(*p)) {
                const char* start = p;
                while (isNameChar(*p))
                    ++p;
                name.assign(start, static_cast<size_t>(p - start));
            } else {
                fail("unexpected char in object at '" + std::string(p) + "', expected member name");
            }
            w.writeString(name);
            members.incrementCount();
            p = skipSpace(p);
            if (*p != ':')
                fail("syntax error in object: expected colon after member name at '" + std::string(p) + "'");
            ++p;
            // The cached values lie in text order, so the next one unused is the only one that can start here.
            if (nextCached < cache.size() && cache[nextCached].begin == p) {
                const CachedValue& known = cache[nextCached++];
                w.appendWords(known.words.data(), known.words.size());
                p = known.end;
            } else {
                value(p, w);
            }
            if (*p == ',') {
                p = skipSpace(p + 1);
                continue;
            }
            if (*p == '}')
                break;
            fail("syntax error in object: expected , or } after value at '" + std::string(p) + "'");
        }
    } catch (...) {
        members.release();
        throw;
    }
    ++p;
    members.endObject();
}

bool NerioJsonTextParser::tryMessage(const char*& p, NerioU64JsonWriter& w, std::vector<CachedValue>& cache)
{
    enum class Kind { None, Request, Result, Error };
    Kind kind = Kind::None;
    bool haveId = false;
    bool haveMethod = false;
    bool haveVersion = false;
    uint64_t id = 0;
    std::string method;
    // Indexes into the cache; the last member of each name counts.
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t params = kNone;
    size_t result = kNone;
    size_t error = kNone;

    const char* q = p;
    std::string name;
    for (;;) {
        if (!tryMemberName(q, name))
            return false;
        q = skipSpace(q);
        if (*q != ':')
            return false;
        ++q;
        if (name == "id") {
            q = skipSpace(q);
            if (*q == '{') {
                const char* inner = skipSpace(q + 1);
                bool isSigned = false;
                if (!try64BitObject(inner, id, isSigned) || isSigned)
                    return false;
                q = inner;
            } else {
                const char* end = nullptr;
                if (*q == '-' || !toU64(q, 0, id, end))
                    return false;
                q = end;
            }
            haveId = true;
        } else if (name == "method") {
            q = skipSpace(q);
            if (!tryQuotedString(q, method))
                return false;
            haveMethod = true;
            kind = Kind::Request;
        } else if (name == "jsonrpc") {
            q = skipSpace(q);
            std::string version;
            if (!tryQuotedString(q, version) || version != "2.0")
                return false;
            haveVersion = true;
        } else if (name == "params" || name == "result" || name == "error") {
            const char* begin = q;
            NerioU64JsonWriter words;
            value(q, words);
            cache.push_back(CachedValue{begin, q, std::move(words)});
            const size_t index = cache.size() - 1;
            if (name == "params") {
                params = index;
                kind = Kind::Request;
            } else if (name == "result") {
                result = index;
                kind = Kind::Result;
            } else {
                error = index;
                kind = Kind::Error;
            }
        } else {
            return false;
        }
        q = skipSpace(q);
        if (*q == ',') {
            q = skipSpace(q + 1);
            continue;
        }
        if (*q == '}')
            break;
        return false;
    }
    if (!haveVersion || kind == Kind::None)
        return false;
    if (kind == Kind::Request ? !haveMethod : !haveId)
        return false;

    if (kind == Kind::Request) {
        uint64_t instId = 0;
        NerioU64JsonReader paramsReader;
        NerioU64JsonReader::ObjectReader paramsObject;
        if (params != kNone) {
            const NerioU64JsonWriter& words = cache[params].words;
            paramsReader = NerioU64JsonReader(words.data(), words.data() + words.size());
            paramsObject = paramsReader.openObject();
            paramsObject.findOptionalMember(kInstIdKey, instId);
        }
        NerioU64JsonRequestWriter request(w, method, instId);
        if (haveId)
            request.setRequestId(id);
        if (params != kNone) {
            paramsReader.setPos(paramsObject.getFirst());
            NerioValue member;
            while (paramsObject.nextMember(name, member))
                request.params.addMember(name, member);
        }
        request.finish();
    } else {
        NerioValue resultValue;
        int64_t code = 0;
        std::string message;
        NerioValue data;
        bool haveData = false;
        if (kind == Kind::Result) {
            const NerioU64JsonWriter& words = cache[result].words;
            NerioU64JsonReader reader(words.data(), words.data() + words.size());
            reader.readValue(resultValue);
        } else {
            const NerioU64JsonWriter& words = cache[error].words;
            NerioU64JsonReader reader(words.data(), words.data() + words.size());
            NerioU64JsonReader::ObjectReader members = reader.openObject();
            members.getMember(kCodeKey, code);
            members.getMember(kMessageKey, message);
            haveData = members.findOptionalMember(kDataKey, data);
        }
        NerioU64JsonWriter::Container response = w.beginResponse(id >> 32);
        response.setRequestId(id);
        const int32_t code32 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(code)));
        if (kind == Kind::Result)
            response.setResponseResult(resultValue);
        else if (haveData)
            response.setResponseError(code32, message, data);
        else
            response.setResponseError(code32, message);
        response.endResponse();
    }
    p = q + 1;
    return true;
}

void parseJsonTextToU64Json(const std::string& text, NerioU64JsonWriter& out)
{
    NerioJsonTextParser parser(out);
    const char* rest = parser.parseValue(text.c_str());
    if (*rest != '\0')
        fail("unexpected text after end of JSON value ('" + std::string(rest) + "')");
}

const char* parseJsonValue(const char* text, NerioU64JsonWriter& out)
{
    NerioJsonTextParser parser(out);
    return parser.parseValue(text);
}

NerioValue parseNerioValueFromJsonText(const std::string& text)
{
    NerioU64JsonWriter words;
    parseJsonTextToU64Json(text, words);
    NerioU64JsonReader reader(words.data(), words.data() + words.size());
    NerioValue value;
    reader.readValue(value);
    return value;
}

} // namespace r0main
} // namespace nerio
