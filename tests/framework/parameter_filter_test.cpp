#include "framework/parameter_filter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/framework/parameter_records.h"

namespace {

using testrecords::param;

class TableFilter : public ParameterFilter {
public:
    ~TableFilter() override = default;
    void set(const std::string& key, const eslapi::TUVOParameterInfo_t& info) { table_[key] = info; }
};

std::string nameOf(const eslapi::TUVOParameterInfo_t& p) {
    return std::string(p.name, strnlen(p.name, sizeof p.name));
}

TEST(ParameterFilter, HidesReplacesAndPassesDescriptions) {
    TableFilter f;
    f.set("hidden30", param(0x5000000e, "ignored", eslapi::TUVO_PARAM_INT, 0, INT64_MIN, INT64_MAX));
    f.set("hidden31", param(0x9000000f, "ignored", eslapi::TUVO_PARAM_BOOL));
    f.set("size", param(0x1000000e, "other", eslapi::TUVO_PARAM_INT, 64, 1, 128, "", "new text"));
    const eslapi::TUVOParameterInfo_t child[] = {
        param(1, "hidden30", eslapi::TUVO_PARAM_INT),
        param(2, "size", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "dflt", "old text"),
        param(3, "plain", eslapi::TUVO_PARAM_BOOL, 1, 0, 1),
        param(4, "hidden31", eslapi::TUVO_PARAM_BOOL),
    };
    std::vector<eslapi::TUVOParameterInfo_t> out(1, param(99, "already", 1));
    f.filterParameterInfos(child, 4, "", out);
    ASSERT_EQ(out.size(), 3u);  // appended, never cleared
    EXPECT_EQ(nameOf(out[0]), "already");
    // replaced: the child's id and name, everything else from the override
    EXPECT_EQ(out[1].id, 2u);
    EXPECT_EQ(nameOf(out[1]), "size");
    EXPECT_EQ(out[1].dataType, eslapi::TUVO_PARAM_INT);
    EXPECT_EQ(out[1].defaultValue, 64);
    EXPECT_EQ(out[1].minValue, 1);
    EXPECT_EQ(out[1].maxValue, 128);
    EXPECT_STREQ(out[1].description, "new text");
    EXPECT_EQ(0, std::memcmp(&out[2], &child[2], sizeof child[2]));
    EXPECT_EQ(nameOf(child[1]), "size");  // the input is not changed
    EXPECT_STREQ(child[1].description, "old text");
}

TEST(ParameterFilter, PrefixSelectsTheDescendantsKeys) {
    TableFilter f;
    f.set("mem.size", param(0x40000000, "x", eslapi::TUVO_PARAM_INT));
    const eslapi::TUVOParameterInfo_t child[] = {param(1, "size", eslapi::TUVO_PARAM_INT)};
    std::vector<eslapi::TUVOParameterInfo_t> own, below;
    f.filterParameterInfos(child, 1, "", own);
    f.filterParameterInfos(child, 1, "mem", below);
    EXPECT_EQ(own.size(), 1u);
    EXPECT_TRUE(below.empty());
}

TEST(ParameterFilter, NameFillingTheWholeFieldIsCopiedWhole) {
    const std::string longName(1024, 'n');
    TableFilter f;
    f.set(longName, param(7, "short", eslapi::TUVO_PARAM_INT));
    const eslapi::TUVOParameterInfo_t child[] = {param(1, longName, eslapi::TUVO_PARAM_INT)};
    std::vector<eslapi::TUVOParameterInfo_t> out;
    f.filterParameterInfos(child, 1, "", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(nameOf(out[0]), longName);
    EXPECT_EQ(out[0].id, 1u);
}

TEST(ParameterFilter, ClampParameterValue) {
    TableFilter f;
    f.set("n", param(0x40000005, "n", eslapi::TUVO_PARAM_INT, 0, 1, 8));
    f.set("free", param(6, "free", eslapi::TUVO_PARAM_INT, 0, 0, -1));
    struct Case { uint32_t id; uint32_t type; int64_t in; int64_t out; };
    const Case cases[] = {
        {5, eslapi::TUVO_PARAM_INT, 0, 1},   // the hidden flags are not part of the id
        {5, eslapi::TUVO_PARAM_INT, 9, 8},
        {5, eslapi::TUVO_PARAM_INT, 4, 4},
        {5, eslapi::TUVO_PARAM_BOOL, 9, 9},  // only integer records are clamped
        {6, eslapi::TUVO_PARAM_INT, -100, -100},  // no range
        {7, eslapi::TUVO_PARAM_INT, 100, 100},    // no override
    };
    for (const Case& c : cases) {
        eslapi::TUVOParameterValue_t v{};
        v.id = c.id;
        v.dataType = c.type;
        v.integerValue = c.in;
        f.clampParameterValue(v);
        EXPECT_EQ(v.integerValue, c.out) << c.id << " " << c.in;
    }
}

TEST(ParameterFilter, ClampParameterAndApplyFixedValueOnAMap) {
    TableFilter f;
    f.set("banks", param(1, "banks", eslapi::TUVO_PARAM_INT, 2, 1, 8));
    f.set("label", param(2, "label", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "fixed"));
    f.set("enable", param(3, "enable", eslapi::TUVO_PARAM_BOOL, 1, 0, 1));
    f.set("big", param(4, "big", eslapi::TUVO_PARAM_INT, -7, 0, -1));
    ke::Params p;
    p["banks"] = "0x20";
    p["label"] = "user";
    p["free"] = "12";

    f.clampParameter(p["banks"], "banks");
    EXPECT_EQ(p.find("banks"), "8");
    f.clampParameter(p["absent"], "banks");  // absent reads as 0, then clamped
    EXPECT_EQ(p.find("absent"), "1");
    f.clampParameter(p["label"], "label");  // not an integer override
    EXPECT_EQ(p.find("label"), "user");
    f.clampParameter(p["free"], "free");  // no override
    EXPECT_EQ(p.find("free"), "12");

    f.applyFixedValue(p["label"], "label");  // replaces what the user gave
    EXPECT_EQ(p.find("label"), "fixed");
    f.applyFixedValue(p["enable"], "enable");
    EXPECT_EQ(p.find("enable"), "1");
    f.applyFixedValue(p["big"], "big");
    EXPECT_EQ(p.find("big"), "-7");
    f.applyFixedValue(p["nothing"], "nothing");
    EXPECT_EQ(p.size(), 6u);  // no entry written for a key without override
}

} // namespace
