// The system control and I/O registers alone on a test master: the
// register table after init, the width rules, the two warnings, the
// debugger's read-only registers and the reset input.
#include "gen/onchip/component_ravik_ioregs.h"

#include <gtest/gtest.h>

#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_IORegs;
using IoT_Velmora_NMS::Ravik_IORegs_GetFactory;

const uint32_t ok = 1, abort_ = 2;

ke::Params with(const char* key, const char* value)
{
    ke::Params p;
    p[key] = value;
    return p;
}

// Each case on a fresh block after init: the writes in order, then one read.
struct Case {
    const char* label;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    uint64_t offset;
    uint32_t bytes;
    uint32_t status;
    uint64_t value;
    hosttest::Log log;
};

TEST(RavikIORegs, RegisterTable)
{
    const char invalid[] = "0:IORegs: Write access error: Invalid address 0x";
    const Case cases[] = {
        {"GP_REG1 after init", {}, 0x50, 4, ok, 0xFFFFFFFF, {}},
        {"GP_REG2 after init", {}, 0x54, 4, ok, 0xFFFFFFFF, {}},
        {"BUTTON after init", {}, 0x08, 4, ok, 0, {}},
        {"SWITCH after init", {}, 0x28, 4, ok, 0, {}},
        {"GP_REG3", {}, 0x58, 4, ok, 0xF00FF00F, {}},
        {"GP_REG4", {}, 0x5C, 4, ok, 0xABBA1234, {}},
        {"BUTTON keeps two bits", {{0x08, 0xFFFFFFFF}}, 0x08, 4, ok, 3, {}},
        {"SWITCH keeps eight bits", {{0x28, 0x12345}}, 0x28, 4, ok, 0x45, {}},
        {"halfword at 0x52", {{0x50, 0x12345678}}, 0x52, 2, ok, 0x1234, {}},
        {"byte at 0x5B", {}, 0x5B, 1, ok, 0xF0, {}},
        {"8-byte read aborts", {}, 0x50, 8, abort_, 0, {}},
        {"misaligned word read aborts", {}, 0x0A, 4, abort_, 0, {}},
        {"no register reads 0", {}, 0xFFC, 4, ok, 0, {}},
        {"write at 0x58 warns, kept", {{0x58, 0}}, 0x58, 4, ok, 0xF00FF00F, {std::string(invalid) + "58\n"}},
        {"write at 0x00 warns", {{0x00, 1}}, 0x00, 4, ok, 0, {std::string(invalid) + "0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs");
        b.init();
        for (const auto& w : c.writes)
            EXPECT_EQ(ok, b.write(w.first, w.second));
        const hosttest::Access a = b.read(c.offset, c.bytes);
        EXPECT_EQ(c.status, a.status);
        EXPECT_EQ(c.value, a.value);
        EXPECT_EQ(c.log, b.log);
    }
}

TEST(RavikIORegs, NarrowOrMisalignedWritesAbortSilently)
{
    hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs");
    b.init();
    b.write(0x50, 0x11111111);
    EXPECT_EQ(abort_, b.write(0x50, 0xFFFF, 2));
    EXPECT_EQ(abort_, b.write(0x50, 0xFF, 1));
    EXPECT_EQ(abort_, b.write(0x52, 0xFFFFFFFF, 4));
    EXPECT_EQ(abort_, b.write(0x50, 0xFFFFFFFF, 8));
    EXPECT_EQ(0x11111111u, b.value(0x50));
    EXPECT_TRUE(b.log.empty());
}

TEST(RavikIORegs, DebuggerSeesBusReadsAndMayNotWriteTheReadOnlyRows)
{
    hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs");
    auto& io = b.as<Component__Ravik_IORegs>();
    b.init();
    ke::DebugTableRecords records;
    io.makeDebugTableRecords(records);
    const char* names[] = {"FPGAIO_BUTTON", "FPGAIO_SWITCH", "FPGAIO_GP_REG1", "FPGAIO_GP_REG2",
                           "FPGAIO_GP_REG3", "FPGAIO_GP_REG4", "ETFR"};
    const uint32_t ids[] = {0x08, 0x28, 0x50, 0x54, 0x58, 0x5C, 9};
    ASSERT_EQ(8u, records.registers.size());
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(names[i], records.registers[i].name);
        EXPECT_EQ(ids[i], records.registers[i].registerId);
    }
    const uint64_t value[1] = {0x77};
    b.write(0x28, 0x12);
    EXPECT_EQ(0u, records.registerHooks[1].writeValue.call(0, 0x28, value, false));
    EXPECT_EQ((hosttest::Log{"0:IORegsWrite access error: Read only register - 0x28\n"}), b.take());
    EXPECT_EQ(0x12u, b.value(0x28));
    EXPECT_EQ(0u, records.registerHooks[0].writeValue.call(0, 0x08, value, false));
    EXPECT_EQ(3u, b.value(0x08)) << "a debugger writes BUTTON as the bus does";
    uint64_t words[2] = {};
    io.registerDebugRead(0x5C, words, false);
    EXPECT_EQ(0xABBA1234u, words[0]);
    EXPECT_TRUE(b.log.empty());
}

TEST(RavikIORegs, DebugMemoryAccessesTakeTheBusPath)
{
    hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs");
    b.init();
    EXPECT_EQ(ok, b.write(0x58, 5, 4, 0, true));
    EXPECT_EQ((hosttest::Log{"0:IORegs: Write access error: Invalid address 0x58\n"}), b.take());
    EXPECT_EQ(abort_, b.write(0x50, 5, 2, 0, true));
    EXPECT_EQ(0xABBAu, b.read(0x5E, 2, true).value);
}

TEST(RavikIORegs, ResetInputActsOnEachAssertion)
{
    hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs", with("diagnostics", "4"));
    b.init();
    const ke::Signal::State levels[] = {ke::Signal::Set, ke::Signal::Set, ke::Signal::Clear, ke::Signal::Set};
    int resets = 0;
    for (ke::Signal::State s : levels) {
        b.write(0x50, 0);
        testing::internal::CaptureStdout();
        b.drive("io_reset_in", s);
        const std::string out = testing::internal::GetCapturedStdout();
        if (b.value(0x50) == 0xFFFFFFFF) {
            ++resets;
            EXPECT_EQ("IORegs::reset() enter\nIORegs::reset() about to trigger composition.reset()\n"
                      "IORegs::reset() leave\n",
                      out);
        } else {
            EXPECT_EQ("", out);
        }
    }
    EXPECT_EQ(2, resets);
}

TEST(RavikIORegs, ControlResetRestoresTheRegistersQuietlyBelowDiagnostics4)
{
    hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs", with("diagnostics", "3"));
    b.init();
    b.write(0x08, 1);
    b.write(0x54, 7);
    testing::internal::CaptureStdout();
    b.reset(1);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0u, b.value(0x08));
    EXPECT_EQ(0xFFFFFFFFu, b.value(0x54));
    EXPECT_EQ(0xF00FF00Fu, b.value(0x58));
}

TEST(RavikIORegs, TheWindowStaysFourKiB)
{
    hosttest::Bench b(&Ravik_IORegs_GetFactory, "IORegs", with("pvbusslave.size", "0x10000"));
    b.init();
    EXPECT_EQ(ok, b.read(0x50).status);
    EXPECT_NE(ok, b.read(0x1050).status);
}

} // namespace
