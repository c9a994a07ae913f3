#include "framework/json/json_stream_reader.h"
#include "framework/json/json_stream_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ke::JSONStreamReader;
using ke::JSONValue;

namespace {

struct Parsed {
    bool ok;
    JSONValue value;
    std::string errors;
    std::string lastError;
};

Parsed parse(const std::string& text)
{
    std::istringstream in(text);
    JSONStreamReader reader(in);
    Parsed result;
    result.ok = reader.parseDocument(result.value, false);
    result.errors = reader.errorText();
    result.lastError = reader.lastError();
    return result;
}

std::string compact(const JSONValue& value)
{
    std::ostringstream os;
    ke::JSONStreamWriter().write(os, value);
    return os.str();
}

TEST(JSONReader, GoodDocuments)
{
    struct Case {
        const char* text;
        const char* value; // compact form of the result
        JSONValue::Type type;
    } cases[] = {
        {"{\"a\":1,\"a\":2}", "{\"a\":2}", JSONValue::Object},
        {"[]", "[]", JSONValue::Array},
        {"{}", "{}", JSONValue::Object},
        {"\"\"", "\"\"", JSONValue::String},
        {" \t\r\n{ \"a\" : [ 1 , 2 ] ,\n \"b\" : { } , \"c\":\"\" } \n", "{\"a\":[1,2],\"b\":{},\"c\":\"\"}",
         JSONValue::Object},
        {"0x1F", "31", JSONValue::UnsignedInteger},
        {"0XfF", "255", JSONValue::UnsignedInteger},
        {"0x10000000000000001", "1", JSONValue::UnsignedInteger}, // 17 digits wrap modulo 2^64
        {"-0", "0", JSONValue::UnsignedInteger},
        {"0", "0", JSONValue::UnsignedInteger},
        {"-12", "-12", JSONValue::NegativeInteger},
        {"18446744073709551615", "18446744073709551615", JSONValue::UnsignedInteger},
        {"-9223372036854775808", "-9223372036854775808", JSONValue::NegativeInteger},
        {"1.0", "1", JSONValue::UnsignedInteger},
        {"1e2", "100", JSONValue::UnsignedInteger},
        {"-2.0E0", "-2", JSONValue::NegativeInteger},
        {"1E+2", "100", JSONValue::UnsignedInteger},
        {"1.5", "1.5", JSONValue::FloatingPoint},
        {"2.5e-1", "0.25", JSONValue::FloatingPoint},
        {"\"\\u0041\"", "\"A\"", JSONValue::String},
        {"\"\\u00e9\"", "\"\\u00e9\"", JSONValue::String},
        {"\"\\/\\\"\\\\\\b\\f\\n\\r\\t\"", "\"/\\\"\\\\\\b\\f\\n\\r\\t\"", JSONValue::String},
        {"null", "null", JSONValue::Null},
        {"true", "true", JSONValue::True},
        {"[false,null,true]", "[false,null,true]", JSONValue::Array},
        {"[[],{},[[1]]]", "[[],{},[[1]]]", JSONValue::Array},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_TRUE(p.ok) << c.text << "\n" << p.errors;
        EXPECT_EQ(c.type, p.value.type()) << c.text;
        EXPECT_EQ(c.value, compact(p.value)) << c.text;
    }
}

// Each failing document with the last record the reader wrote: the message
// and the 0-based line and column of the next unconsumed character.
TEST(JSONReader, BadDocumentsRecordLineAndColumn)
{
    struct Case {
        const char* text;
        const char* lastError;
    } cases[] = {
        {"{\"a\":1,}", "Error: Invalid object, expecting another member after ','\nat line 0 column 7"},
        {"[1,]", "Error: Invalid string\nat line 0 column 3"},
        {"-0x10", "Error: Invalid string\nat line 0 column 3"},
        {"017", "Error: Invalid string\nat line 0 column 2"},
        {"1.", "Error: Invalid string\nat line 0 column 2"},
        {"1e", "Error: Invalid string\nat line 0 column 2"},
        {"-", "Error: Invalid string\nat line 0 column 1"},
        {"+1", "Error: Invalid string\nat line 0 column 0"},
        {"nul", "Error: Invalid string\nat line 0 column 3"},
        {"", "Error: Invalid string\nat line 0 column 0"},
        {"\"\\u0100\"", "Error: Invalid string\nat line 0 column 7"},
        {"\"ab\\u00", "Error: Invalid string\nat line 0 column 7"},
        {"\"a\tb\"", "Error: Invalid string\nat line 0 column 2"},
        {"\"a\xC3\"", "Error: Invalid string\nat line 0 column 2"},
        {"\"\\x\"", "Error: Invalid string\nat line 0 column 2"},
        {"\"open", "Error: Invalid string\nat line 0 column 5"},
        {"{\n  \"a\" : tru\n}", "Error: Invalid pair\nat line 1 column 11"},
        {"{\"a\" 1}", "Error: Invalid string\nat line 0 column 0"},
        {"0x", "Error: Invalid string\nat line 0 column 2"},
        {"[1 2]", "Error: Invalid string\nat line 0 column 0"},
        {"{\"k\":1,\n\"b\":2,\n}", "Error: Invalid object, expecting another member after ','\nat line 2 column 0"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_TRUE(p.value.isNull()) << c.text;
        EXPECT_EQ(c.lastError, p.lastError) << c.text << "\n" << p.errors;
    }
}

// The whole log of a few failures: every failed alternative leaves its own
// record, in order.
TEST(JSONReader, ErrorLogListsEveryFailedAttempt)
{
    struct Case {
        const char* text;
        const char* log;
    } cases[] = {
        {"{\"a\":1,}",
         "Error: Number has no integral part\nat line 0 column 0\n"
         "Error: Invalid string\nat line 0 column 0\n"
         "Error: Invalid string\nat line 0 column 7\n"
         "Error: Invalid object, expecting another member after ','\nat line 0 column 7\n"},
        {"-0x10",
         "Error: Negative hexadecimal number\nat line 0 column 3\n"
         "Error: Invalid string\nat line 0 column 3\n"},
        {"017",
         "Error: Invalid non-zero number with leading zero\nat line 0 column 2\n"
         "Error: Invalid string\nat line 0 column 2\n"},
        {"1.",
         "Error: Number has a decimal point but no fractional digits\nat line 0 column 2\n"
         "Error: Invalid string\nat line 0 column 2\n"},
        {"1e",
         "Error: Number has exponent with no digits\nat line 0 column 2\n"
         "Error: Invalid string\nat line 0 column 2\n"},
        {"nul",
         "Error: Invalid value\nat line 0 column 3\n"
         "Error: Number has no integral part\nat line 0 column 3\n"
         "Error: Invalid string\nat line 0 column 3\n"},
        {"\"\\u0100\"",
         "Error: Number has no integral part\nat line 0 column 0\n"
         "Error: \\u must be followed by 4 hex digits in the range 0000-00FF. Value out of range\nat line 0 column 7\n"
         "Error: Invalid string\nat line 0 column 7\n"},
        {"\"\\u00zz\"",
         "Error: Number has no integral part\nat line 0 column 0\n"
         "Error: \\u must be followed by 4 hex digits in the range 0000-00FF\nat line 0 column 5\n"
         "Error: Invalid string\nat line 0 column 5\n"},
        {"[1,,2]",
         "Error: Number has no integral part\nat line 0 column 0\n"
         "Error: Invalid string\nat line 0 column 0\n"
         "Error: Number has no integral part\nat line 0 column 3\n"
         "Error: Invalid string\nat line 0 column 3\n"},
        {"0x",
         "Error: Hexadecimal number has no digits\nat line 0 column 2\n"
         "Error: Invalid string\nat line 0 column 2\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.log, parse(c.text).errors) << c.text;
}

TEST(JSONReader, TrailingTextIsRecordedNotRejected)
{
    Parsed p = parse("{} x");
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.value.isObject());
    EXPECT_EQ("Error: Non-whitespace characters found after object\nat line 0 column 3", p.lastError);

    std::istringstream in("[1] x");
    JSONStreamReader reader(in);
    JSONValue value;
    EXPECT_TRUE(reader.parseDocument(value, true));
    EXPECT_EQ(std::string::npos, reader.errorText().find("Non-whitespace"));
}

TEST(JSONReader, ValidObjectStillLeavesRecordsOfTriedAlternatives)
{
    Parsed p = parse("{\"a\":true}");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ("Error: Number has no integral part\nat line 0 column 0\n"
              "Error: Invalid string\nat line 0 column 0\n",
              p.errors);
}

TEST(JSONReader, PositionCountsLinesAndColumnsFromZero)
{
    std::istringstream in("ab\ncd");
    JSONStreamReader reader(in);
    EXPECT_EQ(0u, reader.line());
    EXPECT_EQ(0u, reader.column());
    EXPECT_EQ('a', reader.get());
    EXPECT_EQ('b', reader.get());
    EXPECT_EQ('\n', reader.get());
    EXPECT_EQ(1u, reader.line());
    EXPECT_EQ(0u, reader.column());
    EXPECT_EQ('c', reader.get());
    EXPECT_EQ(1u, reader.line());
    EXPECT_EQ(1u, reader.column());
    EXPECT_FALSE(reader.atEnd());
}

TEST(JSONReader, DeepNestingFailsWithoutExhaustingTheStack)
{
    std::string ok(ke::JSONReader::kMaxDepth, '[');
    ok += std::string(ke::JSONReader::kMaxDepth, ']');
    EXPECT_TRUE(parse(ok).ok);

    Parsed deep = parse(std::string(200000, '['));
    EXPECT_FALSE(deep.ok);
    EXPECT_NE(std::string::npos, deep.errors.find("Error: Maximum nesting depth exceeded\nat line 0 column 513"));

    std::string objects;
    for (int n = 0; n < 100000; ++n)
        objects += "{\"a\":";
    EXPECT_FALSE(parse(objects).ok);
}

} // namespace
