#include "framework/json/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ke::JSONValue;

namespace {

// The message of the SerializationException that `f` throws, or "" when it
// throws nothing.
std::string failureText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JSONValue::SerializationException& e) {
        return e.what();
    }
    return "";
}

TEST(JSONValue, DoublesWithIntegralValuesBecomeIntegers)
{
    struct Case {
        double input;
        JSONValue::Type type;
    } cases[] = {
        {-0.0, JSONValue::UnsignedInteger},
        {5.0, JSONValue::UnsignedInteger},
        {9223372036854775808.0, JSONValue::UnsignedInteger},
        {18446744073709551616.0, JSONValue::FloatingPoint},
        {-9223372036854775808.0, JSONValue::NegativeInteger},
        {-9223372036854777856.0, JSONValue::FloatingPoint},
        {0.5, JSONValue::FloatingPoint},
        {1e30, JSONValue::FloatingPoint},
        {INFINITY, JSONValue::FloatingPoint},
        {NAN, JSONValue::FloatingPoint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, JSONValue(c.input).type()) << c.input;
    EXPECT_EQ(0u, JSONValue(-0.0).getUInt64());
    EXPECT_EQ(9223372036854775808ull, JSONValue(9223372036854775808.0).getUInt64());
    EXPECT_EQ(INT64_MIN, JSONValue(-9223372036854775808.0).getInt64());
}

TEST(JSONValue, IntegersKeepTheSignInvariant)
{
    EXPECT_EQ(JSONValue::UnsignedInteger, JSONValue(0).type());
    EXPECT_EQ(JSONValue::UnsignedInteger, JSONValue(int64_t(7)).type());
    EXPECT_EQ(JSONValue::NegativeInteger, JSONValue(-1).type());
    EXPECT_EQ(JSONValue::UnsignedInteger, JSONValue(uint64_t(UINT64_MAX)).type());
    EXPECT_EQ(JSONValue::True, JSONValue(true).type());
    EXPECT_EQ(JSONValue::False, JSONValue(false).type());
    EXPECT_EQ(JSONValue::Null, JSONValue().type());
    EXPECT_EQ(JSONValue::String, JSONValue("").type());
    EXPECT_EQ(3u, JSONValue::makeArray(3).arraySize());
    EXPECT_TRUE(JSONValue::makeArray(3).at(2).isNull());
    EXPECT_EQ(0u, JSONValue::makeObject().memberCount());
}

TEST(JSONValue, TypeNames)
{
    const char* names[] = {"string", "integer", "integer", "floating point", "object",
                           "array",  "true",    "false",   "null",           "invalid"};
    for (uint32_t tag = 0; tag < 10; ++tag)
        EXPECT_STREQ(names[tag], JSONValue::typeName(tag));
    EXPECT_STREQ("invalid", JSONValue::typeName(1000));
}

TEST(JSONValue, GetterRangeAndTypeErrors)
{
    struct Case {
        std::function<void()> access;
        const char* text;
    } cases[] = {
        {[] { JSONValue(200).getInt8(); }, "Value 200 is too large for int8"},
        {[] { JSONValue(128).getInt8(); }, "Value 128 is too large for int8"},
        {[] { JSONValue(-129).getInt8(); }, "Value -129 is too small for int8"},
        {[] { JSONValue(-1).getUInt8(); }, "Value -1 is too small for uint8"},
        {[] { JSONValue(-1).getUInt16(); }, "Value -1 is too small for uint16"},
        {[] { JSONValue(256).getUInt8(); }, "Value 256 is too large for uint8"},
        {[] { JSONValue(65536).getUInt16(); }, "Value 65536 is too large for uint16"},
        {[] { JSONValue(32768).getInt16(); }, "Value 32768 is too large for int16"},
        {[] { JSONValue(-32769).getInt16(); }, "Value -32769 is too small for int16"},
        {[] { JSONValue(uint64_t(1) << 31).getInt32(); }, "Value 2147483648 is too large for int32"},
        {[] { JSONValue(int64_t(-2147483649LL)).getInt32(); }, "Value -2147483649 is too small for int32"},
        {[] { JSONValue(uint64_t(1) << 32).getUInt32(); }, "Value 4294967296 is too large for uint32"},
        {[] { JSONValue(9223372036854775808ull).getInt64(); }, "Value 9223372036854775808 is too large for int64"},
        {[] { JSONValue(-5).getUInt64(); }, "Value -5 is too small for uint64"},
        {[] { JSONValue().getInt32(); }, "tried to access value of type null as integer"},
        {[] { JSONValue("x").getUInt8(); }, "tried to access value of type string as integer"},
        {[] { JSONValue().getBool(); }, "tried to access value of type null as true"},
        {[] { JSONValue(1).getString(); }, "tried to access value of type integer as string"},
        {[] { JSONValue(true).getArray(); }, "tried to access value of type true as array"},
        {[] { JSONValue(0.5).memberCount(); }, "tried to access value of type floating point as object"},
        {[] { JSONValue(9007199254740993ull).getDouble(); }, "tried to access value of type integer as floating point"},
        {[] { JSONValue("1").isNonNegative(); }, "tried to access value of type string as integer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, failureText(c.access));
}

TEST(JSONValue, GettersReturnValuesInRange)
{
    EXPECT_EQ(-128, JSONValue(-128).getInt8());
    EXPECT_EQ(127, JSONValue(127).getInt8());
    EXPECT_EQ(255u, JSONValue(255).getUInt8());
    EXPECT_EQ(INT64_MAX, JSONValue(uint64_t(INT64_MAX)).getInt64());
    EXPECT_EQ(9007199254740992.0, JSONValue(9007199254740992ull).getDouble());
    EXPECT_EQ(-3.0, JSONValue(-3).getDouble());
    EXPECT_EQ(0.25, JSONValue(0.25).getDouble());
    EXPECT_TRUE(JSONValue(true).getBool());
    EXPECT_FALSE(JSONValue(false).getBool());
    EXPECT_TRUE(JSONValue(0).isNonNegative());
    EXPECT_FALSE(JSONValue(-2).isNonNegative());
    EXPECT_EQ(100, JSONValue(100).get<int16_t>());
    uint16_t out = 0;
    JSONValue(65535).get(out);
    EXPECT_EQ(65535, out);
}

TEST(JSONValue, ObjectMembersAndKeyOrder)
{
    JSONValue object = JSONValue::makeObject();
    object.insert("b", JSONValue(1));
    object.insert("B", JSONValue(2));
    object.insert("a", JSONValue(3));
    object.insert(std::string("\xC3"), JSONValue(4)); // above every ASCII byte
    std::vector<std::string> keys;
    for (auto it = object.beginMembers(); it != object.endMembers(); ++it)
        keys.push_back(it->first);
    EXPECT_EQ((std::vector<std::string>{"B", "a", "b", "\xC3"}), keys);

    std::pair<JSONValue::MemberIterator, bool> again = object.insert("a", JSONValue(99));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(3, again.first->second.getInt32());

    EXPECT_EQ("JSON object has no key \"k\"", failureText([&] { object.getMember("k"); }));
    EXPECT_FALSE(object.hasMember("k"));
    JSONValue& inserted = object["k"];
    EXPECT_TRUE(inserted.isNull());
    inserted = JSONValue(7);
    EXPECT_EQ(7, object["k"].getInt32());
    EXPECT_EQ(5u, object.memberCount());
    EXPECT_EQ("tried to access value of type integer as object",
              failureText([] { JSONValue(1)["x"]; }));
}

TEST(JSONValue, ArrayAccess)
{
    JSONValue array = JSONValue::makeArray();
    array.append(JSONValue(1));
    array.append(JSONValue("two"));
    array.append(JSONValue());
    EXPECT_EQ(3u, array.arraySize());
    EXPECT_EQ("two", array.at(1).getString());
    EXPECT_EQ("JSON array index out of range (index 3 but array size 3)", failureText([&] { array.at(3); }));
    EXPECT_EQ("tried to access value of type array as object", failureText([&] { array.hasMember("a"); }));
}

TEST(JSONValue, CopiesAreDeepAndSelfAssignmentKeepsTheValue)
{
    JSONValue original = JSONValue::makeObject();
    original["list"] = JSONValue::makeArray();
    original["list"].append(JSONValue("x"));
    JSONValue copy(original);
    copy["list"].append(JSONValue("y"));
    EXPECT_EQ(1u, original["list"].arraySize());
    EXPECT_EQ(2u, copy["list"].arraySize());

    JSONValue& self = copy;
    copy = self;
    EXPECT_EQ(2u, copy["list"].arraySize());

    // Assigning a value from inside the tree to the tree itself.
    copy = copy["list"];
    EXPECT_EQ(2u, copy.arraySize());
    EXPECT_EQ("y", copy.at(1).getString());
}

TEST(JSONValue, EqualityFollowsTheRightHandSide)
{
    EXPECT_TRUE(JSONValue(5) == 5.0);
    EXPECT_TRUE(JSONValue(5) == JSONValue(5.0));
    EXPECT_FALSE(JSONValue(0) == JSONValue(0.5));
    EXPECT_EQ("tried to access value of type floating point as integer",
              failureText([] { (void)(JSONValue(0.5) == JSONValue(0)); }));
    EXPECT_TRUE(JSONValue(0.5) == JSONValue(0.5));
    EXPECT_FALSE(JSONValue(NAN) == JSONValue(NAN));
    EXPECT_TRUE(JSONValue(-3) == JSONValue(-3));
    EXPECT_FALSE(JSONValue(uint64_t(5)) == JSONValue(-5));
    EXPECT_FALSE(JSONValue("s") == JSONValue());
    EXPECT_TRUE(JSONValue() == JSONValue());
    EXPECT_FALSE(JSONValue(true) == JSONValue(false));
    EXPECT_EQ("tried to access value of type integer as string",
              failureText([] { (void)(JSONValue(1) == JSONValue("a")); }));
    EXPECT_EQ("tried to access value of type string as integer",
              failureText([] { (void)(JSONValue("a") == JSONValue(1)); }));

    EXPECT_TRUE(JSONValue("abc") == "abc");
    EXPECT_FALSE(JSONValue(1) == "1");
    EXPECT_TRUE(JSONValue(-7) == int64_t(-7));
    EXPECT_FALSE(JSONValue(uint64_t(UINT64_MAX)) == int64_t(-1));
    EXPECT_TRUE(JSONValue(uint64_t(UINT64_MAX)) == uint64_t(UINT64_MAX));
    EXPECT_FALSE(JSONValue(-1) == uint64_t(UINT64_MAX));

    JSONValue a = JSONValue::makeObject();
    a["x"] = JSONValue(1);
    a["y"] = JSONValue::makeArray(2);
    JSONValue b = a;
    EXPECT_TRUE(a == b);
    b["y"].at(1) = JSONValue(false);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(JSONValue(1) == a);
}

} // namespace
