// The host system control registers alone on a test master, with a
// recording peer on every output: reset values, the register writes and the
// outputs they drive (values and order), the access rule, the reset inputs,
// the power-policy interrupts, the debug view and the defaults.
#include "gen/host/component_ravik_host_system_ctrl_regs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/debug/tuvo_base.h"
#include "framework/instance_info.h"
#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_Host_System_CtrlRegs;
using IoT_Velmora_NMS::Ravik_Host_System_CtrlRegs_GetFactory;
using hosttest::Log;

// Bus statuses as the bench reports them: 1 for completed, 2 for aborted.
const uint32_t ok = 1, abortStatus = 2;

// Parameters for four cores of CPU type 1 and one external system. Entries in more are assigned
// last, so they replace a base value of the same name: {"num_cores", "2"} gives two cores.
ke::Params hostSettings(std::initializer_list<std::pair<const char*, const char*>> more = {})
{
    ke::Params p;
    p["HOST_CPU_TYPE"] = "1";
    p["num_cores"] = "4";
    p["num_extsys"] = "1";
    for (const auto& v : more)
        p[v.first] = v.second;
    return p;
}

// The block as the host makes it (1, 4, 1), every output on a peer except
// those named in `unbound`, after init and a reset; the log starts empty.
struct Ctrl : hosttest::Bench {
    // Peers are connected before init and reset so that every bound output is recorded from the
    // start. Ports left out through unbound have no listener, which the block can notice, as the
    // test of the unbound reset request line shows.
    explicit Ctrl(const ke::Params& params = hostSettings(), const std::vector<std::string>& unbound = {})
        : hosttest::Bench(&Ravik_Host_System_CtrlRegs_GetFactory, "HostSysCtrlRegs", params)
    {
        // True for a port that should get a peer, that is, one not listed in unbound. Just the
        // signal arrays below ask it, so the 64-bit, single, value and rate ports are connected
        // regardless.
        const auto bound = [&unbound](const std::string& port) {
            for (const std::string& u : unbound)
                if (u == port)
                    return false;
            return true;
        };
        const char* signalArrays[] = {"cfgend", "cfgte", "vinithi", "aa64naa32", "cp15sdisable",
                                      "extsys_reset_req", "extsys_cpuwait", "cpu_wakeup"};
        for (const char* array : signalArrays)
            for (int i = 0; i < 4; ++i) {
                const std::string port = std::string(array) + "[" + std::to_string(i) + "]";
                if (bound(port))
                    signalPeer(port);
            }
        // The 64-bit peers log the address in decimal, which is why the expected texts are built
        // with std::to_string.
        for (int i = 0; i < 4; ++i)
            value64Peer("rvbaraddr[" + std::to_string(i) + "]");
        for (const char* port : {"cryptodisable", "cfgsdisable", "interruptrouterlock", "firewall_lock",
                                 "hostcpu_clken", "uart_clken"})
            signalPeer(port);
        valuePeer("hostcpu_clksel");
        valuePeer("uart_clksel");
        ratePeer("hostcpu_clkdiv0");
        ratePeer("hostcpu_clkdiv1");
        ratePeer("uart_clkdiv");
        init();
        reset();
        // Drops what init and the first reset drove, so a test sees the effects of its own steps.
        log.clear();
    }
    Component__Ravik_Host_System_CtrlRegs& regs() { return as<Component__Ravik_Host_System_CtrlRegs>(); }
};

// Log entries begin with their severity: "1:" for information and "0:" for a warning.
const std::string info = "1:", warning = "0:", name = "HostSysCtrlRegs";

