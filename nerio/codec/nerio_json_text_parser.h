// Reads JSON text into U64JSON words. The dialect is relaxed so that it
// takes back everything the plain text formats write: strings in single
// quotes, bare member names, hexadecimal and octal integers, trailing
// commas. Arrays of non-negative integers become packed word arrays, the
// {"__NerioU64H"/"__NerioS64H", "__Nerio64L"} objects become numbers and
// JSON-RPC 2.0 objects become request, notification or response messages.
// Every syntax error raises NerioErrorJsonParseError naming the rest of
// the input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioU64JsonWriter;
class NerioValue;

class NerioJsonTextParser {
public:
    // Deeper nesting of arrays and objects is refused, so that hostile
    // text cannot exhaust the stack.
    static constexpr unsigned kMaxNesting = 1000;

    explicit NerioJsonTextParser(NerioU64JsonWriter& out) : out(out) {}

    // One value from the zero-terminated text, appended to the writer.
    // Returns the position after the value and the white space after it.
    const char* parseValue(const char* text);

private:
    struct CachedValue;

    void value(const char*& p, NerioU64JsonWriter& w);
    void number(const char*& p, NerioU64JsonWriter& w);
    void array(const char*& p, NerioU64JsonWriter& w);
    void object(const char*& p, NerioU64JsonWriter& w);
    void generalObject(const char*& p, NerioU64JsonWriter& w, const std::vector<CachedValue>& cache);
    bool tryU64Array(const char*& p, NerioU64JsonWriter& w);
    bool tryMessage(const char*& p, NerioU64JsonWriter& w, std::vector<CachedValue>& cache);
    void enterNesting(const char* p);

    NerioU64JsonWriter& out;
    unsigned depth = 0;
};

// One JSON value from text; anything but white space after it is an error.
void parseJsonTextToU64Json(const std::string& text, NerioU64JsonWriter& out);
// One value at text; returns the position after it and its white space.
const char* parseJsonValue(const char* text, NerioU64JsonWriter& out);
// The first value of the JSON text, as a NerioValue.
NerioValue parseNerioValueFromJsonText(const std::string& text);

} // namespace r0main
} // namespace nerio
