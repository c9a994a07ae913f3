// The breakpoint store of the debug object: what it refuses and why, ids,
// the lists, clearing, configuring and current values.
#include "framework/debug/tuvo_base.h"

#include "debug_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using debugtest::Adaptor;
using debugtest::Recorder;

int32_t readRam(void*, uint32_t, uint32_t, uint64_t offset, uint32_t units, uint64_t* words, bool,
                const ke::TUVOMemoryAccess*)
{
    for (uint32_t k = 0; k < units; ++k)
        words[k] = 0xA0 + offset + k;
    return 0;
}

eslapi::TUVOBptRequest_t request(uint32_t type, uint32_t space = 0, uint64_t address = 0x10)
{
    eslapi::TUVOBptRequest_t r;
    std::memset(&r, 0, sizeof r);
    r.type = type;
    r.address.memorySpace = space;
    r.address.address = address;
    r.enabled = 1;
    return r;
}

// A component with a RAM (space 0, readable, 0x100 units), a space whose
// block cannot be read (space 1), two registers and types 0 to 4 supported.
class Breakpoints : public ::testing::Test {
protected:
    Breakpoints()
    {
        const uint32_t counts[32] = {1, 2, 4, 8};
        debug.AddMemorySpace("ram", "RAM", 7, 8, 0xFF, 0, 0, 0, 0, 0);
        debug.AddMemorySpace("rom", "unreadable", 8, 16, 0xFF, 0, 0, 0, 0, 0);
        debug.AddMemoryBlock(7, "ram", "RAM", 0, 0, 0x100, 0, 2, counts, 0, 0, 0)->readUnits = {nullptr, &readRam};
        debug.AddMemoryBlock(8, "rom", "ROM", 0, 0, 0x100, 0, 2, counts, 0, 0, 0);
        debug.addRegisters({"R0", "R1"}, {false, true});
        debug.values[0x11] = 0x1234;
        debug.features().supportedBreakpointTypes = 0x1F;
        eslapi::TUVOMemorySpaceInfo_t spaces[2];
        uint32_t count = 0;
        EXPECT_EQ(debug.TUVOMemGetSpaces(0, 2, &count, spaces), 0u); // the space count is known from here on
        recorder.listenTo(debug);
    }

    uint32_t set(eslapi::TUVOBptRequest_t r)
    {
        uint32_t id = 0;
        EXPECT_EQ(debug.TUVOBptSet(&r, &id), 0u) << debug.error();
        return id;
    }

    std::vector<uint32_t> listed(uint32_t start = 0)
    {
        eslapi::TUVOBptDescription_t list[8];
        uint32_t count = 99;
        EXPECT_EQ(debug.TUVOBptGetList(start, 8, &count, list), 0u);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < count; ++i)
            ids.push_back(list[i].id);
        return ids;
    }

    Adaptor debug;
    Recorder recorder;
};