TEST(RavikHostSystemCtrlRegs, DefaultsAlone)
{
    ke::Params p;
    // Asks for a 0x100-byte window. The read at 0xFFC below lies beyond that and must still be
    // answered, so the setting has no effect on the decoded range.
    p["pvbusslave.size"] = "0x100";
    hosttest::Bench b(&Ravik_Host_System_CtrlRegs_GetFactory, "HostSysCtrlRegs", p);
    auto& r = b.as<Component__Ravik_Host_System_CtrlRegs>();
    EXPECT_EQ(1u, r.HOST_CPU_TYPE);
    EXPECT_EQ(4u, r.num_cores);
    EXPECT_EQ(0u, r.num_extsys);
    EXPECT_TRUE(r.EXT_SYS0_CPUWAIT_WEN);
    EXPECT_EQ(0x1000003Eu, r.parameterIdFromName("EXT_SYS0_CPUWAIT_WEN"));
    EXPECT_EQ(0x10000062u, r.parameterIdFromName("num_extsys"));
    EXPECT_EQ(0u, r.parameterIdFromName("size"));
    EXPECT_EQ(0xFFFFFFFFu, r.parameterIdFromName(""));
    b.init();
    b.reset();
    EXPECT_EQ(0xB1u, b.value(0xFFC)) << "the window is still 4 KiB";
    EXPECT_EQ(0u, b.value(0x310)) << "no external system";

    ke::ComponentFactory* factory = Ravik_Host_System_CtrlRegs_GetFactory();
    const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(5u, own->parameterCount);
    EXPECT_STREQ("Type of Host CPU: 0 - PG2, 1 - PH1, 2 - PJ4, 3 - PL6.", own->parameters[1].description);
    // Walks every entry the factory describes, not just the block's own, to prove that "size" is
    // offered nowhere as a parameter. An entry may be null and is then skipped.
    for (uint32_t e = 0; e < factory->getInstanceInfoCount(); ++e) {
        const ke::InstanceInfo* entry = factory->getInstanceInfo(e);
        for (uint32_t i = 0; entry != nullptr && i < entry->parameterCount; ++i)
            EXPECT_STRNE("size", entry->parameters[i].name);
    }
    // Released last, because the descriptions read above were obtained from this factory.
    factory->release();
}

TEST(RavikHostSystemCtrlRegs, ValuesAfterReset)
{
    // Besides registers with a reset value, the table includes identification words and offsets
    // that read 0.
    struct Case {
        uint32_t offset;
        uint32_t value;
    } cases[] = {{0x300, 0x1},  {0x800, 0x1},  {0x810, 0x1},  {0x860, 0x101}, {0x310, 0x1},
                 {0x318, 0},    {0xFD0, 0x04}, {0xFE0, 0x78}, {0xFF0, 0x0D},  {0xFD4, 0},
                 {0xFEC, 0},    {0x200, 0},    {0xB00, 0},    {0xA10, 0}};
    Ctrl c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.offset);
        EXPECT_EQ(k.value, c.value(k.offset));
    }
    for (uint32_t offset : {0x504u, 0x508u, 0xA04u, 0xA08u}) {
        SCOPED_TRACE(offset);
        // All ones are written so that any bit the register kept would show in the read.
        c.write(offset, 0xFFFFFFFF);
        EXPECT_EQ(0u, c.value(offset)) << "write-only registers read 0";
    }
    // Without the write enable the wait bit reads 0 after reset, although the extsys_cpuwait line
    // is still driven Set, as a later test checks.
    Ctrl noWriteEnable(hostSettings({{"EXT_SYS0_CPUWAIT_WEN", "false"}}));
    EXPECT_EQ(0u, noWriteEnable.value(0x310));
}

TEST(RavikHostSystemCtrlRegs, ResetDrivesTheCoresAndTheExternalSystem)
{
    Ctrl c;
    // A second reset is needed because the constructor discarded the log of the first.
    c.reset();
    Log expected;
    const std::string vector = info + "PE_RVBAR_LW not implemented for HOST_CPU_TYPE=1\n";
    // The order is part of the check: each core's lines come together, cores 0 to 3 in turn, then
    // the shared lines, then the external system with its wait line ahead of its reset request.
    for (int n = 0; n < 4; ++n) {
        const std::string i = "[" + std::to_string(n) + "]";
        expected.insert(expected.end(), {vector, "vinithi" + i + " Clear", "cfgte" + i + " Clear",
                                         "cfgend" + i + " Clear", "cp15sdisable" + i + " Clear"});
    }
    expected.insert(expected.end(), {"cryptodisable Clear", "cfgsdisable Clear", "interruptrouterlock Clear",
                                     "firewall_lock Clear", "extsys_cpuwait[0] Set", "extsys_reset_req[0] Clear"});
    EXPECT_EQ(expected, c.log);
}

