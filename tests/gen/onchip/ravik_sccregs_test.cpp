// The serial communication control registers alone on a test master: the
// registers after init, the identification words from the parameters, the
// CPU-wait output, the warnings and the reset paths.
#include "gen/onchip/component_ravik_sccregs.h"

#include <gtest/gtest.h>

#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_SCCRegs;
using IoT_Velmora_NMS::Ravik_SCCRegs_GetFactory;

const uint32_t ok = 1, abort_ = 2;

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

struct ReadCase {
    const char* label;
    ke::Params params;
    uint64_t offset;
    uint32_t bytes;
    uint64_t mask;
    uint64_t value;
};

TEST(RavikSCCRegs, RegistersAfterInit)
{
    const ReadCase cases[] = {
        {"CFG_REG4", {}, 0x010, 4, ~0ull, 2},
        {"CFG_REG5", {}, 0x014, 4, ~0ull, 0x01E84800},
        {"CFG_REG6", {}, 0x018, 4, ~0ull, 0},
        {"SCC_AID", {}, 0xFF8, 4, ~0ull, 0x02100008},
        {"SYS_CFGDATA_RTN", {}, 0x0A0, 4, ~0ull, 0},
        {"SYS_CFGDATA_OUT", {}, 0x0A4, 4, ~0ull, 0},
        {"SCC_ID default", {}, 0xFFC, 4, ~0ull, 0x00040000},
        {"SCC_ID.AN 0xFFF, IP_ARCH 8", with({{"SCC_ID.AN", "0xFFF"}, {"IP_ARCH", "8"}}), 0xFFC, 4, 0xFFFFFF,
         0x08FFF0},
        {"CFGREGNUM 21", with({{"CFGREGNUM", "21"}}), 0xFF8, 4, ~0ull, 0x02100015},
        {"SCC_ID.AN 0x1000 clamped", with({{"SCC_ID.AN", "0x1000"}}), 0xFFC, 4, 0xFFF0, 0xFFF0},
        {"cpuwait true", with({{"cpuwait", "true"}}), 0x018, 4, ~0ull, 1},
        {"implementer code in the top byte", {}, 0xFFF, 1, ~0ull, 0},
        {"hole", {}, 0x00C, 4, ~0ull, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs", c.params);
        b.init();
        const hosttest::Access a = b.read(c.offset, c.bytes);
        EXPECT_EQ(ok, a.status);
        EXPECT_EQ(c.value, a.value & c.mask);
        EXPECT_TRUE(b.log.empty());
    }
}

TEST(RavikSCCRegs, WritesAndTheirWarnings)
{
    hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs");
    b.init();
    const struct {
        uint32_t offset;
        uint32_t readBack;
    } stores[] = {{0x004, 0xFFFFFFFF}, {0x008, 1}, {0x014, 0xFFFFFFFF}, {0x01C, 1}};
    for (const auto& s : stores) {
        EXPECT_EQ(ok, b.write(s.offset, 0xFFFFFFFF));
        EXPECT_EQ(s.readBack, b.value(s.offset));
    }
    for (uint32_t offset : {0x000u, 0x00Cu, 0x010u})
        EXPECT_EQ(ok, b.write(offset, 0xFFFFFFFF));
    EXPECT_EQ(2u, b.value(0x010));
    EXPECT_TRUE(b.log.empty()) << "the three silent offsets";
    for (uint32_t offset : {0x0A0u, 0x0A4u, 0xFF8u, 0xFFCu, 0x020u})
        EXPECT_EQ(ok, b.write(offset, 1));
    EXPECT_EQ((hosttest::Log{"0:SCCRegs: Write access error: Invalid address 0xa0\n",
                             "0:SCCRegs: Write access error: Invalid address 0xa4\n",
                             "0:SCCRegs: Write access error: Invalid address 0xff8\n",
                             "0:SCCRegs: Write access error: Invalid address 0xffc\n",
                             "0:SCCRegs: Write access error: Invalid address 0x20\n"}),
              b.take());
    EXPECT_EQ(0x02100008u, b.value(0xFF8));
    EXPECT_EQ(abort_, b.write(0x004, 0, 2));
    EXPECT_EQ(abort_, b.read(0x004, 8).status);
    EXPECT_EQ(abort_, b.read(0x006, 4).status);
    EXPECT_EQ(0xFFFFFFFFu, b.value(0x004));
}

TEST(RavikSCCRegs, DebuggerWrites)
{
    hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs");
    auto& scc = b.as<Component__Ravik_SCCRegs>();
    b.init();
    ke::DebugTableRecords records;
    scc.makeDebugTableRecords(records);
    const char* names[] = {"CFG_REG0", "CFG_REG1", "CFG_REG2", "CFG_REG4", "CFG_REG5", "CFG_REG6",
                           "CFG_REG7", "SYS_CFGDATA_RTN", "SYS_CFGDATA_OUT", "SCC_AID", "SCC_ID", "ETFR"};
    const uint32_t ids[] = {0x0, 0x4, 0x8, 0x10, 0x14, 0x18, 0x1C, 0xA0, 0xA4, 0xFF8, 0xFFC, 1};
    ASSERT_EQ(13u, records.registers.size());
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_STREQ(names[i], records.registers[i].name);
        EXPECT_EQ(ids[i], records.registers[i].registerId);
    }
    const uint64_t value[1] = {1};
    EXPECT_EQ(0u, records.registerHooks[7].writeValue.call(0, 0x0A0, value, false));
    EXPECT_EQ(0u, records.registerHooks[10].writeValue.call(0, 0xFFC, value, false));
    EXPECT_EQ(0u, records.registerHooks[1].writeValue.call(0, 0x004, value, false));
    EXPECT_EQ((hosttest::Log{"0:SCCRegs: Write access error: Invalid address 0xa0\n",
                             "0:SCCRegsWrite access error: Read only register - 0xffc\n"}),
              b.take());
    EXPECT_EQ(0x00040000u, b.value(0xFFC));
    EXPECT_EQ(1u, b.value(0x004));
    EXPECT_EQ(ok, b.write(0x0A0, 1, 4, 0, true)) << "a debug memory write takes the bus path";
    EXPECT_EQ((hosttest::Log{"0:SCCRegs: Write access error: Invalid address 0xa0\n"}), b.take());
}