TEST_F(Breakpoints, RefusedRequestsSayWhy)
{
    struct Row {
        const char* what;
        eslapi::TUVOBptRequest_t request;
        eslapi::TUVOReturn_t result;
        const char* text; // after "Error in TUVO: "; null: no report
    };
    auto with = [](eslapi::TUVOBptRequest_t r, void (*edit)(eslapi::TUVOBptRequest_t&)) {
        edit(r);
        return r;
    };
    const Row rows[] = {
        {"memory without trigger", request(1), 3,
         "TUVOBptSet(): No trigger type bit set in 'triggerType' for breakpoint of type 'TUVO_BPT_MEMORY'."},
        {"register trigger 8", with(request(2), [](eslapi::TUVOBptRequest_t& r) { r.triggerType = 8; }), 3,
         "TUVOBptSet(): Unsupported trigger type bit set in 'triggerType' for breakpoint of type 'TUVO_BPT_REGISTER'."},
        {"type 6", request(6), 3, "TUVOBptSet(): Unknown and unsupported breakpoint type '6'."},
        {"exception", request(5), 5, "TUVOBptSet(): Breakpoint type 'eslapi::TUVO_BPT_EXCEPTION' is not supported."},
        {"user type", request(0x8000), 5,
         "TUVOBptSet(): There was an attempt to use an unknown user defined breakpoint type in this model."},
        {"operator 7 unused", with(request(0), [](eslapi::TUVOBptRequest_t& r) { r.formalCondition.conditionOperator = 7; }),
         5, "TUVOBptSet(): Unsupported condition operator set in 'formalCondition.conditionOperator'."},
        {"no such space", request(0, 2), 1, "TUVOBptSet(): Cannot find memory space requested by breakpoint."},
        {"outside blocks", request(0, 0, 0x100), 1, "TUVOBptSet(): Breakpoint for invalid address requested."},
        {"range past its block",
         with(request(4, 0, 0xF0), [](eslapi::TUVOBptRequest_t& r) { r.rangeSize = 0x11; }), 1,
         "TUVOBptSet(): Breakpoint for invalid address requested."},
        {"free form", with(request(0), [](eslapi::TUVOBptRequest_t& r) { std::strcpy(r.conditionText, "x > 1"); }), 5,
         "TUVOBptSet(): Free form breakpoint conditions are not supported."},
        {"no such register", with(request(2), [](eslapi::TUVOBptRequest_t& r) {
             r.triggerType = 4;
             r.registerNumber = 9;
         }),
         1, "TUVOBptSet(): No register with index 9 found when querying registers for register breakpoint."},
        {"register without trigger 1", with(request(2), [](eslapi::TUVOBptRequest_t& r) { r.triggerType = 1; }), 5,
         nullptr},
        {"memory trigger 2", with(request(1), [](eslapi::TUVOBptRequest_t& r) { r.triggerType = 2; }), 5, nullptr},
    };
    for (const Row& row : rows) {
        eslapi::TUVOBptRequest_t r = row.request;
        uint32_t id = 77;
        EXPECT_EQ(debug.TUVOBptSet(&r, &id), row.result) << row.what;
        EXPECT_EQ(id, 0u) << row.what;
        EXPECT_EQ(debug.error(), row.text ? std::string("Error in TUVO: ") + row.text : std::string()) << row.what;
    }
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(recorder.notes.empty());

    uint32_t id = 0;
    eslapi::TUVOBptRequest_t r = request(0);
    EXPECT_EQ(debug.TUVOBptSet(nullptr, &id), 3u);
    EXPECT_EQ(debug.error(),
              "Error in TUVO: TUVOBptSet(): Both pointer arguments 'request' and 'breakpoint_id' must not be 0.\n");
    EXPECT_EQ(debug.TUVOBptSet(&r, nullptr), 3u);

    debug.features().supportedBreakpointTypes = 0x0F;
    r = request(4);
    EXPECT_EQ(debug.TUVOBptSet(&r, &id), 5u);
    EXPECT_EQ(debug.error(),
              "Error in TUVO: TUVOBptSet(): Breakpoints of type 'TUVO_BPT_PROGRAM_RANGE' are not supported in this "
              "model.");

    debug.failSpaceQuery = true;
    r = request(1, 1);
    r.triggerType = 4;
    EXPECT_EQ(debug.TUVOBptSet(&r, &id), 1u);
    EXPECT_EQ(debug.error(), "Error in TUVO: TUVOBptSet(): No memory space with index 1 found when querying for "
                             "memory breakpoint.");

    EXPECT_EQ(debug.TUVOBptGetList(0, 1, nullptr, nullptr), 3u);
    EXPECT_EQ(debug.error(), "Error in TUVO: TUVOBptGetList(): pointer 'actualNumOfBpts' must not be zero.");
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVOBptGetList(0, 1, &count, nullptr), 3u);
    EXPECT_EQ(debug.error(), "Error in TUVO: TUVOBptGetList(): pointer 'breakpoints' must not be zero.");
    EXPECT_EQ(debug.TUVOBptConfigure(42, 1), 1u);
    EXPECT_EQ(debug.error(), "Error in TUVO: TUVOBptConfigure(): No breakpoint with id=42 found.");
    EXPECT_EQ(debug.TUVOBptRead(42, &r), 5u);
    EXPECT_EQ(debug.TUVOBptRead(42, nullptr), 3u);
}

TEST_F(Breakpoints, SettingFillsInTheConditionAndHandsOutIds)
{
    eslapi::TUVOBptRequest_t r = request(0);
    r.formalCondition.conditionOperator = 11; // not refused, and overwritten
    uint32_t id = 0;
    ASSERT_EQ(debug.TUVOBptSet(&r, &id), 0u);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(r.formalConditionUsed, 1u);
    EXPECT_EQ(r.formalCondition.conditionOperator, 0u);
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"refresh 4"}));
    eslapi::TUVOBptRequest_t back;
    ASSERT_EQ(debug.TUVOBptRead(1, &back), 0u);
    EXPECT_EQ(back.formalConditionUsed, 1u);
    EXPECT_EQ(set(request(0)), 2u);

    // After 0xFFFFFFFE the count wraps and passes the ids in use.
    debug.lastId() = 0xFFFFFFFD;
    EXPECT_EQ(set(request(0)), 0xFFFFFFFEu);
    EXPECT_EQ(set(request(0)), 3u);
}

