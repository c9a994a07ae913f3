#include "framework/params.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using ke::Params;

// ---- substitution ----

struct SubstCase {
    const char* text;
    const char* expected;
    std::vector<Params::SubstitutionError> errors;
};

TEST(ParamsSubstitution, Table) {
    Params p;
    p["b"] = "1";
    p["long_name_9"] = "LONG";
    p["empty"] = "";
    p["ref"] = "$c";
    const std::vector<SubstCase> cases = {
        {"a$b c", "a1 c", {}},
        {"$$x", "$x", {}},
        {"${b}${b}", "11", {}},
        {"$b$", "1$", {{"", 3}}},
        {"x$-y", "x$-y", {{"", 2}}},
        {"${b", "${b", {{"b", 2}}},
        {"${", "${", {{"", 2}}},
        {"${}x$b", "${}x1", {{"", 2}}},
        {"$ref", "$c", {}},  // values are not expanded again
        {"$empty|", "|", {}},
        {"$long_name_9.", "LONG.", {}},
        {"$b9", "$b9", {{"b9", 1}}},  // digits belong to the name
        {"$9", "$9", {{"", 1}}},
        {"$unknown $b", "$unknown 1", {{"unknown", 1}}},
        // positions are those of the text as given, after earlier edits
        {"$long_name_9 $zz", "LONG $zz", {{"zz", 14}}},
        {"$empty$$$zz", "$$zz", {{"zz", 9}}},
        {"no refs", "no refs", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<Params::SubstitutionError> errors;
        EXPECT_EQ(p.substituteParameters(c.text, errors), c.expected) << c.text;
        ASSERT_EQ(errors.size(), c.errors.size()) << c.text;
        for (size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].text, c.errors[i].text) << c.text;
            EXPECT_EQ(errors[i].position, c.errors[i].position) << c.text;
        }
    }
}

TEST(ParamsSubstitution, StartBeyondTextReturnsItUnchanged) {
    Params p;
    p["b"] = "1";
    std::vector<Params::SubstitutionError> errors;
    EXPECT_EQ(p.substituteParameters("$b", errors, 2), "$b");
    EXPECT_EQ(p.substituteParameters("$b", errors, std::string::npos), "$b");
    EXPECT_EQ(p.substituteParameters("$b $b", errors, 1), "$b 1");
    EXPECT_TRUE(errors.empty());
}

// ---- typed getters ----

struct IntCase {
    const char* text;
    int32_t i32;
    uint32_t u32;
    uint32_t u32w;
    int64_t i64;
    uint64_t u64;
};

TEST(ParamsTypedGetters, IntegerConversionTable) {
    const uint64_t ones = std::numeric_limits<uint64_t>::max();
    const int64_t i64max = std::numeric_limits<int64_t>::max();
    const int64_t i64min = std::numeric_limits<int64_t>::min();
    const int32_t i32max = std::numeric_limits<int32_t>::max();
    const int32_t i32min = std::numeric_limits<int32_t>::min();
    const std::vector<IntCase> cases = {
        {"0x10", 16, 16, 16, 16, 16},
        {"0X1f", 31, 31, 31, 31, 31},
        {"010", 8, 8, 8, 8, 8},
        {"12abc", 12, 12, 12, 12, 12},
        {"abc", 0, 0, 0, 0, 0},
        {"false", 0, 0, 0, 0, 0},
        {"TRUE", 1, 1, 1, 1, 1},
        {"True ", 0, 0, 0, 0, 0},
        {" true", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"  +42", 42, 42, 42, 42, 42},
        {"0x", 0, 0, 0, 0, 0},
        {"09", 0, 0, 0, 0, 0},  // octal stops at the 9
        {"-1", -1, 4294967295u, 4294967295u, -1, ones},
        {"4294967296", i32max, 4294967295u, 0, 4294967296LL, 4294967296ULL},
        {"-2147483649", i32min, 2147483647u, 2147483647u, -2147483649LL,
         18446744071562067967ULL},
        {"18446744073709551615", i32max, 4294967295u, 4294967295u, i64max, ones},
        {"99999999999999999999", i32max, 4294967295u, 4294967295u, i64max, ones},
        {"-99999999999999999999", i32min, 4294967295u, 4294967295u, i64min, ones},
        {"-0x8000000000000000", i32min, 4294967295u, 0, i64min, 0x8000000000000000ULL},
    };
    for (const auto& c : cases) {
        Params p;
        p["v"] = c.text;
        int32_t i32 = 7;
        uint32_t u32 = 7, u32w = 7;
        int64_t i64 = 7;
        uint64_t u64 = 7;
        EXPECT_TRUE(p["v"].getInt32(i32));
        EXPECT_TRUE(p["v"].getUInt32(u32));
        EXPECT_TRUE(p["v"].getUInt32Wrapped(u32w));
        EXPECT_TRUE(p["v"].getInt64(i64));
        EXPECT_TRUE(p["v"].getUInt64(u64));
        EXPECT_EQ(i32, c.i32) << c.text;
        EXPECT_EQ(u32, c.u32) << c.text;
        EXPECT_EQ(u32w, c.u32w) << c.text;
        EXPECT_EQ(i64, c.i64) << c.text;
        EXPECT_EQ(u64, c.u64) << c.text;
        EXPECT_EQ(p["v"].asUInt32(), c.u32) << c.text;
        EXPECT_EQ(p["v"].asUInt32Wrapped(), c.u32w) << c.text;
        EXPECT_EQ(p["v"].asUInt64(), c.u64) << c.text;
    }
}

