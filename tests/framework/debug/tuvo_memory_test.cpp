// Memory spaces and memory access of the debug object, on the caller's
// thread and handed to the simulation.
#include "framework/debug/tuvo_base.h"

#include "fake_port_host.h"
#include "framework/debug/stuvo.h"
#include "framework/debug/tuvo_callback_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A RAM-like component memory: 8-bit units, one block of 0x100 units,
// served through the unit hooks.
struct Ram {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x100, 0);
    std::vector<std::string> calls;
    int32_t answer = 0;

    static int32_t read(void* object, uint32_t space, uint32_t block, uint64_t offset, uint32_t units,
                        uint64_t* words, bool, const ke::TUVOMemoryAccess* access)
    {
        Ram* self = static_cast<Ram*>(object);
        self->calls.push_back("read " + std::to_string(space) + "/" + std::to_string(block) + " @" +
                              std::to_string(offset) + " x" + std::to_string(units) + " user " +
                              std::to_string(access->userValue));
        for (uint32_t k = 0; k < units; ++k)
            words[k] = self->bytes[offset + k] | 0xFF00; // high bits must not reach 8-bit units
        return self->answer;
    }
    static int32_t write(void* object, uint32_t, uint32_t, uint64_t offset, uint32_t units, const uint64_t* words,
                         bool, const ke::TUVOMemoryAccess*)
    {
        Ram* self = static_cast<Ram*>(object);
        self->calls.push_back("write @" + std::to_string(offset));
        for (uint32_t k = 0; k < units; ++k)
            self->bytes[offset + k] = static_cast<uint8_t>(words[k]);
        return self->answer;
    }
};

class Memory : public ::testing::Test {
protected:
    explicit Memory(ke::ComponentBase* host = nullptr) : debug("top.ram", host) { addRam(debug); }

    void addRam(ke::TUVOBase& to)
    {
        const uint32_t counts[32] = {1, 2, 4, 8, 16};
        to.AddMemorySpace("ram_contents", "RAM content (little-endian for access size > 1 byte)", 3, 8, 0xFF, 0, 0,
                          0, 0, 0);
        ke::TUVOMemoryBlock* block = to.AddMemoryBlock(3, "ram_contents", "RAM content", 0xFFFF, 0, 0x100, 0, 2,
                                                       counts, 77, 0, 0);
        ASSERT_NE(block, nullptr);
        block->readUnits = {&ram, &Ram::read};
        block->writeUnits = {&ram, &Ram::write};
    }

    eslapi::TUVOCompleteAddress_t at(uint64_t address, uint32_t space = 0)
    {
        eslapi::TUVOCompleteAddress_t a = {};
        a.memorySpace = space;
        a.address = address;
        return a;
    }

    Ram ram;
    ke::TUVOBase debug;
};

