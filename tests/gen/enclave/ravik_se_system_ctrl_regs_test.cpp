// The enclave's system control registers alone on a test master, with a
// recording peer on its reset output: the build configuration word, the
// stored registers, the two reset inputs and their syndrome, the access
// rule and the debug view.
#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"

#include <gtest/gtest.h>

#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_SE_System_CtrlRegs;
using IoT_Velmora_NMS::Ravik_SE_System_CtrlRegs_GetFactory;
using hosttest::Log;

// Bus statuses compared below: 1 for an access that completed, 2 for one that was aborted.
const uint32_t ok = 1, abortStatus = 2;
const std::string warning = "0:", name = "SysCtrlRegs";

// Builds a parameter set from name and value pairs; a repeated name keeps its last value. With no
// pairs the set is empty and the block runs on its own defaults.
ke::Params settings(std::initializer_list<std::pair<const char*, const char*>> values = {})
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// The block with a peer on secenc_reset_out, after init and a control
// reset; the log starts empty.
struct System : hosttest::Bench {
    // The peer is attached before init so that it sees the whole life of the block. What init and
    // reset send to it is then cleared, and a test's first take() starts with its own actions.
    explicit System(const ke::Params& params = settings())
        : hosttest::Bench(&Ravik_SE_System_CtrlRegs_GetFactory, "SysCtrlRegs", params)
    {
        signalPeer("secenc_reset_out");
        init();
        reset();
        log.clear();
    }
    Component__Ravik_SE_System_CtrlRegs& regs() { return as<Component__Ravik_SE_System_CtrlRegs>(); }
};

TEST(RavikSESystemCtrlRegs, BuildConfiguration)
{
    struct Case {
        // A null bootRom leaves both keys unset, which selects the defaults. The test below looks
        // at bootRom alone, so a row that sets it must set sram too.
        const char* bootRom;
        const char* sram;
        uint32_t value;
    };
    // The low half reads 16 << bootRom and the high half 8 << sram: 4 and 7 give 0x100 and 0x400.
    // The default row matches 1 and 4, giving 0x20 and 0x80. The 9s read like 4 and 7, so a value
    // that is too large is limited, not refused.
    const Case cases[] = {{nullptr, nullptr, 0x00800020}, {"4", "7", 0x04000100}, {"0", "0", 0x00080010},
                          {"9", "9", 0x04000100}};
    for (const Case& k : cases) {
        ke::Params p;
        if (k.bootRom != nullptr) {
            p["BootROM_config"] = k.bootRom;
            p["trustedSRAM_config"] = k.sram;
        }
        System s(p);
        EXPECT_EQ(k.value, s.value(0x0F8)) << (k.bootRom ? k.bootRom : "defaults");
        EXPECT_EQ(ok, s.write(0x0F8, 0));
        EXPECT_EQ(k.value, s.value(0x0F8));
        EXPECT_TRUE(s.take().empty()) << "a write is ignored silently";
    }
}

TEST(RavikSESystemCtrlRegs, StoredRegisters)
{
    System s;
    // Of the 32 bits written, bit 0 alone is kept.
    EXPECT_EQ(ok, s.write(0x008, 0xFFFFFFFF));
    EXPECT_EQ(0x1u, s.value(0x008));
    // The 5 of 0x25 reads back in both halves of the word, while bit 5 is dropped.
    EXPECT_EQ(ok, s.write(0x030, 0x25));
    EXPECT_EQ(0x00050005u, s.value(0x030));
    for (uint32_t offset : {0x014u, 0x018u, 0x01Cu, 0x020u}) {
        // Adding the offset gives the four registers different contents, 0xA5A50014 up to
        // 0xA5A50020, and shows that full words are kept.
        EXPECT_EQ(ok, s.write(offset, 0xA5A50000 + offset));
        EXPECT_EQ(0xA5A50000 + offset, s.value(offset));
    }
    // Neither 0 nor 3 changes the syndrome: a bus write cannot set its bits.
    EXPECT_EQ(ok, s.write(0x000, 0x0));
    EXPECT_EQ(ok, s.write(0x000, 0x3));
    EXPECT_EQ(0x0u, s.value(0x000));
    EXPECT_EQ(0x73u, s.value(0xFE0));
    EXPECT_TRUE(s.take().empty());
}

