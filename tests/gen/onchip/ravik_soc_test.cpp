// The on-chip peripheral block with a test master on `pvbus_s` and a
// recording slave on `pvbus_m`: its address map, the RAM stubs, the reset
// input, the reset's diagnostics and the published parameters.
#include "gen/onchip/component_ravik_soc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "tests/gen/host/register_block_bench.h"
#include "tests/gen/onchip/onchip_rig.h"

namespace {

using IoT_Velmora_NMS::Ravik_SoC_GetFactory;
using onchiptest::Seen;

// Status values a bench access returns: 1 when it completes, 2 when it is aborted. The trailing
// underscore keeps the name apart from the C library's abort().
const uint32_t ok = 1, abort_ = 2;

// The block under test, wired and ready: the bench acts as bus master upstream, the recorder
// answers downstream. Params are handed over at construction, so a test must fill them in before
// it builds a Block.
struct Block {
    explicit Block(const ke::Params& params = ke::Params()) : bench(&Ravik_SoC_GetFactory, "soc", params)
    {
        // The recorder is connected before init() and reset(), so each test starts with the
        // downstream side in place and one reset already done.
        bench.block().findPort("pvbus_m")->connect(board.bus());
        bench.init();
        bench.reset();
    }
    // Declared before the bench and therefore destroyed after it, so the block never outlives the
    // slave its port is connected to.
    onchiptest::RecordingSlave board;
    hosttest::Bench bench;
};

struct Route {
    const char* label;
    uint64_t address;
    uint32_t bytes;
    uint32_t status;
    bool toBoard; // seen by the recorder at the same address
    // Compared only when the status is ok; the 0 in the aborted row is a filler.
    uint64_t value;
};

TEST(RavikSoC, AddressMap)
{
    // The word expected from the recorder. One-byte reads at addresses ending in binary 11 take
    // its top lane: 0xC0FFEE00 >> 24 is 0xC0.
    const uint64_t board = 0xC0FFEE00;
    // The rows sit on the edges of the map. 0x40000FFF is the last byte of the SCC window and
    // 0x40001000 already goes to the board; 0xFFFFFFFF is still forwarded, while 0x100000000, one
    // byte further, is aborted inside the block.
    const Route routes[] = {
        {"SCC_AID", 0x40000FF8, 4, ok, false, 0x02100008},
        {"SCC_ID's top byte", 0x40000FFF, 1, ok, false, 0},
        {"SCC CFG_REG5", 0x40000014, 4, ok, false, 0x01E84800},
        {"above the SCC window", 0x40001000, 4, ok, true, board},
        {"IORegs GP_REG1", 0x40010050, 4, ok, false, 0xFFFFFFFF},
        {"IORegs GP_REG4 at 0xFFF's word", 0x4001005C, 4, ok, false, 0xABBA1234},
        {"above the IORegs window", 0x40011000, 4, ok, true, board},
        {"bottom", 0x00000000, 4, ok, true, board},
        {"past the stubs", 0x40040000, 4, ok, true, board},
        {"reserved window's last byte", 0x7FFFFFFF, 1, ok, true, 0xC0},
        {"last 32-bit byte", 0xFFFFFFFF, 1, ok, true, 0xC0},
        {"above 4 GiB", 0x100000000, 4, abort_, false, 0},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.label);
        // A new block for each row, so that the recorder and the log hold this one access and
        // nothing of the rows before.
        Block b;
        const hosttest::Access a = b.bench.read(r.address, r.bytes);
        EXPECT_EQ(r.status, a.status);
        if (r.status == ok) {
            EXPECT_EQ(r.value, a.value);
        }
        if (r.toBoard) {
            // The whole vector is compared, so a repeated, split or relocated access fails as well
            // as a missing one.
            EXPECT_EQ((std::vector<Seen>{{false, r.address, 0xFFFFFFFF, r.bytes}}), b.board.seen);
        } else {
            EXPECT_TRUE(b.board.seen.empty());
        }
        EXPECT_TRUE(b.bench.log.empty()) << "the reserved-memory warning never shows";
    }
}

TEST(RavikSoC, WritesLeaveUnchangedToo)
{
    Block b;
    for (uint64_t address : {0x0ull, 0x40040000ull, 0x7FFFFFFCull, 0xFFFFFFFCull})
        EXPECT_EQ(ok, b.bench.write(address, 1));
    // The fifth write needs a 33rd address bit and is refused here; the recorder must therefore
    // list four writes, not five.
    EXPECT_EQ(abort_, b.bench.write(0x100000000ull, 1));
    EXPECT_EQ((std::vector<Seen>{{true, 0x0, 0, 4},
                                 {true, 0x40040000, 0, 4},
                                 {true, 0x7FFFFFFC, 0, 4},
                                 {true, 0xFFFFFFFC, 0, 4}}),
              b.board.seen);
    EXPECT_TRUE(b.bench.log.empty());
}

