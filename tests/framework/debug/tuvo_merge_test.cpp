// Sub-interfaces merged into a debug object's view, and address
// translation through memory blocks and merged spaces.
#include "framework/debug/tuvo_base.h"

#include "debug_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using debugtest::Adaptor;

// A core: group "Core" with three registers, a RAM space "ram".
class Core : public Adaptor {
public:
    explicit Core(const char* name) : Adaptor(nullptr, name)
    {
        addRegisters({"R0", "R1", "R2"});
        const uint32_t counts[32] = {1};
        AddMemorySpace("ram", "RAM", 1, 8, 0xFF, 0, 0, 0, 0, 0);
        ramBlock = AddMemoryBlock(1, "ram", "RAM", 0, 0x10, 0x10, 0, 2, counts, 9, 0, 0);
    }

    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override
    {
        return failFeatures ? eslapi::TUVO_STATUS_GENERAL_ERROR : Adaptor::TUVOXfaceGetFeatures(features);
    }
    eslapi::TUVOReturn_t TUVORegRead(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actual,
                                     uint8_t side) override
    {
        std::string call = "read";
        for (uint32_t i = 0; i < count; ++i)
            call += " " + std::to_string(values[i].regNumber);
        calls.push_back(call);
        if (failAfter >= 0 && static_cast<uint32_t>(failAfter) < count) {
            *actual = static_cast<uint32_t>(failAfter);
            return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
        }
        return Adaptor::TUVORegRead(count, values, actual, side);
    }

    ke::TUVOMemoryBlock* ramBlock = nullptr;
    bool failFeatures = false;
    int failAfter = -1;
    std::vector<std::string> calls;
};

class Parent : public Adaptor {
public:
    Parent() : Adaptor(nullptr, "top") {}
    std::vector<uint32_t> runLengths() const
    {
        std::vector<uint32_t> runs;
        for (const Link& link : registerLinks)
            if (link.childInterface != nullptr)
                runs.push_back(link.runLength);
        return runs;
    }
};

std::vector<std::string> groupNames(ke::TUVOBase& debug)
{
    eslapi::TUVORegisterGroup_t groups[8];
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVORegGetGroups(0, 8, &count, groups), 0u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(std::to_string(groups[i].groupId) + ":" + groups[i].name);
    return names;
}

std::vector<std::string> spaceNames(ke::TUVOBase& debug)
{
    eslapi::TUVOMemorySpaceInfo_t spaces[8];
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVOMemGetSpaces(0, 8, &count, spaces), 0u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(std::to_string(spaces[i].memSpaceId) + ":" + spaces[i].name);
    return names;
}