TEST(RavikSESystemCtrlRegs, WatchdogFallKeepsSyndromeAndScratch)
{
    System s;
    EXPECT_EQ(ok, s.write(0x014, 0x1234));
    EXPECT_EQ(ok, s.write(0x030, 0x25));
    s.drive("secenc_watchdog_reset", ke::Signal::Set);
    EXPECT_EQ((Log{"secenc_reset_out Clear", "secenc_reset_out Set"}), s.take()) << "the reset, then the output";
    EXPECT_EQ(0x2u, s.value(0x000));
    EXPECT_EQ(0x1234u, s.value(0x014));
    // Unlike 0x014, this register does not outlive the watchdog's reset: 0x25 was written and it
    // is back at 0x1.
    EXPECT_EQ(0x1u, s.value(0x030));
    // A control reset from outside goes further than the one the watchdog causes and clears the
    // syndrome and 0x014 as well.
    s.reset();
    EXPECT_EQ(0x0u, s.value(0x000));
    EXPECT_EQ(0x0u, s.value(0x014));
}

TEST(RavikSESystemCtrlRegs, TheInputsShareOneLevel)
{
    System s;
    s.drive("secenc_reset", ke::Signal::Set);
    s.drive("secenc_watchdog_reset", ke::Signal::Set);
    EXPECT_EQ(0x1u, s.value(0x000)) << "the second fall is no change";
    // Clear on either input lowers the shared level, so the next Set is a change again. It adds
    // bit 1 to the bit 0 already recorded, 0x1 | 0x2 = 0x3.
    s.drive("secenc_watchdog_reset", ke::Signal::Clear);
    s.drive("secenc_watchdog_reset", ke::Signal::Set);
    EXPECT_EQ(0x3u, s.value(0x000));
}

TEST(RavikSESystemCtrlRegs, AccessRule)
{
    System s;
    EXPECT_EQ(0u, s.value(0xFD4));
    EXPECT_EQ((Log{warning + name + ": Read access error: Invalid address 0xfd4\n"}), s.take());
    // 0xFE0 can be read but not written. Both writes still complete with ok on the bus; the
    // refusal shows in the messages alone.
    EXPECT_EQ(ok, s.write(0xFE0, 1));
    EXPECT_EQ(ok, s.write(0x004, 1));
    EXPECT_EQ((Log{warning + name + ": Write access error: Invalid address 0xfe0\n",
                   warning + name + ": Write access error: Invalid address 0x4\n"}),
              s.take());
    // Narrow reads pick their bytes out of 0x00800020: the lowest byte is 0x20, and the half word
    // at 0x0FA is 0x0080. A half word at the odd offset 0x0F9 is aborted, as is a half word write
    // to 0x014, which leaves that register at 0.
    EXPECT_EQ(0x20u, s.read(0x0F8, 1).value);
    EXPECT_EQ(0x80u, s.read(0x0FA, 2).value);
    EXPECT_EQ(abortStatus, s.read(0x0F9, 2).status);
    EXPECT_EQ(abortStatus, s.write(0x014, 0x12, 2));
    EXPECT_EQ(0u, s.value(0x014));
}

TEST(RavikSESystemCtrlRegs, DebugView)
{
    System s;
    ke::DebugTableRecords records;
    s.regs().makeDebugTableRecords(records);
    // The count is asserted before indexing: rows 0 to 16 are registers, 17 is ETFR and 18 closes
    // the list.
    ASSERT_EQ(19u, records.registers.size()) << "17 rows, ETFR and the closing record";
    EXPECT_STREQ("SE_BLD_CFG", records.registers[7].name);
    EXPECT_STREQ("ETFR", records.registers[17].name);
    const uint64_t value[1] = {0x7};
    // The hook answers 0 even for a read-only row; the refusal is seen in the log, and the value
    // is not sent to the bus as a write.
    EXPECT_EQ(0u, records.registerHooks[7].writeValue.call(0, 0x0F8, value, false));
    EXPECT_EQ((Log{warning + name + "Write access error: Read only register - 0xf8\n"}), s.take());
    EXPECT_EQ(0u, records.registerHooks[1].writeValue.call(0, 0x008, value, false));
    EXPECT_EQ(0x1u, s.value(0x008)) << "a writable row performs the bus write";
    EXPECT_EQ(0x100000A7u, s.regs().parameterIdFromName("BootROM_config"));
    EXPECT_EQ(0x1000003Cu, s.regs().parameterIdFromName("trustedSRAM_config"));
    EXPECT_EQ(0u, s.regs().parameterIdFromName("HOST_CPUWAIT_WEN"));
}

} // namespace