TEST(RavikSoC, RamStubsHoldWhatIsWrittenAndReadZeroElsewhere)
{
    Block b;
    EXPECT_EQ(0u, b.bench.value(0x40020000));
    EXPECT_EQ(0u, b.bench.value(0x40030000));
    // Writes the last byte of the first stub. The same offset, 0xFFFF, is then read in the second
    // stub and must still be 0, which shows that the two do not share storage.
    EXPECT_EQ(ok, b.bench.write(0x4002FFFF, 0x5A, 1));
    EXPECT_EQ(0x5Au, b.bench.read(0x4002FFFF, 1).value);
    EXPECT_EQ(0u, b.bench.read(0x4003FFFF, 1).value);
    EXPECT_EQ(ok, b.bench.write(0x40030010, 0x12345678));
    EXPECT_EQ(0x12345678u, b.bench.value(0x40030010));
    EXPECT_TRUE(b.board.seen.empty());
}

TEST(RavikSoC, ResetInputResetsBothRegisterBlocksAndKeepsTheStubs)
{
    Block b;
    // The values differ from what reset gives (7 against 0, then 0 against 0xFFFFFFFF), so a
    // register block that missed its reset would be noticed.
    b.bench.write(0x40000004, 7);   // SCC CFG_REG1
    b.bench.write(0x40010050, 0);   // IORegs GP_REG1
    b.bench.write(0x40020004, 0x99);
    // No Clear follows: asserting the line is enough to reset, and the reads below are answered
    // while it is still set.
    b.bench.drive("soc_reset_in", ke::Signal::Set);
    EXPECT_EQ(0u, b.bench.value(0x40000004));
    EXPECT_EQ(0xFFFFFFFFu, b.bench.value(0x40010050));
    // Memory contents survive; only the register blocks go back to their reset values.
    EXPECT_EQ(0x99u, b.bench.value(0x40020004));
}

TEST(RavikSoC, ResetDiagnosticsComeFirstThenTheBlocksInChildOrder)
{
    ke::Params p;
    // The block's own parameter has no prefix; those of its children are addressed as instance
    // name, dot, parameter name.
    p["diagnostics"] = "4";
    p["SCCRegs.diagnostics"] = "4";
    p["IORegs.diagnostics"] = "4";
    Block b(p);
    // Capturing starts after the rig is built, because its constructor has already run one reset
    // whose lines would otherwise be counted too.
    testing::internal::CaptureStdout();
    b.bench.reset();
    // One exact string fixes the order as well as the text: the block's line first, then SCCRegs
    // from enter to leave before IORegs begins.
    EXPECT_EQ("Ravik_SoC::reset()\n"
              "soc.SCCRegs::reset() enter\nsoc.SCCRegs::reset() about to trigger composition.reset()\n"
              "soc.SCCRegs::reset() leave\n"
              "soc.IORegs::reset() enter\nsoc.IORegs::reset() about to trigger composition.reset()\n"
              "soc.IORegs::reset() leave\n",
              testing::internal::GetCapturedStdout());

    ke::Params quiet;
    // One level below the 4 used above, with the children left at their defaults: nothing at all
    // may be printed.
    quiet["diagnostics"] = "3";
    Block q(quiet);
    testing::internal::CaptureStdout();
    q.bench.reset();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(RavikSoC, PublishedParametersHideWhatTheBlockFixes)
{
    ke::ComponentFactory* factory = Ravik_SoC_GetFactory();
    // Holds pointers into the factory's parameter tables, so it is used only before the release()
    // at the end.
    std::map<std::string, const eslapi::TUVOParameterInfo_t*> listed;
    for (uint32_t i = 0; i < factory->getInstanceInfoCount(); ++i) {
        const ke::InstanceInfo* info = factory->getInstanceInfo(i);
        // Builds the name a user would set: "size" of the child stub_i2c becomes "stub_i2c.size",
        // while the root, whose path is empty, gives plain "diagnostics".
        for (uint32_t p = 0; p < info->parameterCount; ++p)
            listed[info->instancePath + (info->instancePath.empty() ? "" : ".") + info->parameters[p].name] =
                &info->parameters[p];
    }
    for (const char* shown : {"diagnostics", "stub_i2c.size", "stub_i2s.size", "SCCRegs.cpuwait",
                              "IORegs.diagnostics", "reservedMem.read_data"})
        EXPECT_TRUE(listed.count(shown)) << shown;
    // Values the block sets for its children itself must not be offered as parameters.
    for (const char* hidden : {"stub_i2c.fill1", "stub_i2c.fill2", "stub_i2s.fill1", "reservedMem.warning",
                               "reservedMem.abort_on_reads", "reservedMem.abort_on_writes", "SCCRegs.pvbusslave.size"})
        EXPECT_FALSE(listed.count(hidden)) << hidden;
    factory->release();
}

} // namespace
