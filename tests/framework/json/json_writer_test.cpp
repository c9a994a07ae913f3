/*
 * Checks the exact text the two JSON writers produce and that the stream reader turns such text
 * back into equal values. Tests build a JSONValue, let a writer put it on a string stream and
 * compare the result. Those that depend on the stream's own state, such as fill, precision or
 * number base, prepare a stream themselves, because the writer works with the caller's stream and
 * has to leave its settings as found. The round-trip tests go the other way through readBack(),
 * which fails the test when the text does not parse.
 */
#include "framework/json/json_checkpoint_writer.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_stream_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

using ke::JSONValue;

namespace {

// The rvalue reference lets a test pass a temporary writer of either type. Each call starts with a
// new stream, so doubles print with the default precision of six digits unless the writer chooses
// its own.
std::string print(ke::JSONStreamWriter&& writer, const JSONValue& value)
{
    std::ostringstream os;
    writer.write(os, value);
    return os.str();
}

// The first flag turns on hexadecimal for unsigned numbers, the second the indented layout.
std::string compact(const JSONValue& value)
{
    return print(ke::JSONStreamWriter(false, false), value);
}

// Uses EXPECT_TRUE because ASSERT_TRUE cannot appear in a function that returns a value. After a
// parse failure the caller still goes on with whatever the value holds.
JSONValue readBack(const std::string& text)
{
    std::istringstream in(text);
    ke::JSONStreamReader reader(in);
    JSONValue value;
    EXPECT_TRUE(reader.parseDocument(value, false)) << text;
    return value;
}

JSONValue sample()
{
    JSONValue value = JSONValue::makeObject();
    value["a"] = JSONValue::makeArray();
    value["a"].append(JSONValue(1));
    value["a"].append(JSONValue(2));
    value["b"] = JSONValue::makeObject();
    value["b"]["c"] = JSONValue(true);
    return value;
}

TEST(JSONStreamWriter, CompactAndIndentedForms)
{
    EXPECT_EQ("{\"a\":[1,2],\"b\":{\"c\":true}}", compact(sample()));
    EXPECT_EQ("{\n"
              "    \"a\" : [1, 2],\n"
              "    \"b\" : {\n"
              "        \"c\" : true\n"
              "    }\n"
              "}",
              print(ke::JSONStreamWriter(false, true), sample()));
}

TEST(JSONStreamWriter, EmptyContainers)
{
    EXPECT_EQ("[]", compact(JSONValue::makeArray()));
    EXPECT_EQ("{}", compact(JSONValue::makeObject()));
    JSONValue outer = JSONValue::makeObject();
    outer["e"] = JSONValue::makeObject();
    // An empty object still breaks the line before its closing brace in the indented form, whereas
    // an empty array stays "[]".
    EXPECT_EQ("{\n    \"e\" : {\n    }\n}", print(ke::JSONStreamWriter(false, true), outer));

    // An object inside an array is indented from the current level.
    JSONValue list = JSONValue::makeArray();
    list.append(JSONValue::makeObject());
    list.at(0)["x"] = JSONValue(1);
    EXPECT_EQ("[{\n    \"x\" : 1\n}]", print(ke::JSONStreamWriter(false, true), list));
}

TEST(JSONStreamWriter, StringEscapes)
{
    EXPECT_EQ("\"\\\"\\\\/\\t\\u0001\\u00c3\"", compact(JSONValue(std::string("\"\\/\t\x01\xC3"))));
    // The explicit length of 6 keeps the embedded zero byte, at which a plain literal would end.
    EXPECT_EQ("\"\\b\\f\\n\\r\\u0000\\u007f\"", compact(JSONValue(std::string("\b\f\n\r\0\x7F", 6))));

    std::ostringstream os;
    os.fill('*');
    ke::JSONStreamWriter().write(os, JSONValue("\x01"));
    EXPECT_EQ('*', os.fill());
    os.width(3);
    os << 7;
    EXPECT_EQ("\"\\u0001\"**7", os.str());
}

TEST(JSONStreamWriter, HexadecimalUnsigned)
{
    EXPECT_EQ("0xff", print(ke::JSONStreamWriter(true, false), JSONValue(255)));
    EXPECT_EQ("0x0", print(ke::JSONStreamWriter(true, false), JSONValue(0)));
    // A negative number stays decimal even with the hexadecimal flag set.
    EXPECT_EQ("-1", print(ke::JSONStreamWriter(true, false), JSONValue(-1)));
    EXPECT_EQ("255", compact(JSONValue(255)));
    EXPECT_EQ(255u, readBack("0xff").getUInt64());
}

TEST(JSONStreamWriter, DoublesFollowTheStreamPrecision)
{
    EXPECT_EQ("0.1", compact(JSONValue(0.1)));
    // Six significant digits round 1234567.5 to 1234570, which the next line confirms by comparing
    // with that integer.
    EXPECT_EQ("1.23457e+06", compact(JSONValue(1234567.5)));
    EXPECT_TRUE(readBack("1.23457e+06") == JSONValue(1234570));
    std::ostringstream os;
    os.precision(10);
    ke::JSONStreamWriter().write(os, JSONValue(1234567.5));
    EXPECT_EQ("1234567.5", os.str());
}

TEST(JSONStreamWriter, FormatFlagsOfTheStreamAreKept)
{
    std::ostringstream os;
    // The caller's std::hex must neither leak into the array, where 255 stays decimal, nor be lost
    // afterwards, where 255 prints as ff.
    os << std::hex;
    JSONValue value = JSONValue::makeArray();
    value.append(JSONValue(255));
    value.append(JSONValue(-16));
    ke::JSONStreamWriter().write(os, value);
    os << ' ' << 255;
    EXPECT_EQ("[255,-16] ff", os.str());
}

TEST(JSONCheckpointWriter, HeaderMembersComeFirst)
{
    JSONValue value = JSONValue::makeObject();
    // "version" is added before "component" on purpose: the output has to follow the header order,
    // not the order of insertion.
    value["version"] = JSONValue(1);
    value["component"] = JSONValue("c");
    value["alpha"] = JSONValue(2);
    EXPECT_EQ("{\n    \"component\" : \"c\",\n    \"version\" : 1,\n    \"alpha\" : 2\n}",
              print(ke::JSONCheckpointWriter(), value));

    // A header member that is absent is left out, with no placeholder.
    JSONValue only = JSONValue::makeObject();
    only["version"] = JSONValue(3);
    EXPECT_EQ("{\n    \"version\" : 3\n}", print(ke::JSONCheckpointWriter(), only));

    // The rule holds at every depth, and for objects inside arrays.
    JSONValue nested = JSONValue::makeObject();
    nested["list"] = JSONValue::makeArray();
    nested["list"].append(value);
    EXPECT_EQ("{\n    \"list\" : [{\n        \"component\" : \"c\",\n        \"version\" : 1,\n"
              "        \"alpha\" : 2\n    }]\n}",
              print(ke::JSONCheckpointWriter(), nested));
    EXPECT_EQ("[]", print(ke::JSONCheckpointWriter(), JSONValue::makeArray()));
}

TEST(JSONCheckpointWriter, DoublesReadBackExactly)
{
    EXPECT_EQ("1234567.5", print(ke::JSONCheckpointWriter(), JSONValue(1234567.5)));
    // Seventeen fixed digits would give 0.10000000000000001, so exactness has to come with the
    // short form where that suffices.
    EXPECT_EQ("0.1", print(ke::JSONCheckpointWriter(), JSONValue(0.1)));

    // Random bit patterns reach all magnitudes, unlike random values from a range. The fixed seed
    // repeats the same sequence on each run; infinities and NaNs are skipped below.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<uint64_t> bits;
    JSONValue values = JSONValue::makeArray();
    for (int n = 0; n < 2000; ++n) {
        uint64_t raw = bits(random);
        double d;
        static_assert(sizeof d == sizeof raw, "double layout");
        std::memcpy(&d, &raw, sizeof d);
        if (std::isfinite(d))
            values.append(JSONValue(d));
    }
    // The edges: the smallest subnormal, the largest finite double, the smallest normal one with a
    // minus sign, and 2^64, which is one more than a uint64_t can hold.
    values.append(JSONValue(5e-324));
    values.append(JSONValue(1.7976931348623157e308));
    values.append(JSONValue(-2.2250738585072014e-308));
    values.append(JSONValue(18446744073709551616.0));
    JSONValue back = readBack(print(ke::JSONCheckpointWriter(), values));
    // Must stop the test on a mismatch, since the loop indexes both arrays by the first one's
    // size.
    ASSERT_EQ(values.arraySize(), back.arraySize());
    for (size_t n = 0; n < values.arraySize(); ++n)
        EXPECT_TRUE(back.at(n) == values.at(n)) << n;
}

TEST(JSONStreamWriter, PrintedDocumentsReadBackEqual)
{
    JSONValue value = sample();
    value["s"] = JSONValue(std::string("q\"b\\s/\t\x01\xFF", 9));
    value["n"] = JSONValue(-42);
    value["u"] = JSONValue(uint64_t(UINT64_MAX));
    value["z"] = JSONValue();
    value["key with \"quote\""] = JSONValue(false);
    for (bool pretty : {false, true}) {
        for (bool hex : {false, true}) {
            std::string text = print(ke::JSONStreamWriter(hex, pretty), value);
            EXPECT_TRUE(readBack(text) == value) << text;
        }
    }
    EXPECT_TRUE(readBack(print(ke::JSONCheckpointWriter(), value)) == value);
}

} // namespace