TEST(RavikHostSystemCtrlRegs, CpuClockSelect)
{
    // Diagnostics 4 adds the "write of" line, which must come before the outputs that the write
    // drives.
    Ctrl c(hostSettings({{"diagnostics", "4"}}));
    EXPECT_EQ(ok, c.write(0x800, 5));
    EXPECT_EQ((Log{info + name + ": write of 0x5 to 0x800\n", "hostcpu_clken Set", "hostcpu_clksel 2",
                   info + name + ": HOSTCPUCLK_CTRL set to 0x5 (new clkselect: 5)clksel: 5)\n"}),
              c.take());
    // The requested select is in the low bits and the current one from bit 8 up, so 5 reads back
    // as 0x505.
    EXPECT_EQ(0x505u, c.value(0x800));
    // Select 0 gates the clock: the enable goes Clear and hostcpu_clksel is not driven at all.
    c.write(0x800, 0);
    EXPECT_EQ((Log{info + name + ": write of 0x0 to 0x800\n", "hostcpu_clken Clear",
                   info + name + ": HOSTCPUCLK_CTRL set to 0x0 (new clkselect: 0)Gated)\n"}),
              c.take());
}

// The field holds the divider minus one, so writing 3 gives a rate of 1 to 4. The same register at
// 0x808 is written in each case; the selected source decides which divider port is driven, and
// source 1 drives neither.
TEST(RavikHostSystemCtrlRegs, CpuClockDividerFollowsTheCurrentSource)
{
    struct Case {
        uint32_t select;
        Log calls;
    } cases[] = {{2, {"hostcpu_clkdiv0 set(1, 4)"}}, {4, {"hostcpu_clkdiv1 set(1, 4)"}}, {1, {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.select);
        Ctrl c;
        c.write(0x800, k.select);
        c.log.clear();
        c.write(0x808, 3);
        EXPECT_EQ(k.calls, c.log);
        // The requested divider is in the low half and the current one in the high half.
        EXPECT_EQ(0x30003u, c.value(0x808));
    }
    Ctrl c(hostSettings({{"diagnostics", "1"}}));
    // The low five bits count: 0x21 & 0x1F = 1, a divider of 2. The source is still the one from
    // reset, so no rate output is driven and the text is the only entry.
    c.write(0x804, 0x21);
    EXPECT_EQ((Log{info + name + ": HOSTCPUCLK_DIV0 set to 0x21 ( divider: 2)\n"}), c.log);
}

TEST(RavikHostSystemCtrlRegs, PlainClockControlsAndDividers)
{
    Ctrl c(hostSettings({{"diagnostics", "1"}}));
    c.write(0x810, 0x05000002);
    // The select 2 is copied into the current field at bit 8, and the 5 in the top byte, which the
    // log calls the delay, is kept.
    EXPECT_EQ(0x05000202u, c.value(0x810));
    const std::string first = info + name + ": ZICCLK_CTRL set to 0x5000002 (new clkselect: 2)";
    // One write logs two entries with the same beginning; the second goes on with the select and
    // the delay.
    EXPECT_EQ((Log{first + "\n", first + "clkselect: 2delay: 5)\n"}), c.take());
    c.write(0x854, 0xFF);
    // 0xFF is cut to five bits, 0x1F, and shown in both halves; 0x1F + 1 gives the divider of 32.
    EXPECT_EQ(0x1F001Fu, c.value(0x854));
    EXPECT_EQ((Log{info + name + ": HOSTUARTCLK_DIV0 set to 0xff ( divider: 32)\n"}), c.take())
        << "uart_clkdiv is never driven";
}

TEST(RavikHostSystemCtrlRegs, UartClockSelectDrivesItsGateBothWays)
{
    Ctrl c(hostSettings({{"diagnostics", "4"}}));
    // Starts with select 0 to see the gate close, so that the write of 5 has to open it again
    // before it drives the select.
    c.write(0x850, 0);
    c.write(0x850, 5);
    EXPECT_EQ((Log{info + name + ": write of 0x0 to 0x850\n", "uart_clken Clear",
                   info + name + ": write of 0x5 to 0x850\n", "uart_clken Set", "uart_clksel 2"}),
              c.log);
    EXPECT_EQ(0x505u, c.value(0x850));
}

TEST(RavikHostSystemCtrlRegs, HostLockRefusesTheConfigurationRegisters)
{
    Ctrl c;
    // 0x504 sets lock bits, 0x508 clears them and 0x500 shows the result. Bit 7 is the host lock.
    c.write(0x504, 0x80);
    c.log.clear();
    c.write(0x000, 1);
    c.write(0x010, 0xF);
    c.write(0x300, 0xE);
    // Three writes but two messages: the one to 0x300 is refused silently, so its unchanged value
    // is the evidence.
    EXPECT_EQ((Log{info + "HOST_LOCK is set, cannot write to CLUS_CFG register\n",
                   info + "HOST_LOCK is set, cannot write to PE_CFG0registers\n"}),
              c.take());
    EXPECT_EQ(0u, c.value(0x000));
    EXPECT_EQ(0u, c.value(0x010));
    EXPECT_EQ(1u, c.value(0x300));
    c.write(0x508, 0x80);
    EXPECT_EQ(0u, c.value(0x500));
    c.log.clear();
    c.write(0x000, 1);
    EXPECT_EQ((Log{"cryptodisable Set"}), c.take()) << "the clear lifted the lock";
    // Bit 31 locks the lock bits themselves. With it set, even a clear of all ones leaves 0x500 as
    // it was.
    c.write(0x504, 0x80000080);
    c.write(0x508, 0xFFFFFFFF);
    EXPECT_EQ(0x80000080u, c.value(0x500)) << "the lock of the locks ignores the clear";
}

TEST(RavikHostSystemCtrlRegs, LockSetDrivesTheLockOutputs)
{
    Ctrl c;
    c.write(0x504, 0x41);
    EXPECT_EQ((Log{"cfgsdisable Set", "interruptrouterlock Clear", "firewall_lock Set"}), c.take())
        << "the secure disables stay untouched";
    // The bits accumulate to 0x49, so cfgsdisable and firewall_lock are driven Set again although
    // this write carries neither of their bits. Bit 3 belongs to core 1's secure disable, and this
    // time the cp15sdisable lines of all four cores are driven.
    c.write(0x504, 0x08);
    EXPECT_EQ((Log{"cfgsdisable Set", "cp15sdisable[0] Clear", "cp15sdisable[1] Set", "cp15sdisable[2] Clear",
                   "cp15sdisable[3] Clear", "interruptrouterlock Clear", "firewall_lock Set"}),
              c.take());
}

TEST(RavikHostSystemCtrlRegs, WakeupReleasesTheHighestNewCore)
{
    Ctrl c(hostSettings({{"diagnostics", "4"}}));
    c.log.clear();
    testing::internal::CaptureStdout();
    // 0x6 names cores 1 and 2, but the release goes to core 2 alone. Repeating it finds no new
    // core and drives nothing; 0x8 then releases core 3. The register collects the bits: 0x6 | 0x8
    // = 0xE.
    c.write(0x308, 0x6);
    c.write(0x308, 0x6);
    c.write(0x308, 0x8);
    EXPECT_EQ("HostSysCtrlRegsTurning on CPU-2...\nHostSysCtrlRegsTurning on CPU-3...\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ((Log{info + name + ": write of 0x6 to 0x308\n", "cpu_wakeup[2] Clear",
                   info + name + ": write of 0x6 to 0x308\n", info + name + ": write of 0x8 to 0x308\n",
                   "cpu_wakeup[3] Clear"}),
              c.log);
    EXPECT_EQ(0xEu, c.value(0x308));
}