TEST(SubInterfaces, OneCoreKeepsItsGroupNames)
{
    Parent top;
    top.addRegisters({"CTRL"});
    Core cpu0("top.cpu0");
    top.addSubInterface(&cpu0, "cpu0");
    top.addSubInterface(nullptr, "none");
    top.markRegisterMapStale();
    EXPECT_EQ(groupNames(top), (std::vector<std::string>{"0:Core", "1:Core"}));
    EXPECT_EQ(spaceNames(top), (std::vector<std::string>{"0:cpu0.ram"}));

    // The merged group's registers follow the own one, in runs of 3, 2, 1.
    eslapi::TUVORegisterInfo_t infos[4];
    uint32_t count = 0;
    ASSERT_EQ(top.TUVORegGetMap(1, 0, 4, &count, infos), 0u);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(infos[0].regNumber, 1u);
    EXPECT_EQ(infos[2].regNumber, 3u);
    EXPECT_STREQ(infos[1].name, "R1");
    EXPECT_EQ(top.runLengths(), (std::vector<uint32_t>{3, 2, 1}));

    // One call for the run, the numbers given back as they were.
    cpu0.values[0x11] = 0x55;
    eslapi::TUVORegisterValue_t values[3];
    std::memset(values, 0, sizeof values);
    for (uint32_t i = 0; i < 3; ++i)
        values[i].regNumber = i == 0 ? 0 : i + 1;
    ASSERT_EQ(top.TUVORegRead(3, values, &count, 0), 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(cpu0.calls, (std::vector<std::string>{"read 1 2"}));
    EXPECT_EQ(values[1].regNumber, 2u);
    EXPECT_EQ(values[1].bytes[0], 0x55);

    // A failing sub-interface's answer is the answer.
    cpu0.failAfter = 1;
    values[0].regNumber = 1;
    values[1].regNumber = 2;
    values[2].regNumber = 3;
    EXPECT_EQ(top.TUVORegRead(3, values, &count, 0), 5u);
    EXPECT_EQ(count, 1u);
}

TEST(SubInterfaces, TheCommonPrefixOfTheGroupsGoes)
{
    Parent top;
    Core cpu0("top.cl0.cpu0");
    Core cpu1("top.cl0.cpu1");
    Core broken("top.cl0.cpu2");
    broken.failFeatures = true;
    top.addSubInterface(&cpu1, "cl0.cpu1");
    top.addSubInterface(&cpu0, "cl0.cpu0");
    top.addSubInterface(&broken, "cl0.cpu2");
    top.markRegisterMapStale();
    EXPECT_EQ(groupNames(top), (std::vector<std::string>{"0:cpu0.Core", "1:cpu1.Core"}));
    EXPECT_EQ(spaceNames(top), (std::vector<std::string>{"0:cl0.cpu0.ram", "1:cl0.cpu1.ram"}));
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(top.TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_EQ(features.registerGroupCount, 2u);
    EXPECT_EQ(features.memorySpaceCount, 2u);

    // Blocks and memory of a merged space come from its owner.
    eslapi::TUVOMemoryBlockInfo_t blocks[2];
    uint32_t count = 0;
    ASSERT_EQ(top.TUVOMemGetBlocks(1, 0, 2, &count, blocks), 0u);
    EXPECT_EQ(count, 1u);
}

uint32_t translate(void*, uint64_t address, uint32_t, uint64_t* translated, bool, const uint64_t* values)
{
    *translated = address + 0x1000 + values[1];
    return address == 0x1F ? 1 : 0;
}

TEST(AddressTranslation, ThroughTheBlockHookOrTheOwningSubInterface)
{
    Core cpu0("top.cpu0");
    auto ask = [](ke::TUVOBase& debug, uint32_t space, uint64_t address) {
        eslapi::TUVOCompleteAddress_t a = {};
        a.memorySpace = space;
        a.address = address;
        const eslapi::TUVOCompleteAddress_t r = debug.TUVOTranslateAddress(a);
        return std::to_string(r.memorySpace) + "@" + std::to_string(r.address);
    };
    const std::string none = "4294967295@18446744073709551615";
    EXPECT_EQ(ask(cpu0, 0, 0x10), none); // no hook bound
    EXPECT_EQ(cpu0.TUVOGetDisassembler(), nullptr);

    Parent top;
    top.addSubInterface(&cpu0, "cpu0");
    top.markRegisterMapStale();
    const uint32_t counts[32] = {1};
    top.AddMemorySpace("io", "IO", 4, 8, 0xFF, 0, 0, 0, 0, 0);
    top.AddMemoryBlock(4, "io", "IO", 0, 0x10, 0x10, 0, 2, counts, 2, 0, 0)->translateAddress = {nullptr, &translate};
    EXPECT_EQ(ask(top, 1, 0x10), none); // a merged space before the merge
    EXPECT_EQ(ask(top, 0, 0x10), "0@" + std::to_string(0x1012));
    EXPECT_EQ(ask(top, 0, 0x20), none); // just past the block
    EXPECT_EQ(ask(top, 0, 0x1F), "4294967295@" + std::to_string(0x1021)); // refused, the address stays
    EXPECT_EQ(spaceNames(top).size(), 2u); // merges
    EXPECT_EQ(ask(top, 1, 0x10), none);    // the core's block has no hook
    cpu0.ramBlock->translateAddress = {nullptr, &translate};
    EXPECT_EQ(ask(top, 1, 0x11), "0@" + std::to_string(0x1011 + 9)); // the core's own answer, unchanged
    EXPECT_EQ(ask(top, 9, 0x10), none);
}

} // namespace
