// The debug adaptor of a generated component: its target features, the
// bypass command "GetFeatures" in front of the base's commands, and the
// memory view of a memory component over the component's handlers.
#include "framework/debug/generated_component_tuvo.h"

#include "framework/component_with_ports.h"
#include "framework/debug/debug_adaptor_settings.h"
#include "framework/tuvo_memory_types.h"
#include "framework/tuvo_target_features.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A memory component: its size member and the two handlers the view binds.
class Memory : public ke::ComponentWithPorts {
public:
    explicit Memory(uint64_t bytes) : ke::ComponentWithPorts("mem0"), size(bytes) {}

    int32_t debugMemoryRead(uint32_t, uint32_t, uint64_t offset, uint32_t units, uint64_t* words, bool,
                            const ke::TUVOMemoryAccess*)
    {
        calls.push_back("read @" + std::to_string(offset) + " x" + std::to_string(units));
        for (uint32_t i = 0; i < units; ++i)
            words[i] = static_cast<uint8_t>(offset + i + 0x40);
        return 0;
    }
    int32_t debugMemoryWrite(uint32_t, uint32_t, uint64_t offset, uint32_t units, const uint64_t* words, bool,
                             const ke::TUVOMemoryAccess*)
    {
        calls.push_back("write @" + std::to_string(offset) + " = " + std::to_string(words[0]) + " x" +
                        std::to_string(units));
        return 0;
    }

    uint64_t size;
    std::vector<std::string> calls;
};

const ke::DebugMemoryView sizedView = {0, ke::memberAddress<&Memory::size>,
                                       &ke::memoryReadHandler<&Memory::debugMemoryRead>,
                                       &ke::memoryWriteHandler<&Memory::debugMemoryWrite>};
const ke::DebugMemoryView fixedView = {1, nullptr, &ke::memoryReadHandler<&Memory::debugMemoryRead>,
                                       &ke::memoryWriteHandler<&Memory::debugMemoryWrite>};
const ke::DebugAdaptorSettings sizedRow = {"RAMDevice", "unreleased", &sizedView};
const ke::DebugAdaptorSettings fixedRow = {"IntelStrataFlashJ3", "2.5", &fixedView};
const ke::DebugAdaptorSettings plainRow = {"Tavel_Uart", "2.5", nullptr};

TEST(GeneratedComponentTUVO, TheRowAndTheRegisterIdMakeTheTargetFeatures)
{
    Memory component(0x1000);
    ke::GeneratedComponentTUVO adaptor(&component, nullptr, plainRow, 9);
    EXPECT_EQ("mem0", adaptor.getInstanceName());
    EXPECT_EQ(&component, adaptor.getComponent());
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(0u, adaptor.TUVOXfaceGetFeatures(&features));
    EXPECT_STREQ("Tavel_Uart", features.targetName);
    EXPECT_STREQ("2.5", features.targetVersion);
    EXPECT_EQ(0xFFFFFFFFu, features.pcRegisterNumber);
    EXPECT_EQ(1, features.featureWordEPresent);
    EXPECT_EQ(9u, features.featureWordE);
    uint32_t count = 7;
    eslapi::TUVOMemorySpaceInfo_t space;
    EXPECT_EQ(0u, adaptor.TUVOMemGetSpaces(0, 1, &count, &space));
    EXPECT_EQ(0u, count) << "no memory without a view";

    ke::GeneratedComponentTUVO nameless(nullptr, nullptr, sizedRow, 0);
    EXPECT_EQ("", nameless.getInstanceName());
    EXPECT_EQ(0u, nameless.TUVOMemGetSpaces(0, 1, &count, &space));
    EXPECT_EQ(0u, count);
}

// ---- "GetFeatures" ----

class Features : public testing::Test {
protected:
    Features() : adaptor(&component, nullptr, plainRow, 0) {}

    eslapi::TUVOReturn_t bypass(const char* command, uint32_t length, uint32_t size)
    {
        std::memset(buffer, 'x', sizeof buffer);
        return adaptor.TUVOXfaceBypass(length, command, size, buffer);
    }

    Memory component{0};
    ke::GeneratedComponentTUVO adaptor;
    char buffer[32];
};

TEST_F(Features, TheKeywordAndWhatFollowsAnswerTheFeatureText)
{
    struct Row {
        const char* command;
        uint32_t length;
        uint32_t size;
        eslapi::TUVOReturn_t result;
        const char* answer; // null: the buffer stays untouched
    };
    const Row rows[] = {
        {"GetFeatures", 12, 32, 0, "::MAXVIEWGEN:"},
        {"GetFeatures:all", 16, 32, 0, "::MAXVIEWGEN:"},
        {"GetFeatures", 12, 5, 0, "::MA"},
        {"GetFeatures", 12, 14, 0, "::MAXVIEWGEN:"},
        {"GetFeatures", 12, 13, 0, "::MAXVIEWGEN"},
        // Not longer than the keyword: an unknown command of the base.
        {"GetFeatures", 11, 32, eslapi::TUVO_STATUS_UNKNOWN_COMMAND, nullptr},
        {"GetFeature", 11, 32, eslapi::TUVO_STATUS_UNKNOWN_COMMAND, nullptr},
        {"GetFeatures", 0, 32, eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT, nullptr},
        {nullptr, 12, 32, eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT, nullptr},
        {"GetFeatures", 12, 0, eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command != nullptr ? row.command : "(null)") + " " + std::to_string(row.length) +
                     " " + std::to_string(row.size));
        EXPECT_EQ(row.result, bypass(row.command, row.length, row.size));
        if (row.answer == nullptr) {
            EXPECT_EQ('x', buffer[0]);
            continue;
        }
        EXPECT_STREQ(row.answer, buffer);
        // The rest of the buffer is zeroed, nothing beyond it is touched.
        for (uint32_t i = static_cast<uint32_t>(std::strlen(row.answer)); i < row.size; ++i)
            EXPECT_EQ('\0', buffer[i]) << i;
        if (row.size < sizeof buffer) {
            EXPECT_EQ('x', buffer[row.size]);
        }
    }
}