TEST(RavikHostSystemCtrlRegs, ExternalSystemResetControl)
{
    Ctrl c;
    // Bit 1 requests a reset. Once the line has taken it, the request bit drops and the wait bit
    // is set, so 2 reads back as 1 and the status at 0x314 becomes 4.
    c.write(0x310, 2);
    EXPECT_EQ((Log{"extsys_reset_req[0] Set", "extsys_cpuwait[0] Set"}), c.take());
    EXPECT_EQ(1u, c.value(0x310));
    EXPECT_EQ(4u, c.value(0x314));
    // Writing the wait bit as 0 lets the external CPU run, and dropping the request returns the
    // status to 0.
    c.write(0x310, 0);
    EXPECT_EQ((Log{"extsys_reset_req[0] Clear", "extsys_cpuwait[0] Clear"}), c.take());
    EXPECT_EQ(0u, c.value(0x310));
    EXPECT_EQ(0u, c.value(0x314));
    c.write(0x310, 1);
    EXPECT_EQ(0u, c.value(0x310)) << "software never sets the wait bit";
    EXPECT_EQ((Log{"extsys_reset_req[0] Clear"}), c.take());
    c.write(0x318, 2);
    EXPECT_EQ(0u, c.value(0x318)) << "external system 1 is not implemented";
    EXPECT_TRUE(c.log.empty());
}

