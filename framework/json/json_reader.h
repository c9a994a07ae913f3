#pragma once
// Recursive-descent JSON parser over an abstract character source. Parsing
// never throws: it answers false and records messages through `error`. The
// reader does not stop at the first failed alternative of a value, so the
// recorded text is a log of every failed attempt; judge success by the
// result, not by the messages.
//
// Dialect: no comments, no trailing commas, duplicate keys allowed (the last
// wins), hexadecimal integers (0x1F), strings of printable ASCII with escapes
// up to \u00FF.

#include "framework/json/json_value.h"

#include <string>

namespace ke {

class JSONReader {
public:
    // The next character, not consumed; at the end a value that matches no
    // character.
    virtual int peek() = 0;
    virtual void skip() = 0;
    virtual int get();
    // Whether the end of the input has been seen.
    virtual bool atEnd() = 0;
    virtual void error(const std::string& message) = 0;
    virtual bool parsePair(std::string& key, JSONValue& value);
    virtual bool parseString(std::string& text);
    virtual ~JSONReader() = default;

    // One value, then (unless `allowTrailingText`) only whitespace; trailing
    // text is recorded, not rejected. On failure `value` becomes null.
    bool parseDocument(JSONValue& value, bool allowTrailingText);

    // Building blocks. On failure they leave the output unchanged but do not
    // restore consumed input.
    bool parseValue(JSONValue& value);
    bool parseNumber(JSONValue& value);
    bool parseMembers(JSONValue& object);
    bool parseElements(JSONValue& array);
    bool parseChar(char& c);
    bool skipWhitespace();
    bool expect(char c);

    // Containers nested deeper than this fail instead of exhausting the stack.
    static constexpr unsigned kMaxDepth = 512;

private:
    int next();
    bool parseKeyword(const char* rest, JSONValue::Type type, JSONValue& value);
    bool parseObject(JSONValue& value);
    bool parseArray(JSONValue& value);

    unsigned depth_ = 0;
    // Set by parseChar when it declines on a malformed \u escape, so that
    // a literal ending right after one fails instead of losing the escape.
    bool escapeFailed_ = false;
};

} // namespace ke
