// Instance selection by pattern lists and the core test behind "cores".
#include "nerio/instance/nerio_instance_filter.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

InstanceInfo instance(uint64_t id, const std::string& name, const NerioValue& executesSoftware = NerioValue())
{
    InstanceInfo info;
    info.instId = id;
    info.instName = name;
    if (executesSoftware.getType() != NerioValueType::Null)
        info.properties["executesSoftware"] = executesSoftware;
    return info;
}

NerioValue u64(uint64_t value)
{
    NerioValue v;
    v.setU64(value);
    return v;
}

// A registry list: globals, two cores and plain components.
std::vector<InstanceInfo> platform()
{
    return {
        instance(0, "framework.GlobalInstance"),
        instance(1, "framework.SimulationTime"),
        instance(3, "component.board.uart0", u64(0)),
        instance(16, "component.board.cpu0", u64(1)),
        instance(17, "component.board.cpu1", NerioValue("true")),
        instance(18, "tool.debugger", u64(1)),
    };
}

std::vector<uint64_t> ids(const std::vector<InstanceInfo>& list)
{
    std::vector<uint64_t> answer;
    for (const InstanceInfo& info : list)
        answer.push_back(info.instId);
    return answer;
}

TEST(InstancePatterns, SelectEachInstanceOnceByTheFirstPieceThatMatches)
{
    const struct {
        const char* pattern;
        std::vector<uint64_t> ids;
    } cases[] = {
        {"cores,all", {16, 17, 0, 1, 3, 18}},
        {"core,core", {16}},
        {"core,cores", {16, 17}},
        {" 3 ", {3}},
        {"0x10", {16}},
        {"020", {16}},
        {"+3", {3}},
        // A minus sign negates modulo 2^64, as the standard conversion does.
        {"-1", {}},
        {"components", {3, 16, 17}},
        {"component.board.cpu*,\t*uart*", {16, 17, 3}},
        {"framework.Global?nstance", {0}},
        {"ALL", {}},
        {"", {}},
        {",", {}},
        {"17,16,17", {17, 16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(filterInstancesByPattern(platform(), c.pattern)), c.ids) << '"' << c.pattern << '"';
    EXPECT_TRUE(filterInstancesByPattern({instance(3, "component.board.uart0")}, "core").empty());
    InstanceInfo huge = instance(0xFFFFFFFFFFFFFFFFull, "x");
    EXPECT_EQ(ids(filterInstancesByPattern({huge}, "-1")), (std::vector<uint64_t>{0xFFFFFFFFFFFFFFFFull}));
}

TEST(InstancePatterns, ExecutesSoftwareConvertsByValueKind)
{
    NerioValue positiveZero, negativeZero, half, emptyWords, words, emptyArray, yes, garbage, flag;
    positiveZero.setDouble(0.0);
    negativeZero.setDouble(-0.0);
    half.setDouble(0.5);
    emptyWords.setU64Array(std::vector<uint64_t>());
    words.setU64Array(std::vector<uint64_t>{0});
    yes.setString("yes");
    garbage.setString("maybe");
    flag.setBool(true);
    const struct {
        std::string name;
        NerioValue value;
        bool expected;
    } cases[] = {
        {"component.cpu", NerioValue(), false},
        {"component.cpu", u64(2), true},
        {"component.cpu", u64(0), false},
        {"component.cpu", positiveZero, false},
        {"component.cpu", negativeZero, false},
        {"component.cpu", half, true},
        {"component.cpu", emptyWords, false},
        {"component.cpu", words, true},
        {"component.cpu", yes, true},
        {"component.cpu", garbage, false},
        {"component.cpu", flag, true},
        {"tool.cpu", u64(1), false},
    };
    for (const auto& c : cases) {
        InstanceInfo info = instance(5, c.name);
        if (c.value.getType() != NerioValueType::Null)
            info.properties["executesSoftware"] = c.value;
        EXPECT_EQ(info.executesSoftware(), c.expected) << c.name << " " << c.value.toString();
    }
}

TEST(InstancePatterns, OneCoreFlagServesAllPieces)
{
    bool coreTaken = false;
    const InstanceInfo cpu = instance(16, "component.cpu", u64(1));
    EXPECT_TRUE(cpu.matchesPattern("core", coreTaken));
    EXPECT_TRUE(coreTaken);
    EXPECT_FALSE(cpu.matchesPattern("core", coreTaken));
    EXPECT_TRUE(cpu.matchesPattern("cores", coreTaken));
}

} // namespace
} // namespace r0main
} // namespace nerio