TEST(RavikHostSystemCtrlRegs, AnUnboundResetRequestLineGivesStatus6)
{
    // With no peer on the request line the reset cannot be delivered: the request bit stays set,
    // the status reads 6 instead of 4, and the wait line is cleared rather than raised.
    Ctrl c(hostSettings(), {"extsys_reset_req[0]"});
    c.write(0x310, 2);
    EXPECT_EQ(6u, c.value(0x314));
    EXPECT_EQ(2u, c.value(0x310));
    EXPECT_EQ((Log{"extsys_cpuwait[0] Clear"}), c.log);
}

TEST(RavikHostSystemCtrlRegs, WithoutTheWriteEnableTheExternalCpuStaysHeld)
{
    Ctrl c(hostSettings({{"EXT_SYS0_CPUWAIT_WEN", "false"}}));
    c.reset();
    // The external system's two lines are the last that a reset drives, so they are found at the
    // end of the log.
    EXPECT_EQ("extsys_cpuwait[0] Set", c.log[c.log.size() - 2]);
    EXPECT_EQ("extsys_reset_req[0] Clear", c.log.back());
    c.log.clear();
    // Compare the default settings, where the same write also drives extsys_cpuwait[0]. Here the
    // wait line is left alone.
    c.write(0x310, 2);
    EXPECT_EQ((Log{"extsys_reset_req[0] Set"}), c.log);
}

TEST(RavikHostSystemCtrlRegs, CpuTypes)
{
    Ctrl two(hostSettings({{"HOST_CPU_TYPE", "2"}}));
    // Core 1's registers start at 0x020: 0x024 is the low word of its reset vector and 0x028 the
    // high word. Either write sends the whole 64-bit address, so the first one goes out with a low
    // half of 0.
    two.write(0x028, 0xABC);
    // The two lowest bits are dropped, as 0x77 becomes 0x74, both in the address sent and in the
    // value read back.
    two.write(0x024, 0x12345677);
    EXPECT_EQ((Log{"rvbaraddr[1] " + std::to_string(0xABC00000000ull),
                   "rvbaraddr[1] " + std::to_string(0xABC12345674ull)}),
              two.take());
    EXPECT_EQ(0x12345674u, two.value(0x024));
    two.write(0x010, 0x9);
    EXPECT_EQ((Log{"aa64naa32[0] Set", "vinithi[0] Clear", "cfgte[0] Clear", "cfgend[0] Set"}), two.take());

    Ctrl zero(hostSettings({{"HOST_CPU_TYPE", "0"}}));
    // With CPU type 0 the write is logged as not implemented and not stored. With type 1 the same
    // write drives cryptodisable.
    zero.write(0x000, 1);
    EXPECT_EQ((Log{info + "CLUS_CFG not implemented for all HOST_CPU_TYPE\n"}), zero.log);
    EXPECT_EQ(0u, zero.value(0x000));
}

