#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/records/resource_write_result.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_error_json_parse_error.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_internal_error.h"

#include "tests/nerio/record_test_support.h"

#include <cstring>
#include <functional>

using namespace nerio::r0main;
using namespace nerio::r0main::record_test;

namespace {

ResourceInfo parameter()
{
    ResourceInfo r;
    r.name = "clk";
    r.cname = "clk";
    r.bitWidth = 64;
    r.hasParameterInfo = true;
    return r;
}

// What each record writes: members at their defaults are left out.
TEST(ResourceRecordsTest, WrittenWhen)
{
    const struct {
        const char* what;
        std::function<std::string()> write;
        const char* text;
    } cases[] = {
        {"a default resource carries rscId, even all ones", [] { return written(ResourceInfo()); },
         "{\"rscId\":18446744073709551615,\"name\":\"\",\"cname\":\"\",\"bitWidth\":0}"},
        {"a parameter without rscId leaves it out", [] { return written(parameter()); },
         "{\"name\":\"clk\",\"cname\":\"clk\",\"bitWidth\":64,\"parameterInfo\":{}}"},
        {"a parameter with an rscId keeps it",
         [] {
             ResourceInfo r = parameter();
             r.rscId = 4;
             return written(r);
         },
         "{\"rscId\":4,\"name\":\"clk\",\"cname\":\"clk\",\"bitWidth\":64,\"parameterInfo\":{}}"},
        {"every member of a resource",
         [] {
             ResourceInfo r;
             r.rscId = 1;
             r.name = "R0";
             r.cname = "R0_c";
             r.description = "d";
             r.format = "hex";
             r.bitWidth = 32;
             r.type = "numericUnsigned";
             EnumElementInfo e;
             e.value.setU64(2);
             e.symbol = "TWO";
             r.enums.push_back(e);
             r.rwMode = "rw";
             r.subRscId = 7;
             r.tags["isInstructionCounter"].setBool(true);
             r.parentRscId = 0;
             r.hasRegisterInfo = true;
             r.registerInfo.hasCanonicalRn = true;
             r.registerInfo.canonicalRn = 0;
             // Not part of the object form.
             r.isHidden = true;
             r.fullName = "a.R0";
             r.groupName = "Core";
             return written(r);
         },
         "{\"rscId\":1,\"name\":\"R0\",\"cname\":\"R0_c\",\"description\":\"d\",\"format\":\"hex\",\"bitWidth\":32,"
         "\"type\":\"numericUnsigned\",\"enums\":[{\"value\":2,\"symbol\":\"TWO\"}],\"rwMode\":\"rw\",\"subRscId\":7,"
         "\"tags\":{\"isInstructionCounter\":true},\"parentRscId\":0,\"registerInfo\":{\"canonicalRn\":0}}"},
        {"a default register is the empty object", [] { return written(RegisterInfo()); }, "{}"},
        {"every member of a register",
         [] {
             RegisterInfo r;
             r.canonicalRn = 3;
             r.hasCanonicalRn = true;
             r.lsbOffset = 8;
             r.writeMask = {0xFF};
             r.resetData = {1};
             r.resetString = "one";
             r.hasAddressOffset = true;
             return written(r);
         },
         "{\"canonicalRn\":3,\"lsbOffset\":8,\"writeMask\":[255],\"resetData\":[1],\"resetString\":\"one\","
         "\"addressOffset\":0}"},
        {"flags of a parameter only when true",
         [] {
             ParameterInfo p;
             p.defaultData = {5};
             p.defaultString = "5";
             p.min = {0};
             p.max = {9};
             p.topology = true;
             return written(p);
         },
         "{\"defaultData\":[5],\"defaultString\":\"5\",\"min\":[0],\"max\":[9],\"topology\":true}"},
        {"an enum element always has its value", [] { return written(EnumElementInfo()); }, "{\"value\":null}"},
        {"a group always lists its resources",
         [] {
             ResourceGroupInfo g;
             g.name = "G";
             g.cname = "G";
             return written(g);
         },
         "{\"name\":\"G\",\"cname\":\"G\",\"resourceList\":[]}"},
        {"a read result always has data",
         [] {
             ResourceReadResult r;
             r.strings = {"s"};
             r.error = {1};
             return written(r);
         },
         "{\"data\":[],\"strings\":[\"s\"],\"error\":[1]}"},
        {"a successful write is the empty object", [] { return written(ResourceWriteResult()); }, "{}"},
        {"arrays are written element by element",
         [] {
             std::vector<ResourceGroupInfo> groups(2);
             return written(groups);
         },
         "[{\"name\":\"\",\"cname\":\"\",\"resourceList\":[]},{\"name\":\"\",\"cname\":\"\",\"resourceList\":[]}]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.write(), c.text) << c.what;
}

TEST(ResourceRecordsTest, GroupWordsAsOnTheWire)
{
    ResourceGroupInfo group;
    group.name = "Simulation";
    group.cname = "Simulation";
    group.resourceList = {5};
    NerioU64JsonWriter writer;
    writer.writeResourceGroupInfo(group);
    const std::vector<uint64_t> words(writer.data(), writer.data() + writer.size());
    std::vector<uint64_t> expected = {0xb00000000000000cull, 3, 0x200000656d616e04ull};
    uint64_t text[2] = {0, 0};
    std::memcpy(reinterpret_cast<char*>(text) + 1, "Simulation", 10);
    text[0] |= 10;
    expected.insert(expected.end(), {text[0], text[1], 0x2000656d616e6305ull, text[0], text[1],
                                     0x6372756f7365720cull, 0x7473694c65ull, 0x8000000000000001ull, 5});
    EXPECT_EQ(words, expected);
}

// What an absent member reads as.
TEST(ResourceRecordsTest, ReadDefaults)
{
    const ResourceInfo minimal = readFrom<ResourceInfo>("{name:'r',cname:'r_c',bitWidth:8}");
    EXPECT_EQ(minimal.rscId, kNone);
    EXPECT_EQ(minimal.subRscId, kNone);
    EXPECT_EQ(minimal.parentRscId, kNone);
    EXPECT_FALSE(minimal.hasParameterInfo);
    EXPECT_FALSE(minimal.hasRegisterInfo);
    EXPECT_TRUE(minimal.description.empty() && minimal.format.empty() && minimal.type.empty());
    EXPECT_TRUE(minimal.enums.empty() && minimal.tags.empty() && minimal.rwMode.empty());

    // Read again into the same record: no stale serialised field survives,
    // the in-process fields stay as they were.
    ResourceInfo full = readFrom<ResourceInfo>(
        "{rscId:3,name:'a',cname:'a',description:'d',bitWidth:1,type:'t',enums:[{value:1}],subRscId:2,"
        "tags:{k:1},parentRscId:0,parameterInfo:{initOnly:true},registerInfo:{lsbOffset:1}}");
    full.groupName = "Core";
    EXPECT_TRUE(full.hasParameterInfo && full.parameterInfo.initOnly);
    const ResourceInfo again = readInto(full, "{name:'b',cname:'b',bitWidth:2}");
    EXPECT_EQ(again.rscId, kNone);
    EXPECT_TRUE(again.enums.empty() && again.tags.empty() && again.description.empty());
    EXPECT_FALSE(again.hasParameterInfo);
    EXPECT_FALSE(again.parameterInfo.initOnly);
    EXPECT_EQ(again.registerInfo.lsbOffset, kNone);
    EXPECT_EQ(again.groupName, "Core");

    // Member order and unknown members do not matter.
    EXPECT_EQ(written(readFrom<ResourceInfo>("{extra:[1,{}],bitWidth:8,cname:'r_c',x:1,name:'r'}")),
              written(minimal));

    const RegisterInfo reg = readFrom<RegisterInfo>("{}");
    EXPECT_EQ(reg.lsbOffset, kNone);
    EXPECT_FALSE(reg.hasCanonicalRn);
    EXPECT_EQ(rewritten(reg), "{}");
    EXPECT_FALSE(readFrom<ParameterInfo>("{initOnly:false}").initOnly);
    EXPECT_TRUE(readFrom<ParameterInfo>("{initOnly:1}").initOnly);
}

TEST(ResourceRecordsTest, ReadFailures)
{
    expectFailure(failureOf<ResourceGroupInfo>("{name:'g',cname:'g'}"), "NerioErrorUnknownMember",
                  "Unknown object member.", "{name:\"resourceList\"}");
    expectFailure(failureOf<ResourceInfo>("{name:'r',cname:'r',bitWidth:'8'}"), "NerioErrorTypeMismatch",
                  "Cannot convert non-numeric type to Number.", "{name:\"bitWidth\"}");
    expectFailure(failureOf<ResourceInfo>("{name:'r',cname:'r',bitWidth:8,enums:5}"), "NerioErrorTypeMismatch",
                  "Expected array.", "{name:\"enums\"}");
    expectFailure(failureOf<ResourceInfo>("[1]"), "NerioErrorTypeMismatch", "Expected object.", "");
    expectFailure(failureOf<ResourceReadResult>("{data:[1],strings:[1,'x']}"), "NerioErrorTypeMismatch",
                  "Value is not a string.", "{name:\"strings\"}");
    // A nested record's mismatch names the outer member.
    expectFailure(failureOf<ResourceInfo>("{name:'r',cname:'r',bitWidth:8,registerInfo:{lsbOffset:'x'}}"),
                  "NerioErrorTypeMismatch", "Cannot convert non-numeric type to Number.", "{name:\"registerInfo\"}");
}

TEST(ResourceRecordsTest, ArraysAreResizedToTheirElements)
{
    std::vector<ResourceInfo> list(5);
    list = readInto(list, "[{name:'a',cname:'a',bitWidth:1},{name:'b',cname:'b',bitWidth:2},"
                          "{name:'c',cname:'c',bitWidth:3}]");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].name, "c");
    EXPECT_EQ(readInto(list, "[]").size(), 0u);
}

TEST(ResourceRecordsTest, TagTest)
{
    ResourceInfo r;
    r.tags["isInstructionCounter"].setBool(true);
    EXPECT_TRUE(r.isTagTrue("isInstructionCounter"));
    EXPECT_TRUE(r.isTagTrue("is*Counter"));
    EXPECT_TRUE(r.isTagTrue("isInstruction?ounter"));
    EXPECT_FALSE(r.isTagTrue("isInstruction"));
    EXPECT_FALSE(r.isTagTrue("other"));
    r.tags["isInstructionCounter"].setString("maybe");
    EXPECT_FALSE(r.isTagTrue("isInstructionCounter"));
    r.tags["isInstructionCounter"].setString("yes");
    EXPECT_TRUE(r.isTagTrue("is*"));
    // An exact key answers for itself, even when a pattern would say more.
    r.tags["a"].setBool(false);
    r.tags["ab"].setBool(true);
    EXPECT_FALSE(r.isTagTrue("a"));
    EXPECT_TRUE(r.isTagTrue("a*"));
}

ResourceInfo typed(const char* type, uint64_t bitWidth)
{
    ResourceInfo r;
    r.type = type;
    r.bitWidth = bitWidth;
    return r;
}

uint64_t bitsOf(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

TEST(ResourceRecordsTest, DataAsText)
{
    ResourceInfo withEnum = typed("numericUnsigned", 8);
    EnumElementInfo on;
    on.value.setU64(1);
    on.symbol = "ON";
    withEnum.enums.push_back(on);
    ResourceInfo idle = typed("numericUnsigned", 8);
    EnumElementInfo idleElement;
    idleElement.value.setU64(3);
    idleElement.symbol = "IDLE";
    idle.enums.push_back(idleElement);
    float quarter = 0.25f;
    uint32_t quarterBits;
    std::memcpy(&quarterBits, &quarter, sizeof(quarterBits));
    const struct {
        ResourceInfo resource;
        std::vector<uint64_t> data;
        const char* text;
    } cases[] = {
        {typed("numericUnsigned", 32), {}, "(no data)"},
        {typed("numericUnsigned", 32), {255}, "0xFF"},
        {withEnum, {1}, "0x1 (ON)"},
        {withEnum, {2}, "0x2"},
        {typed("numericSigned", 8), {0xFE}, "-0x2"},
        {typed("numericSigned", 8), {0x7F}, "0x7F"},
        {typed("numericSigned", 64), {0xFFFFFFFFFFFFFFFFull}, "-0x1"},
        {typed("numericFp", 64), {bitsOf(2.5)}, "2.5"},
        {typed("numericFp", 32), {quarterBits}, "0.25"},
        {typed("numericUnsigned", 128), {1, 0xAB}, "[0x1, 0xAB]"},
        {typed("numericUnsigned", 128), {1, 2}, "[0x1, 0x2]"},
        {typed("numericSigned", 12), {0xFFF}, "-0x1"},
        {typed("numericSigned", 12), {0x7FF}, "0x7FF"},
        // The plain value is cut to the width; the enum sees the whole word.
        {typed("numericUnsigned", 8), {0x1FF}, "0xFF"},
        {withEnum, {0x101}, "0x1"},
        {idle, {3}, "0x3 (IDLE)"},
        {typed("numericFp", 16), {0x3C00}, "0x3C00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.resource.valueToText(c.data), c.text);
}

TEST(ResourceRecordsTest, TextToData)
{
    const struct {
        ResourceInfo resource;
        const char* text;
        std::vector<uint64_t> data;
    } cases[] = {
        {typed("numericUnsigned", 8), "0x1FF", {0xFF}},
        {typed("numericSigned", 8), "-1", {0xFFFFFFFFFFFFFFFFull}},
        {typed("numericSigned", 8), "0x7F", {0x7F}},
        {typed("numericSigned", 64), "-2", {0xFFFFFFFFFFFFFFFEull}},
        {typed("numericFp", 64), "2.5", {bitsOf(2.5)}},
        {typed("numericFp", 32), "1", {0x3F800000}},
        {typed("numericUnsigned", 72), "[1, 0xFFFF]", {1, 0xFF}},
        {typed("numericUnsigned", 128), "[5]", {5, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint64_t> out = {9};
        c.resource.strToNumeric(c.text, out);
        out.erase(out.begin());
        EXPECT_EQ(out, c.data) << c.text;
    }
    std::vector<uint64_t> out;
    EXPECT_THROW(typed("string", 0).strToNumeric("1", out), NerioInternalError);
    EXPECT_THROW(typed("numericUnsigned", 8).strToNumeric("1 2", out), NerioErrorJsonParseError);
    EXPECT_THROW(typed("numericUnsigned", 8).strToNumeric("-1", out), NerioErrorTypeMismatch);
    // Wide values are word arrays, not numbers.
    EXPECT_THROW(typed("numericUnsigned", 128).strToNumeric("5", out), NerioErrorTypeMismatch);
    try {
        typed("numericFp", 16).strToNumeric("1.5", out);
        ADD_FAILURE() << "a 16-bit float was accepted";
    } catch (const NerioErrorException& error) {
        EXPECT_EQ(error.getErrorCode(), E_data_size_error);
        EXPECT_EQ(error.getMessage(), "floating point value with non 32/64-bit bitWidth not supported");
    }
    EXPECT_TRUE(out.empty());
}

} // namespace