TEST_F(Breakpoints, RegisterAndMemoryBreakpointsReadTheirValue)
{
    eslapi::TUVOBptRequest_t r = request(2);
    r.registerNumber = 1;
    for (uint8_t trigger : {1, 4}) {
        r.triggerType = trigger;
        set(r);
    }
    r = request(1, 0, 0x20);
    r.triggerType = 4;
    const uint32_t ram = set(r);
    r.address.memorySpace = 1;
    const uint32_t rom = set(r);
    EXPECT_EQ(debug.error(), "Error in TUVO: Breakpoint::GetCurrentValue: Could not read memory value");

    const uint32_t program = set(request(0));
    eslapi::TUVOBptDescription_t list[8];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOBptGetList(0, 8, &count, list), 0u);
    ASSERT_EQ(count, 5u);
    // Program first, then register, then memory.
    EXPECT_EQ(list[0].id, program);
    EXPECT_EQ(list[1].request.triggerType, 1u);
    EXPECT_EQ(list[3].id, ram);
    EXPECT_EQ(listed(3), (std::vector<uint32_t>{ram, rom}));
    EXPECT_EQ(listed(4), (std::vector<uint32_t>{rom}));
    ASSERT_EQ(debug.TUVOBptGetList(0, 0, &count, list), 0u);
    EXPECT_EQ(count, 0u);

    // Configure 2 disables; enabling reads the value again.
    recorder.notes.clear();
    EXPECT_EQ(debug.TUVOBptConfigure(rom, 2), 0u);
    eslapi::TUVOBptRequest_t back;
    ASSERT_EQ(debug.TUVOBptRead(rom, &back), 0u);
    EXPECT_EQ(back.enabled, 0u);
    EXPECT_EQ(debug.error(), "");
    EXPECT_EQ(debug.TUVOBptConfigure(rom, 1), 0u);
    EXPECT_EQ(debug.error(), "Error in TUVO: Breakpoint::GetCurrentValue: Could not read memory value");
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"refresh 4", "refresh 4"}));
}

TEST_F(Breakpoints, ListFromAStartIndex)
{
    set(request(0));
    eslapi::TUVOBptRequest_t r = request(1, 0, 0x30);
    r.triggerType = 4;
    set(r);
    r.address.address = 0x31;
    const uint32_t second = set(r);
    eslapi::TUVOBptDescription_t list[10];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOBptGetList(2, 10, &count, list), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0].id, second);
    EXPECT_EQ(list[0].request.address.address, 0x31u);
}

TEST_F(Breakpoints, ClearingEveryTransientOne)
{
    const uint32_t kept = set(request(0));
    recorder.notes.clear();
    EXPECT_EQ(debug.TUVOBptClear(0xFFFFFFFF), 1u);
    EXPECT_TRUE(recorder.notes.empty());

    // A step leaves its transient breakpoint in the store.
    debugtest::Engine engine;
    Adaptor stepping(&engine);
    stepping.TUVOExecSingleStep(1, false, false);
    ASSERT_NE(stepping.stepId(), 0xFFFFFFFFu);
    EXPECT_EQ(stepping.TUVOBptClear(0xFFFFFFFF), 0u);
    eslapi::TUVOBptDescription_t list[2];
    uint32_t count = 9;
    ASSERT_EQ(stepping.TUVOBptGetList(0, 2, &count, list), 0u);
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(debug.TUVOBptClear(kept), 0u);
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"refresh 4"}));
    EXPECT_EQ(debug.TUVOBptClear(kept), 1u);
}

TEST_F(Breakpoints, ResetReadsTheValuesAgain)
{
    // Register reads fail once the breakpoint is stored.
    struct Target : Adaptor {
        using Adaptor::Adaptor;
        eslapi::TUVOReturn_t TUVORegRead(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actual,
                                         uint8_t side) override
        {
            return failReads ? eslapi::TUVO_STATUS_GENERAL_ERROR : Adaptor::TUVORegRead(count, values, actual, side);
        }
        bool failReads = false;
    };
    debugtest::Engine engine;
    Target target(&engine);
    target.addRegisters({"R0"});
    target.features().supportedBreakpointTypes = 0x1F;
    eslapi::TUVOBptRequest_t r = request(2);
    r.triggerType = 4;
    uint32_t id = 0;
    ASSERT_EQ(target.TUVOBptSet(&r, &id), 0u);
    EXPECT_EQ(target.TUVOExecReset(0), 0u);
    EXPECT_EQ(target.error(), "");
    target.failReads = true;
    EXPECT_EQ(target.TUVOExecReset(0), 0u);
    EXPECT_EQ(target.error(), "Error in TUVO: Breakpoint::GetCurrentValue: Could not read register value");
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"reset 0", "reset 0"}));
}

} // namespace