TEST(RavikHostSystemCtrlRegs, AccessRule)
{
    Ctrl c;
    EXPECT_EQ(abortStatus, c.read(0x800, 2).status);
    EXPECT_EQ(abortStatus, c.read(0x802, 4).status);
    // A halfword write aborts before it reaches the register, so the select keeps its reset value
    // of 1 and no output moves.
    EXPECT_EQ(abortStatus, c.write(0x800, 5, 2));
    EXPECT_EQ(1u, c.value(0x800)) << "the aborted write touched nothing";
    EXPECT_TRUE(c.log.empty());
    // Unlike a wrong width or alignment, an unknown address does not abort: the read completes
    // with 0 and leaves a warning.
    const hosttest::Access invalid = c.read(0x004);
    EXPECT_EQ(ok, invalid.status);
    EXPECT_EQ(0u, invalid.value);
    EXPECT_EQ((Log{warning + name + ": Read access error: Invalid address 0x4\n"}), c.take());
    EXPECT_EQ(ok, c.write(0x404, 1));
    // 0xFE0 can be read as an identification word, but a write to it is reported as an invalid
    // address.
    EXPECT_EQ(ok, c.write(0xFE0, 1));
    EXPECT_EQ((Log{warning + name + ": Write access error: Invalid address 0x404\n",
                   warning + name + ": Write access error: Invalid address 0xfe0\n"}),
              c.take());
    EXPECT_EQ(ok, c.write(0x200, 1));
    EXPECT_TRUE(c.log.empty()) << "read-only registers ignore bus writes silently";
    c.write(0x000, 1, 4, 0, true);
    EXPECT_EQ((Log{"cryptodisable Set"}), c.take()) << "a debug write acts as a write";
}

// Both inputs feed a single stored level, and a reset happens when that level goes from Clear to
// Set. A Set from either input is therefore ignored while the other has left the level Set.
TEST(RavikHostSystemCtrlRegs, ResetInputsShareOneLevel)
{
    Ctrl c;
    // Writing 0xE makes the boot mask read 0xF, since bit 0 stays set. That marks the register: a
    // return to 1 shows that a reset took place.
    c.write(0x300, 0xE);
    c.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(1u, c.value(0x200));
    EXPECT_EQ(1u, c.value(0x300)) << "the registers were reset";
    c.write(0x300, 0xE);
    c.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(0xFu, c.value(0x300)) << "a second Set is no change";
    c.drive("poreset", ke::Signal::Clear);
    c.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(1u, c.value(0x300));
    c.drive("sysresetreq", ke::Signal::Set);
    EXPECT_EQ(1u, c.value(0x200)) << "poreset then sysresetreq: one reset";
    // The level has to fall before sysresetreq counts. The syndrome at 0x200 then gains bit 3 and
    // keeps bit 0 from the earlier poreset: 0x1 | 0x8 = 0x9.
    c.drive("sysresetreq", ke::Signal::Clear);
    c.drive("sysresetreq", ke::Signal::Set);
    EXPECT_EQ(0x9u, c.value(0x200));
    c.write(0x300, 0xE);
    c.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(0xFu, c.value(0x300)) << "Set while sysresetreq is Set";
    EXPECT_EQ(0x9u, c.value(0x200));
}