TEST(ParamsTypedGetters, BooleanRuleIsNarrowerThanTheGeneralParser) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"false", false}, {"FaLsE", false}, {"0", false}, {"", false},
        {"00", true},     {"no", true},     {"off", true}, {" 0", true},
        {"false ", true}, {"1", true},      {"x", true},   {"falsy", true},
    };
    for (const auto& c : cases) {
        Params p;
        p["v"] = c.first;
        bool b = !c.second;
        EXPECT_TRUE(p["v"].getBool(b));
        EXPECT_EQ(b, c.second) << '"' << c.first << '"';
        EXPECT_EQ(p.getBoolDefault("v", !c.second), c.second) << c.first;
        EXPECT_EQ(p["v"].asBool(), c.second) << c.first;
    }
}

TEST(ParamsTypedGetters, AbsentKeyLeavesOutputsUntouched) {
    const Params p;
    std::string s = "keep";
    int32_t i32 = 5;
    uint32_t u32 = 5;
    int64_t i64 = 5;
    uint64_t u64 = 5;
    bool b = true;
    EXPECT_FALSE(p["x"].getString(s));
    EXPECT_FALSE(p["x"].getInt32(i32));
    EXPECT_FALSE(p["x"].getUInt32(u32));
    EXPECT_FALSE(p["x"].getUInt32Wrapped(u32));
    EXPECT_FALSE(p["x"].getInt64(i64));
    EXPECT_FALSE(p["x"].getUInt64(u64));
    EXPECT_FALSE(p["x"].getBool(b));
    EXPECT_FALSE(p.get("x", s));
    EXPECT_FALSE(p.getBool("x", b));
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(i32, 5);
    EXPECT_EQ(u32, 5u);
    EXPECT_EQ(i64, 5);
    EXPECT_EQ(u64, 5u);
    EXPECT_TRUE(b);
    EXPECT_EQ(p["x"].asUInt64(), 0u);
    EXPECT_FALSE(p["x"].asBool());
    EXPECT_EQ(p["x"].value(), "");
    EXPECT_EQ(&p.find("x"), &p.find("y"));  // the one shared empty string
    EXPECT_TRUE(p.getBoolDefault("x", true));
    EXPECT_EQ(p.getString("x", "dflt"), "dflt");
    EXPECT_EQ(p.getString("x", std::string("d2")), "d2");
    EXPECT_TRUE(p.empty());  // reading never inserts
}