TEST(RavikSCCRegs, CpuWaitDrivesItsOutputOnChangesOnly)
{
    hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs");
    b.signalPeer("cpuwait_out");
    b.init();
    EXPECT_TRUE(b.log.empty());
    b.write(0x018, 1);
    EXPECT_EQ((hosttest::Log{"cpuwait_out Set"}), b.take());
    EXPECT_EQ(1u, b.value(0x018));
    b.write(0x018, 3);
    EXPECT_TRUE(b.take().empty());
    EXPECT_EQ(1u, b.value(0x018));
    b.write(0x018, 0);
    EXPECT_EQ((hosttest::Log{"cpuwait_out Clear"}), b.take());
    EXPECT_EQ(0u, b.value(0x018));
}

TEST(RavikSCCRegs, CpuWaitParameterSetsTheOutputOnceAtInit)
{
    hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs", with({{"cpuwait", "true"}}));
    b.signalPeer("cpuwait_out");
    b.init();
    EXPECT_EQ((hosttest::Log{"cpuwait_out Set"}), b.take());
    EXPECT_EQ(1u, b.value(0x018));
}

// A control reset clears the bit without a word to the consumer; with the
// bit left 0, the consumer is told once.
TEST(RavikSCCRegs, ControlResetThatLowersTheBitDrivesClearOnce)
{
    hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs");
    b.signalPeer("cpuwait_out");
    b.init();
    b.write(0x018, 1);
    b.take();
    b.reset();
    EXPECT_EQ((hosttest::Log{"cpuwait_out Clear"}), b.take());
    EXPECT_EQ(0u, b.value(0x018));
    b.reset();
    EXPECT_TRUE(b.take().empty());
}

TEST(RavikSCCRegs, ResetInputActsOnEachAssertion)
{
    hosttest::Bench b(&Ravik_SCCRegs_GetFactory, "SCCRegs", with({{"diagnostics", "4"}}));
    b.init();
    int resets = 0;
    for (ke::Signal::State s : {ke::Signal::Set, ke::Signal::Set, ke::Signal::Clear, ke::Signal::Set}) {
        b.write(0x004, 5);
        testing::internal::CaptureStdout();
        b.drive("scc_reset_in", s);
        const std::string out = testing::internal::GetCapturedStdout();
        if (b.value(0x004) == 0) {
            ++resets;
            EXPECT_EQ("SCCRegs::reset() enter\nSCCRegs::reset() about to trigger composition.reset()\n"
                      "SCCRegs::reset() leave\n",
                      out);
        }
    }
    EXPECT_EQ(2, resets);
}

} // namespace