TEST_F(Features, ANullResponseFailsOnlyTheFeatureCommand)
{
    EXPECT_EQ(eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT, adaptor.TUVOXfaceBypass(12, "GetFeatures", 32, nullptr));
    EXPECT_EQ(eslapi::TUVO_STATUS_UNKNOWN_COMMAND, adaptor.TUVOXfaceBypass(6, "Other", 32, nullptr));
}

TEST_F(Features, TheBaseStillLoadsApplications)
{
    // The base's "LoadApp:" asks the debug protocol for the loading.
    std::vector<std::string> loaded;
    struct Loader {
        std::vector<std::string>* loaded;
        void load(const std::string& file) { loaded->push_back(file); }
    } loader{&loaded};
    ke::TUVOProtocol component;
    component.LoadApplicationFile.bind<&Loader::load>(&loader);
    adaptor.tuvoProtocol.connect(component);
    EXPECT_EQ(0u, bypass("LoadApp:a.axf", 14, 32));
    EXPECT_EQ(loaded, (std::vector<std::string>{"a.axf"}));
}

// ---- memory views ----

struct ViewCase {
    uint64_t size;
    const ke::DebugAdaptorSettings* row;
    uint32_t spaceId;
    uint64_t maxAddress;
    uint64_t blockEnd;
};

TEST(GeneratedComponentTUVOMemory, TheViewSpansTheComponentsSizeOrFourGiB)
{
    const ViewCase cases[] = {
        {0x1000, &sizedRow, 0, 0xFFF, 0xFFF},
        {0x100000000ull, &sizedRow, 0, 0xFFFFFFFF, 0xFFFFFFFF},
        // Size 0 is the whole 64-bit range; its block has size 0.
        {0, &sizedRow, 0, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
        {0x40000, &fixedRow, 1, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x100000000ull, &fixedRow, 1, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(std::string(c.row->typeName) + " " + std::to_string(c.size));
        Memory component(c.size);
        ke::GeneratedComponentTUVO adaptor(&component, nullptr, *c.row, 0);
        // Read when the adaptor is made, not later.
        component.size = 0x10;

        uint32_t count = 0;
        eslapi::TUVOMemorySpaceInfo_t spaces[2];
        ASSERT_EQ(0u, adaptor.TUVOMemGetSpaces(0, 2, &count, spaces));
        ASSERT_EQ(1u, count);
        EXPECT_STREQ("ram_contents", spaces[0].name);
        EXPECT_STREQ("RAM content (little-endian for access size > 1 byte)", spaces[0].description);
        EXPECT_EQ(8u, spaces[0].bitsPerUnit);
        EXPECT_EQ(c.maxAddress, spaces[0].maxAddress);
        EXPECT_EQ(1u, spaces[0].blockCount);

        eslapi::TUVOMemoryBlockInfo_t blocks[2];
        ASSERT_EQ(0u, adaptor.TUVOMemGetBlocks(0, 0, 2, &count, blocks));
        ASSERT_EQ(1u, count);
        EXPECT_STREQ("ram_contents", blocks[0].name);
        EXPECT_EQ(0xFFFFu, blocks[0].blockTag);
        EXPECT_EQ(0u, blocks[0].startAddress);
        EXPECT_EQ(c.blockEnd, blocks[0].endAddress);
        EXPECT_EQ(2u, blocks[0].access);
        const uint32_t sizes[] = {1, 2, 4, 8, 16, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(sizes[i], blocks[0].supportedCounts[i]) << i;
    }
}

TEST(GeneratedComponentTUVOMemory, AccessesRunTheComponentsHandlers)
{
    Memory component(0x1000);
    ke::GeneratedComponentTUVO adaptor(&component, nullptr, sizedRow, 0);
    eslapi::TUVOCompleteAddress_t at = {};
    at.address = 0x20;
    uint8_t data[2] = {};
    uint32_t count = 0;
    ASSERT_EQ(0u, adaptor.TUVOMemRead(at, 2, 1, data, &count, 0));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(0x60, data[0]);
    EXPECT_EQ(0x61, data[1]);
    const uint8_t value = 0xA5;
    ASSERT_EQ(0u, adaptor.TUVOMemWrite(at, 1, 1, &value, &count, 0));
    ASSERT_FALSE(component.calls.empty());
    EXPECT_EQ("read @32 x1", component.calls.front());
    EXPECT_EQ("write @32 = 165 x1", component.calls.back());
}

} // namespace