TEST_F(Memory, SpacesAndBlocksAsDebuggersSeeThem)
{
    eslapi::TUVOMemorySpaceInfo_t spaces[2];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOMemGetSpaces(0, 2, &count, spaces), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(spaces[0].name, "ram_contents");
    EXPECT_EQ(spaces[0].memSpaceId, 0u); // its position, not its id 3
    EXPECT_EQ(spaces[0].bitsPerUnit, 8u);
    EXPECT_EQ(spaces[0].maxAddress, 0xFFu);
    EXPECT_EQ(spaces[0].blockCount, 1u);
    eslapi::TUVOMemoryBlockInfo_t blocks[2];
    ASSERT_EQ(debug.TUVOMemGetBlocks(0, 0, 2, &count, blocks), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(blocks[0].blockTag, 0xFFFFu);
    EXPECT_EQ(blocks[0].endAddress, 0xFFu);
    EXPECT_EQ(blocks[0].supportedCounts[4], 16u);
    EXPECT_EQ(debug.TUVOMemGetBlocks(1, 0, 2, &count, blocks), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(debug.TUVOMemGetSpaces(0, 1, nullptr, spaces), 3u);

    const uint32_t counts[32] = {1};
    testing::internal::CaptureStderr();
    debug.AddMemorySpace("again", "", 3, 16, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TUVOBase::AddMemorySpace(): a memory space with id 3 already exists\n");
    ASSERT_EQ(debug.TUVOMemGetSpaces(0, 2, &count, spaces), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(spaces[0].name, "ram_contents");
    EXPECT_EQ(debug.AddMemoryBlock(4, "none", "", 0, 0, 1, 0, 2, counts, 0, 0, 0), nullptr);
}

TEST_F(Memory, UnitSizesAndUnitsPerAccess)
{
    uint8_t data[64];
    uint32_t count = 0;
    const struct {
        uint32_t unitCount;
        uint32_t unitSize;
        eslapi::TUVOReturn_t result;
    } rows[] = {
        {1, 3, 5}, {1, 1, 0}, {1, 2, 0}, {1, 16, 0}, {1, 32, 5}, {0, 0, 0}, {1, 0, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.unitCount) + " x " + std::to_string(row.unitSize));
        EXPECT_EQ(debug.TUVOMemRead(at(0), row.unitCount, row.unitSize, data, &count, 0), row.result);
    }
    EXPECT_EQ(debug.TUVOMemRead(at(0), 1, 1, nullptr, &count, 0), 3u);
    EXPECT_EQ(debug.TUVOMemRead(at(0), 1, 1, data, &count, 2), 3u);
    EXPECT_EQ(debug.TUVOMemRead(at(0, 1), 1, 1, data, &count, 0), 5u);  // no such space
    EXPECT_EQ(debug.TUVOMemRead(at(0x100), 1, 1, data, &count, 0), 5u); // outside every block
}

TEST_F(Memory, AccessUnitsGoToTheHookOneByOne)
{
    for (int i = 0; i < 0x100; ++i)
        ram.bytes[i] = static_cast<uint8_t>(i);
    uint8_t data[16];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOMemRead(at(0x10), 4, 4, data, &count, 1), 0u);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(ram.calls, (std::vector<std::string>{"read 3/0 @16 x4 user 77", "read 3/0 @20 x4 user 77",
                                                   "read 3/0 @24 x4 user 77", "read 3/0 @28 x4 user 77"}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], 0x10 + i);
}

TEST_F(Memory, AccessesEndAtTheBlock)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t read[8];
    uint32_t count = 0;
    // The last address is 0xFF: eight units from 0xFB reach five of them.
    EXPECT_EQ(debug.TUVOMemRead(at(0xFB), 8, 1, read, &count, 0), 0u);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(debug.TUVOMemWrite(at(0xFB), 8, 1, data, &count, 0), 1u);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(ram.bytes[0xFF], 5u);
}

struct RefreshCounter : eslapi::TUVOCallbackObj {
    std::vector<uint32_t> reasons;
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
    uint32_t queryPair(void*, void*) override { return 0; }
    void notifyPair(uint32_t, uint32_t, void*, void*) override {}
    void applicationOutput(uint32_t, uint32_t, uint32_t*, const char*) override {}
    uint32_t queryNumber(uint32_t) override { return 0; }
    void message(const char*) override {}
    void modeChange(uint32_t, uint32_t) override {}
    void notifyNumber(uint32_t) override {}
    void notifyPlain() override {}
    void killInterface() override {}
    uint32_t notifyAllRequest(uint32_t, void*, uint32_t, void*) override { return 0; }
    uint32_t requestUntilAccepted(uint32_t, void*, uint32_t, void*) override { return 0; }
    void refresh(uint32_t reason) override { reasons.push_back(reason); }
};

TEST_F(Memory, FullWritesRefreshTheDebuggers)
{
    RefreshCounter listener;
    bool flags[16] = {};
    flags[13] = true;
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&listener, flags), 0u);
    const uint8_t data[4] = {9, 8, 7, 6};
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOMemWrite(at(0x20), 2, 2, data, &count, 0), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ram.bytes[0x23], 6u);
    EXPECT_EQ(listener.reasons, std::vector<uint32_t>{1});
    // A failing unit ends the write with its own code and no refresh.
    ram.answer = 6;
    EXPECT_EQ(debug.TUVOMemWrite(at(0x20), 2, 2, data, &count, 0), 6u);
    EXPECT_EQ(count, 0u);
    ram.answer = 40;
    testing::internal::CaptureStderr();
    EXPECT_EQ(debug.TUVOMemRead(at(0x20), 1, 1, const_cast<uint8_t*>(data), &count, 0), 1u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(listener.reasons, std::vector<uint32_t>{1});
}

