// Target information written in code: the lazy description, the records it
// hands out and the parameter listing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/debug/basic_target_info.h"
#include "framework/debug/product_version.h"

namespace {

// Counts its descriptions; the test fills in what describe does.
class Described : public BasicTargetInfo {
public:
    void describe() override
    {
        ++describeCount;
        if (body)
            body(*this);
    }
    int describeCount = 0;
    void (*body)(BasicTargetInfo&) = nullptr;
};

TEST(BasicTargetInfo, DescribesOnceAndKeepsItsRecords)
{
    Described t;
    t.body = [](BasicTargetInfo& b) {
        b.initPeripheral("ClockDivider", "Divides clocks", nullptr);
        b.addIntParameter("mul", 0, -1, 1, false, "Multiplier");
        b.addBoolParameter("enabled", true, true, "On");
    };
    const ke::InstanceInfo* first = t.getTargetInfo();
    const ke::InstanceInfo* second = t.getTargetInfo();
    EXPECT_EQ(1, t.describeCount);
    ASSERT_EQ(first, second);
    EXPECT_EQ(t.getTargetInfoBlock(), first->targetInfo);
    EXPECT_EQ(t.getParameterInfos(), first->parameters);
    EXPECT_EQ(2u, first->parameterCount);
    EXPECT_EQ("", first->instancePath);

    const eslapi::TUVOTargetInfo_t& info = *first->targetInfo;
    EXPECT_STREQ("ClockDivider", info.name);
    EXPECT_STREQ("", info.instanceName);
    EXPECT_STREQ(ke::productVersionText(), info.version);
    EXPECT_STREQ("Peripheral", info.classification);
    EXPECT_EQ(2, info.parameterCount);
    EXPECT_EQ(0u, info.executesSoftware);

    const eslapi::TUVOParameterInfo_t* p = first->parameters;
    EXPECT_STREQ("mul", p[0].name);
    EXPECT_EQ(eslapi::TUVO_PARAM_INT, p[0].dataType);
    EXPECT_STREQ("enabled", p[1].name);
    EXPECT_EQ(1u, p[1].id);
    EXPECT_EQ(1, p[1].maxValue);
    EXPECT_EQ(1, p[1].defaultValue);
    EXPECT_EQ(1u, p[1].runTimeFlag);
    EXPECT_STREQ("", p[2].name); // the closing empty record
}

TEST(BasicTargetInfo, CoreInstancesGetNewRecordsOverTheSharedArray)
{
    Described t;
    t.body = [](BasicTargetInfo& b) {
        b.initCore("Core", "A core", "cluster");
        b.addStringParameter("name", "x", false, "");
    };
    const ke::InstanceInfo* core = t.getCoreInstanceInfo(12);
    EXPECT_EQ("cpu12", core->instancePath);
    EXPECT_STREQ("cpu12", core->targetInfo->instanceName);
    EXPECT_STREQ("Core", core->targetInfo->classification);
    EXPECT_EQ(1u, core->targetInfo->executesSoftware);
    EXPECT_EQ(t.getParameterInfos(), core->parameters);
    EXPECT_NE(core, t.getCoreInstanceInfo(12));
    EXPECT_EQ("cluster", t.getTargetInfo()->instancePath);
}

TEST(BasicTargetInfo, PrefixedNamesAreCutToTheField)
{
    Described t;
    t.body = [](BasicTargetInfo& b) {
        b.initCluster("Cluster", "", "");
        b.addIntParameter("mul", 0, 10, 1, false, "");
        b.addIntParameter("div", 0, 10, 1, false, "");
    };
    eslapi::TUVOParameterInfo_t* prefixed = t.getPrefixedParameterInfos("cluster0.");
    EXPECT_STREQ("cluster0.mul", prefixed[0].name);
    EXPECT_STREQ("cluster0.div", prefixed[1].name);
    EXPECT_EQ(1u, prefixed[1].id);
    std::free(prefixed);

    const std::string longPrefix(1020, 'p');
    prefixed = t.getPrefixedParameterInfos(longPrefix.c_str());
    EXPECT_EQ(longPrefix + "mul", std::string(prefixed[0].name));
    EXPECT_EQ(0, prefixed[0].name[1023]);
    EXPECT_EQ(std::string(1023, 'p').substr(0, 1020) + "div", std::string(prefixed[1].name));
    std::free(prefixed);

    const std::string longerPrefix(1022, 'q');
    prefixed = t.getPrefixedParameterInfos(longerPrefix.c_str());
    EXPECT_EQ(longerPrefix + "m", std::string(prefixed[0].name));
    std::free(prefixed);
    EXPECT_STREQ("mul", t.getParameterInfos()[0].name);
}

TEST(BasicTargetInfo, ParameterArraysFormatTheirIndex)
{
    Described t;
    t.body = [](BasicTargetInfo& b) {
        b.initPeripheral("Regs", "", nullptr);
        b.addIntParameterArray(3, "reg%d", 0, 255, 7, false, "Register %d");
        b.addBoolParameterArray(0, "none%d", false, false, "");
    };
    ASSERT_EQ(3u, t.getParameterCount());
    const eslapi::TUVOParameterInfo_t* p = t.getParameterInfos();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ("reg" + std::to_string(i), std::string(p[i].name));
        EXPECT_EQ("Register " + std::to_string(i), std::string(p[i].description));
        EXPECT_EQ(i, p[i].id);
        EXPECT_EQ(7, p[i].defaultValue);
    }
}

TEST(BasicTargetInfo, TypeWithoutParametersHasOneEmptyRecord)
{
    Described t;
    t.body = [](BasicTargetInfo& b) { b.initPeripheral("Empty", "", nullptr); };
    EXPECT_EQ(0, t.getTargetInfoBlock()->parameterCount);
    eslapi::TUVOParameterInfo_t empty;
    EXPECT_EQ(0, std::memcmp(&empty, t.getParameterInfos(), sizeof empty));
}

TEST(BasicTargetInfo, ListingOfEveryType)
{
    Described t;
    t.body = [](BasicTargetInfo& b) {
        b.addIntParameter("count", 1, 4, 4, false, "How \"many\"");
        b.addBoolParameter("fast-mode", false, true, "Go");
        b.addStringParameter("label", "a\\b", false, "Text");
    };
    EXPECT_EQ("", t.getParameterListing()); // not described yet: the list stands empty
    t.getParameterCount();
    EXPECT_EQ("PARAMETER {\n"
              "        name( \"count\" ),\n"
              "        description( \"How \\\"many\\\"\" ),\n"
              "        type( uint64_t ),\n"
              "        default( 0x0000000000000004 ),    min( 0x0000000000000001),    max( 0x0000000000000004)\n"
              "        } count;\n"
              "PARAMETER {\n"
              "        name( \"fast-mode\" ),\n"
              "        description( \"Go\" ),\n"
              "        type( bool ),\n"
              "        default( false )\n"
              "        } fast_mode;\n"
              "PARAMETER {\n"
              "        name( \"label\" ),\n"
              "        description( \"Text\" ),\n"
              "        type( string ),\n"
              "        default( \"a\\\\b\" )\n"
              "        } label;\n",
              t.getParameterListing());
}

TEST(BasicTargetInfoDeath, FatalEndsTheProcess)
{
    EXPECT_EXIT(basicTargetInfoFatal("broken"), testing::ExitedWithCode(1),
                "FATAL ERROR: ZOLVAR - BasicTargetInfo \"broken\"");
}

} // namespace