TEST(ParamsTypedGetters, EmptyValueIsPresentExceptForGetIntInRange) {
    Params p;
    p["e"] = "";
    std::string s = "x";
    uint64_t u = 9;
    bool b = true;
    EXPECT_TRUE(p["e"].getString(s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(p["e"].getUInt64(u));
    EXPECT_EQ(u, 0u);
    EXPECT_TRUE(p["e"].getBool(b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(p.getBoolDefault("e", true));
    EXPECT_EQ(p.getString("e", "dflt"), "");
    EXPECT_EQ(p.getIntInRange("e", 50, 1, 10), 10);
}

TEST(ParamsTypedGetters, GetIntInRange) {
    Params p;
    p["neg"] = "-5";
    p["ones"] = "18446744073709551615";
    p["big"] = "100";
    p["t"] = "true";
    p["junk"] = "zz";
    EXPECT_EQ(p.getIntInRange("neg", 0, -10, 10), -5);
    EXPECT_EQ(p.getIntInRange("ones", 0, -10, 10), -1);
    EXPECT_EQ(p.getIntInRange("big", 0, 1, 10), 10);
    EXPECT_EQ(p.getIntInRange("neg", 0, 1, 10), 1);
    EXPECT_EQ(p.getIntInRange("t", 0, 0, 10), 1);
    EXPECT_EQ(p.getIntInRange("junk", 7, 0, 10), 0);  // unconvertible text reads as 0
    EXPECT_EQ(p.getIntInRange("absent", 0, 1, 10), 1);
    // maximum below minimum: no range, for the default too
    EXPECT_EQ(p.getIntInRange("big", 0, 0, -1), 100);
    EXPECT_EQ(p.getIntInRange("absent", -77, 0, -1), -77);
}

// ---- writes ----

TEST(ParamsEntry, AssignmentsStoreDecimalText) {
    Params p;
    p["t"] = true;
    p["f"] = false;
    p["i64"] = static_cast<int64_t>(-5);
    p["u64"] = std::numeric_limits<uint64_t>::max();
    p["i"] = -2147483647 - 1;
    p["u"] = 4294967295u;
    p["s"] = std::string("text");
    p["c"] = "chars";
    EXPECT_EQ(p.find("t"), "1");
    EXPECT_EQ(p.find("f"), "0");
    EXPECT_EQ(p.find("i64"), "-5");
    EXPECT_EQ(p.find("u64"), "18446744073709551615");
    EXPECT_EQ(p.find("i"), "-2147483648");
    EXPECT_EQ(p.find("u"), "4294967295");
    EXPECT_EQ(p.find("s"), "text");
    EXPECT_EQ(p.find("c"), "chars");

    // handle to handle copies the value; an absent source writes the empty text
    p["copy"] = p["s"];
    p["none"] = p["missing"];
    const Params& cp = p;
    p["fromConst"] = cp["c"];
    EXPECT_EQ(p.find("copy"), "text");
    std::string none = "x";
    EXPECT_TRUE(p["none"].getString(none));
    EXPECT_EQ(none, "");
    EXPECT_EQ(p.find("none"), "");
    EXPECT_EQ(p.find("fromConst"), "chars");
    EXPECT_EQ(p.find("missing"), "");
    EXPECT_EQ(p.size(), 11u);  // "missing" was only read
}

TEST(ParamsEntry, HandleLooksTheKeyUpOnEveryAccess) {
    Params p;
    Params::Entry e = p["k"];
    EXPECT_EQ(e.value(), "");
    p["k"] = "later";
    EXPECT_EQ(e.value(), "later");
    EXPECT_EQ(static_cast<std::string>(e), "later");
}

TEST(ParamsMap, CopyMoveAndIterationInKeyOrder) {
    Params a;
    a["b"] = "2";
    a["a"] = "1";
    a["B"] = "0";
    Params b;
    b["stale"] = "x";
    b = a;  // the target is cleared first
    std::string keys;
    for (const auto& kv : b) keys += kv.first + "=" + kv.second + ";";
    EXPECT_EQ(keys, "B=0;a=1;b=2;");
    Params c(std::move(b));
    EXPECT_EQ(c.size(), 3u);
    Params d;
    swap(c, d);
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(d.find("a"), "1");
}

// ---- children's shares ----

TEST(ParamsSubParams, TakesOnlyKeysWhoseFirstDotFollowsTheChildName) {
    Params p;
    p["cpu.x"] = "1";
    p["cpu.a.b"] = "2";
    p["cpu."] = "3";
    p["cpu0.x"] = "no";
    p["cpux"] = "no";
    p["cpu"] = "no";
    p[".cpu.x"] = "no";
    p["cpu-.y"] = "no";
    p["own"] = "no";
    const Params s = p.getSubParams("cpu");
    std::string got;
    for (const auto& kv : s) got += "[" + kv.first + "]=" + kv.second + ";";
    EXPECT_EQ(got, "[]=3;[a.b]=2;[x]=1;");
    EXPECT_EQ(p.size(), 9u);

    // a child name holding a dot never matches; neither does the empty name
    p["a.b.c"] = "1";
    EXPECT_TRUE(p.getSubParams("a.b").empty());
    EXPECT_TRUE(p.getSubParams("").empty());
    EXPECT_EQ(p.getSubParams("a").find("b.c"), "1");
}

TEST(ParamsSubParams, SetSubParamsAndMergeOverwrite) {
    Params child;
    child["size"] = "4096";
    child["mem.bank"] = "2";
    Params p;
    p["ram.size"] = "1";
    p.setSubParams("ram", child);
    EXPECT_EQ(p.find("ram.size"), "4096");
    EXPECT_EQ(p.find("ram.mem.bank"), "2");
    Params over;
    over["ram.size"] = "8";
    over["new"] = "n";
    p.merge(over);
    EXPECT_EQ(p.find("ram.size"), "8");
    EXPECT_EQ(p.find("new"), "n");
    EXPECT_EQ(p.size(), 3u);
}

TEST(ParamsAssignment, SetFromAssignment) {
    Params p;
    EXPECT_TRUE(p.setFromAssignment(" a = b=c "));
    EXPECT_EQ(p.find("a"), "b=c");
    EXPECT_TRUE(p.setFromAssignment("\tk\n=\tv\n"));
    EXPECT_EQ(p.find("k"), "v");
    for (const char* bad : {"=x", "a=", "abc", " = ", ""}) {
        EXPECT_FALSE(p.setFromAssignment(bad)) << bad;
    }
    EXPECT_EQ(p.size(), 2u);
}

} // namespace