TEST(RavikHostSystemCtrlRegs, ResetInputLinesWithDiagnostics)
{
    Ctrl c(hostSettings({{"diagnostics", "4"}}));
    testing::internal::CaptureStdout();
    c.drive("sysresetreq", ke::Signal::Set);
    // The level is already Set, so poreset prints its entry line and stops there. The syndrome
    // therefore shows sysresetreq's bit 0x8 without the poreset bit.
    c.drive("poreset", ke::Signal::Set);
    EXPECT_EQ("HostSysCtrlRegs::sysresetreq(Set) enter\n"
              "HostSysCtrlRegs::es_reset() enter\n"
              "HostSysCtrlRegs::es_reset_handler() enter\n"
              "HostSysCtrlRegsEXT_SYS0_RST_CTRL set to 0x1\n"
              "HostSysCtrlRegs::es_reset_handler() leave\n"
              "HostSysCtrlRegs::es_reset() leave\n"
              "HostSysCtrlRegs::sysresetreq() leave\n"
              "HostSysCtrlRegs::poreset(Set) enter\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(0x8u, c.value(0x200));
}

TEST(RavikHostSystemCtrlRegs, BeforeInitTheSharedLevelIsSet)
{
    // A plain bench, because Ctrl would already have run init.
    hosttest::Bench b(&Ravik_Host_System_CtrlRegs_GetFactory, "HostSysCtrlRegs", hostSettings());
    b.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(0u, b.value(0x200)) << "all state starts at zero: no change";
    b.init();
    b.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(1u, b.value(0x200)) << "init made the level Clear";
}

TEST(RavikHostSystemCtrlRegs, ControlResetClearsAllButTheCoresAboveNumCores)
{
    Ctrl c(hostSettings({{"num_cores", "2"}}));
    // PE3_CFG accepts the write although num_cores is 2. Resets walk the cores up to num_cores, so
    // the value survives them.
    c.write(0x040, 0x5);
    c.write(0x020, 0x3);
    c.drive("poreset", ke::Signal::Set);
    // Without this Clear the shared level would stay Set and the sysresetreq below would not be
    // recorded.
    c.drive("poreset", ke::Signal::Clear);
    c.drive("sysresetreq", ke::Signal::Set);
    EXPECT_EQ(0x9u, c.value(0x200));
    // The input resets add their bits to the syndrome; the control protocol's reset clears it.
    c.reset();
    EXPECT_EQ(0u, c.value(0x200));
    EXPECT_EQ(0x5u, c.value(0x040)) << "core 3 keeps PE3_CFG";
    EXPECT_EQ(0u, c.value(0x020)) << "core 1 is reset";
}

TEST(RavikHostSystemCtrlRegs, PowerPolicyInterrupts)
{
    Ctrl c(hostSettings({{"diagnostics", "4"}}));
    testing::internal::CaptureStdout();
    c.drive("host_qelt_intr_input[0]", ke::Signal::Set);
    c.drive("host_qelt_intr_input[4]", ke::Signal::Set);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("HostSysCtrlRegs::host_qelt_intr_input[0](Set) enter\n"
              "HostSysCtrlRegs::host_qelt_intr_input[4](Set) enter\n",
              out);
    // Input 0 shows as 0x08 and input 4 as 0x80. Clearing input 0 below removes its own bit and
    // leaves the other.
    EXPECT_EQ(0x88u, c.value(0xB00));
    c.drive("host_qelt_intr_input[0]", ke::Signal::Clear);
    EXPECT_EQ(0x80u, c.value(0xB00));
    testing::internal::CaptureStdout();
    c.drive("host_qelt_intr_input[2]", ke::Signal::Set);
    EXPECT_EQ("HostSysCtrlRegs::host_qelt_intr_input[2](Set) enter\n", testing::internal::GetCapturedStdout());
    // The entry lines need diagnostics 4; at 3 the same input prints nothing.
    Ctrl quiet(hostSettings({{"diagnostics", "3"}}));
    testing::internal::CaptureStdout();
    quiet.drive("host_qelt_intr_input[2]", ke::Signal::Set);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(RavikHostSystemCtrlRegs, DebugView)
{
    Ctrl c;
    auto& r = c.regs();
    ke::DebugTableRecords records;
    r.makeDebugTableRecords(records);
    ASSERT_EQ(63u, records.registers.size()) << "62 and the closing record";
    EXPECT_STREQ("CLUS_CFG", records.registers[0].name);
    EXPECT_STREQ("PE0_RVBARADDR_UP", records.registers[3].name);
    EXPECT_STREQ("CID3", records.registers[60].name);
    EXPECT_STREQ("ETFR", records.registers[61].name);
    EXPECT_EQ(1u, records.registers[61].registerId);

    uint64_t words[1] = {};
    // Hooks and register records share their index, so entry 14 is read through its own hook with
    // its own id.
    records.registerHooks[14].readValue.call(0, records.registers[14].registerId, words, false);
    EXPECT_STREQ("HOST_CPU_BOOT_MSK", records.registers[14].name);
    EXPECT_EQ(1u, words[0]);

    c.log.clear();
    int refused = 0;
    // Stops before ETFR at index 61, whose id is not a bus offset. For the 61 entries covered here
    // the id doubles as the offset, which lets c.value() check each one over the bus.
    for (std::size_t i = 0; i < 61; ++i) {
        const ke::TUVORegisterDescription& d = records.registers[i];
        const uint64_t before = c.value(d.registerId);
        // 0x3 has neither the host lock at bit 7 nor the lock of the locks at bit 31, so writing
        // it to the lock set register does not block the configuration registers tested after it.
        const uint64_t value[1] = {0x3};
        EXPECT_EQ(0u, records.registerHooks[i].writeValue.call(0, d.registerId, value, false)) << d.name;
        // The debugger's refusal text joins the instance name directly to the message, without the
        // separator that the bus messages have.
        const std::string refusal = warning + name + "Write access error: Read only register - 0x";
        char hexId[16];
        std::snprintf(hexId, sizeof hexId, "%x", d.registerId);
        // A refused write still returns 0 and is recognised by its message, which must be the last
        // entry in the log.
        if (!c.log.empty() && c.log.back() == refusal + hexId + "\n") {
            ++refused;
            EXPECT_EQ(before, c.value(d.registerId)) << d.name;
        }
        c.log.clear();
    }
    EXPECT_EQ(26, refused);

    // The debugger is refused at this offset, yet a bus write is stored, so the read-only rule
    // here belongs to the debug view and not to the register.
    EXPECT_EQ(ok, c.write(0x018, 0x12));
    EXPECT_EQ(0x12u, c.value(0x018)) << "the bus writes the upper reset-vector word";
}

} // namespace

namespace {

// Builds one entry for the adaptor's calls. The word goes into the first four bytes, lowest byte
// first: 0x12345678 becomes 78 56 34 12. The rest stays zero from the memset.
eslapi::TUVORegisterValue_t registerNumber(uint32_t n, uint32_t word = 0)
{
    eslapi::TUVORegisterValue_t v;
    std::memset(&v, 0, sizeof v);
    v.regNumber = n;
    for (int i = 0; i < 4; ++i)
        v.bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    return v;
}

// The view a debugger gets after configure, by register number.
TEST(RavikHostSystemCtrlRegs, DebuggerThroughTheAdaptor)
{
    Ctrl c;
    c.configure();
    ke::TUVOBase* adaptor = c.regs().getDebugAdaptor();
    ASSERT_NE(nullptr, adaptor);
    uint32_t count = 0;
    // The adaptor takes the position in the register table, not the bus offset: 14 is
    // HOST_CPU_BOOT_MSK at 0x300, 13 is the syndrome at 0x200, and 3 is PE0_RVBARADDR_UP at 0x018.
    eslapi::TUVORegisterValue_t mask[] = {registerNumber(14)};
    ASSERT_EQ(0u, adaptor->TUVORegRead(1, mask, &count, 0));
    EXPECT_EQ(1u, mask[0].bytes[0]) << "HOST_CPU_BOOT_MSK after reset";
    c.log.clear();
    eslapi::TUVORegisterValue_t syndrome[] = {registerNumber(13, 0xF)};
    EXPECT_EQ(0u, adaptor->TUVORegWrite(1, syndrome, &count, 0)) << "the refusal answers success";
    EXPECT_EQ((Log{warning + name + "Write access error: Read only register - 0x200\n"}), c.take());
    eslapi::TUVORegisterValue_t upper[] = {registerNumber(3, 0x7)};
    EXPECT_EQ(0u, adaptor->TUVORegWrite(1, upper, &count, 0));
    EXPECT_EQ((Log{warning + name + "Write access error: Read only register - 0x18\n"}), c.take());
    EXPECT_EQ(0u, c.value(0x018)) << "core 0's upper reset-vector word refused to the debugger";
    // Register 0 is CLUS_CFG. The write takes the same path as one from the bus, as the driven
    // cryptodisable line shows.
    eslapi::TUVORegisterValue_t config[] = {registerNumber(0, 1)};
    EXPECT_EQ(0u, adaptor->TUVORegWrite(1, config, &count, 0));
    EXPECT_EQ((Log{"cryptodisable Set"}), c.take()) << "a read-write register takes the write";
}

} // namespace