TEST_F(Memory, BlockAccessRules)
{
    const uint32_t counts[32] = {};
    debug.AddMemorySpace("rom", "", 9, 8, 0xF, 0, 0, 0, 0, 0);
    ke::TUVOMemoryBlock* rom = debug.AddMemoryBlock(9, "rom", "", 0, 0, 0x10, 0, 0, counts, 0, 0, 0);
    ASSERT_NE(rom, nullptr);
    uint8_t data[2] = {};
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVOMemRead(at(0, 1), 1, 1, data, &count, 0), 1u); // no hook bound
    rom->readUnits = {&ram, &Ram::read};
    EXPECT_EQ(debug.TUVOMemRead(at(0, 1), 1, 1, data, &count, 0), 0u);
    EXPECT_EQ(debug.TUVOMemRead(at(0, 1), 1, 2, data, &count, 0), 5u); // counts empty: only single units
    EXPECT_EQ(debug.TUVOMemWrite(at(0, 1), 1, 1, data, &count, 0), 11u);
}

// With a simulation behind "tuvoExec", built before the debug object.
struct WithHost {
    explicit WithHost(bool bindProxying) : host(bindProxying) {}
    debugtest::FakePortHost host;
};

class ProxiedMemory : public WithHost, public Memory {
protected:
    ProxiedMemory() : WithHost(true), Memory(&host) {}
};

class UnboundProxying : public WithHost, public Memory {
protected:
    UnboundProxying() : WithHost(false), Memory(&host) {}
};

TEST_F(UnboundProxying, AccessRunsOnTheCallersThread)
{
    uint8_t data[1];
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVOMemRead(at(0), 1, 1, data, &count, 0), 0u);
    EXPECT_EQ(host.runnables, 0);
    EXPECT_EQ(ram.calls.size(), 1u);
}

TEST_F(ProxiedMemory, TheSimulationRunsTheWork)
{
    uint8_t data[4] = {1, 2, 3, 4};
    uint32_t count = 0;
    host.proxying = false;
    EXPECT_EQ(debug.TUVOMemWrite(at(0), 4, 1, data, &count, 0), 0u);
    EXPECT_EQ(host.runnables, 0);

    host.proxying = true;
    host.refuseWith = 8; // the simulation could not take it
    EXPECT_EQ(debug.TUVOMemWrite(at(0), 4, 1, data, &count, 0), 8u);
    EXPECT_EQ(debug.TUVOExecLoadApplication("app.elf", true, false, nullptr), 8u);
    EXPECT_EQ(host.runnables, 2);
    EXPECT_EQ(ram.calls.size(), 4u);

    host.refuseWith = 0;
    ram.calls.clear();
    EXPECT_EQ(debug.TUVOMemWrite(at(0x10), 4, 1, data, &count, 0), 0u);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(debug.TUVOMemWrite(at(0), 1, 3, data, &count, 0), 5u); // the work's own answer
    EXPECT_EQ(host.runnables, 4);
    EXPECT_EQ(ram.calls.size(), 4u);
    EXPECT_EQ(ram.bytes[0x13], 4u);
}

TEST_F(ProxiedMemory, OnlyLoadAppCommandsAreHandedOver)
{
    host.proxying = true;
    char response[8];
    const struct {
        const char* command;
        uint32_t length;
        int handed;
    } rows[] = {
        {"LoadApp:", 8, 0},       // the bare keyword stays
        {"LoadApp:a.elf", 13, 1}, // with a file name it goes
        {"GetProperty:x", 13, 0},
    };
    for (const auto& row : rows) {
        const int before = host.runnables;
        debug.TUVOXfaceBypass(row.length, row.command, sizeof response, response);
        EXPECT_EQ(host.runnables - before, row.handed) << row.command;
    }
}

TEST_F(ProxiedMemory, ReducedViewStaysOnTheCallersThreadUnlessRunning)
{
    eslapi::TUVO* view = static_cast<eslapi::TUVO*>(debug.ObtainInterface("eslapi.STUVO2", 0, nullptr));
    host.proxying = true;
    host.execMode = 0;
    uint8_t data[1];
    uint32_t count = 0;
    EXPECT_EQ(view->TUVOMemRead(at(0), 1, 1, data, &count, 0), 0u);
    EXPECT_EQ(host.runnables, 0);
    host.execMode = 1; // running: the simulation thread must do it
    EXPECT_EQ(view->TUVOMemRead(at(0), 1, 1, data, &count, 0), 0u);
    EXPECT_EQ(view->TUVOMemWrite(at(0), 1, 1, data, &count, 0), 0u);
    EXPECT_EQ(host.runnables, 2);
    EXPECT_EQ(view->TUVOMemRead(at(0), 1, 1, nullptr, &count, 0), 3u);
}

} // namespace
