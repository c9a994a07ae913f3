// The enclave's chassis control registers alone on a test master, with a
// recording peer on every output: host reset and CPU wait, the SoC reset
// request and its syndrome, the interrupt path and masks, the clock
// control and divider with their messages, the access rule and the debug
// view.
#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"

#include <gtest/gtest.h>

#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_SE_Chassis_CtrlRegs;
using IoT_Velmora_NMS::Ravik_SE_Chassis_CtrlRegs_GetFactory;
using hosttest::Log;

const uint32_t ok = 1, abortStatus = 2;
const std::string info = "1:", warning = "0:", name = "ChassisCtrlRegs";

ke::Params settings(std::initializer_list<std::pair<const char*, const char*>> values = {})
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// The block as "ChassisCtrlRegs", a peer on every output except those
// named in `unbound`, after init and a control reset; stdout is captured
// from the start and the log starts empty.
struct Chassis : hosttest::Bench {
    explicit Chassis(const ke::Params& params = settings(), const std::vector<std::string>& unbound = {})
        : hosttest::Bench(&Ravik_SE_Chassis_CtrlRegs_GetFactory, "ChassisCtrlRegs", params)
    {
        const auto bound = [&unbound](const std::string& port) {
            for (const std::string& u : unbound)
                if (u == port)
                    return false;
            return true;
        };
        for (const char* port : {"secenc_clken", "host_reset_req", "host_cpuwait", "soc_reset_out"})
            if (bound(port))
                signalPeer(port);
        for (int i = 0; i < 128; ++i)
            signalPeer("secenc_chs_intisr_out[" + std::to_string(i) + "]");
        valuePeer("secenc_clksel");
        ratePeer("secenc_clkdiv");
        init();
        reset();
        log.clear();
    }
    Component__Ravik_SE_Chassis_CtrlRegs& regs() { return as<Component__Ravik_SE_Chassis_CtrlRegs>(); }
};

TEST(RavikSEChassisCtrlRegs, ControlResetValues)
{
    Chassis c;
    struct Row {
        uint32_t offset;
        uint32_t value;
    };
    const Row rows[] = {{0x000, 0x1},        {0x004, 0},    {0x008, 0},    {0x00C, 0},    {0x020, 0},
                        {0x400, 0},          {0x404, 0},    {0x800, 0x101}, {0x804, 0x00010001},
                        {0xA00, 0},          {0xA04, 0},    {0xA10, 0},    {0xFD0, 0x04}, {0xFE0, 0x77},
                        {0xFE4, 0xB0},       {0xFE8, 0x0B}, {0xFF0, 0x0D}, {0xFF4, 0xF0}, {0xFF8, 0x05},
                        {0xFFC, 0xB1},       {0xFD4, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(r.value, c.value(r.offset)) << std::hex << r.offset;
    EXPECT_TRUE(c.take().empty()) << "PID5 to PID7 answer without a warning";
}

TEST(RavikSEChassisCtrlRegs, EveryHostResetControlWriteAndResetIsPrinted)
{
    Chassis c;
    testing::internal::CaptureStdout();
    c.reset();
    EXPECT_EQ(ok, c.write(0x000, 0x0));
    EXPECT_EQ(name + "HOST_SYS_RST_CTRL set to 0x1\n" + name + "HOST_SYS_RST_CTRL set to 0x0\n",
              testing::internal::GetCapturedStdout());
}

TEST(RavikSEChassisCtrlRegs, HostResetRequest)
{
    struct Case {
        bool connected;
        uint32_t status;
        Log driven;
    };
    // A write of 0 to bit 0 also releases the CPU wait (the write enable is on).
    const Case cases[] = {{true, 0x4, {"host_reset_req Set", "host_cpuwait Clear"}},
                          {false, 0x6, {"host_cpuwait Clear"}}};
    for (const Case& k : cases) {
        Chassis c(settings(), k.connected ? std::vector<std::string>{} : std::vector<std::string>{"host_reset_req"});
        EXPECT_EQ(ok, c.write(0x000, 0x2));
        EXPECT_EQ(k.driven, c.take());
        EXPECT_EQ(k.status, c.value(0x004));
        EXPECT_EQ(0x2u, c.value(0x000)) << "bit 0 ends 0 whatever it was";
        EXPECT_EQ(ok, c.write(0x000, 0x0));
        EXPECT_EQ(k.connected ? (Log{"host_reset_req Clear", "host_cpuwait Clear"}) : Log{"host_cpuwait Clear"},
                  c.take());
        EXPECT_EQ(0u, c.value(0x004));
    }
}

TEST(RavikSEChassisCtrlRegs, CpuWaitFollowsItsWriteEnable)
{
    {
        Chassis c;
        c.reset();
        const Log afterReset = c.take();
        EXPECT_NE(afterReset.end(), std::find(afterReset.begin(), afterReset.end(), "host_cpuwait Set"));
        EXPECT_EQ(0x1u, c.value(0x000));
        EXPECT_EQ(ok, c.write(0x000, 0x0));
        EXPECT_EQ((Log{"host_reset_req Clear", "host_cpuwait Clear"}), c.take());
        EXPECT_EQ(0x0u, c.value(0x000));
        EXPECT_EQ(ok, c.write(0x000, 0x1));
        EXPECT_EQ(0x0u, c.value(0x000)) << "a write never sets bit 0";
    }
    Chassis c(settings({{"HOST_CPUWAIT_WEN", "false"}}));
    EXPECT_FALSE(c.regs().HOST_CPUWAIT_WEN);
    EXPECT_EQ(0x0u, c.value(0x000));
    EXPECT_EQ(ok, c.write(0x000, 0x0));
    EXPECT_EQ(ok, c.write(0x000, 0x1));
    EXPECT_EQ((Log{"host_reset_req Clear", "host_reset_req Clear"}), c.take()) << "host_cpuwait never released";
}

TEST(RavikSEChassisCtrlRegs, SocResetRequestIsRecordedOnce)
{
    Chassis c;
    EXPECT_EQ(ok, c.write(0x008, 0x2));
    EXPECT_EQ(ok, c.write(0x008, 0x3));
    EXPECT_EQ((Log{"soc_reset_out Set"}), c.take());
    EXPECT_EQ(0x1u, c.value(0x00C));
    EXPECT_EQ(0x2u, c.value(0x008));

    // The syndrome survives the block's own reset, which releases the output
    // and opens the request again; only the control reset clears it.
    c.drive("reset_in", ke::Signal::Set);
    EXPECT_EQ(0x1u, c.value(0x00C));
    EXPECT_EQ(0x0u, c.value(0x008));
    c.log.clear();
    EXPECT_EQ(ok, c.write(0x008, 0x2));
    EXPECT_EQ((Log{"soc_reset_out Set"}), c.take());
    c.reset();
    EXPECT_EQ(0x0u, c.value(0x00C));
}

TEST(RavikSEChassisCtrlRegs, SocWatchdogFall)
{
    Chassis c;
    c.drive("soc_watchdog_reset", ke::Signal::Set);
    EXPECT_EQ((Log{"soc_reset_out Set"}), c.take());
    EXPECT_EQ(0x8u, c.value(0x00C));
    c.drive("soc_watchdog_reset", ke::Signal::Set);
    EXPECT_TRUE(c.take().empty()) << "a second Set does nothing";
    EXPECT_EQ(ok, c.write(0x008, 0x2));
    EXPECT_TRUE(c.take().empty()) << "a request is blocked until the level returns";
    c.drive("soc_watchdog_reset", ke::Signal::Clear);
    EXPECT_EQ(ok, c.write(0x008, 0x2));
    EXPECT_EQ((Log{"soc_reset_out Set"}), c.take());
    EXPECT_EQ(0x9u, c.value(0x00C));
}

TEST(RavikSEChassisCtrlRegs, InterruptPathAndMasks)
{
    Chassis c;
    c.drive("secenc_chs_intisr_input[5]", ke::Signal::Set);
    EXPECT_EQ((Log{"secenc_chs_intisr_out[5] Set"}), c.take());
    EXPECT_EQ(0x20u, c.value(0x010));
    EXPECT_EQ(ok, c.write(0x020, 0x20));
    EXPECT_EQ((Log{"secenc_chs_intisr_out[5] Clear"}), c.take());
    c.drive("secenc_chs_intisr_input[5]", ke::Signal::Set);
    EXPECT_EQ((Log{"secenc_chs_intisr_out[5] Clear"}), c.take()) << "masked, and driven again";
    EXPECT_EQ(ok, c.write(0x020, 0x0));
    EXPECT_EQ((Log{"secenc_chs_intisr_out[5] Set"}), c.take());
    c.drive("secenc_chs_intisr_input[5]", ke::Signal::Clear);
    EXPECT_EQ((Log{"secenc_chs_intisr_out[5] Clear"}), c.take());
    EXPECT_EQ(0x0u, c.value(0x010));

    c.drive("secenc_chs_intisr_input[32]", ke::Signal::Set);
    EXPECT_EQ(0x1u, c.value(0x014));
    EXPECT_EQ(0x0u, c.value(0x018));
    c.drive("secenc_chs_intisr_input[70]", ke::Signal::Set);
    EXPECT_EQ(0x40u, c.value(0x018));
    c.take();

    // Above 95 no status or mask bit: the output follows the input.
    c.drive("secenc_chs_intisr_input[100]", ke::Signal::Set);
    EXPECT_EQ((Log{"secenc_chs_intisr_out[100] Set"}), c.take());
    EXPECT_EQ(0x40u, c.value(0x018));
    EXPECT_EQ(0x0u, c.value(0x01C));
    EXPECT_EQ(ok, c.write(0x028, 0xFFFFFFFF));
    c.drive("secenc_chs_intisr_input[100]", ke::Signal::Set);
    const Log masked = c.take();
    ASSERT_FALSE(masked.empty());
    EXPECT_EQ("secenc_chs_intisr_out[100] Set", masked.back()) << "MSK2 does not mask input 100";
    EXPECT_EQ(ok, c.write(0x02C, 0xFFFFFFFF));
    EXPECT_EQ(0x0u, c.value(0x02C)) << "MSK3 ignores writes";
}

TEST(RavikSEChassisCtrlRegs, ClockControlAndDivider)
{
    Chassis c(settings({{"diagnostics", "1"}}));
    EXPECT_EQ(ok, c.write(0x800, 0x05000002));
    EXPECT_EQ(0x05000202u, c.value(0x800));
    EXPECT_EQ((Log{"secenc_clken Set", "secenc_clksel 1",
                   info + name + ": SECENCCLK_CTRL set to 0x5000002 (clksel: 2, delay: 5)\n"}),
              c.take());
    EXPECT_EQ(ok, c.write(0x800, 0x0));
    EXPECT_EQ(0x0u, c.value(0x800));
    EXPECT_EQ((Log{"secenc_clken Clear", info + name + ": SECENCCLK_CTRL set to 0x0 (Gated, delay: 0)\n"}), c.take());
    EXPECT_EQ(ok, c.write(0x804, 0x3F));
    EXPECT_EQ(0x001F001Fu, c.value(0x804));
    EXPECT_EQ((Log{"secenc_clkdiv set(1, 32)", info + name + ": SECENCCLK_DIV set to 0x3f (divider: 20)\n"}),
              c.take());
}

TEST(RavikSEChassisCtrlRegs, PowerRequestsAndClockForce)
{
    Chassis c;
    EXPECT_EQ(ok, c.write(0x400, 0xFF));
    EXPECT_EQ(0x3Fu, c.value(0x400));
    EXPECT_EQ(0x3Cu, c.value(0x404));
    EXPECT_EQ(ok, c.write(0x400, 0x0));
    EXPECT_EQ(0x3Cu, c.value(0x404));
    EXPECT_EQ(ok, c.write(0xA04, 0x1));
    EXPECT_EQ(0x1u, c.value(0xA00));
    EXPECT_EQ(0x0u, c.value(0xA04));
    EXPECT_EQ(ok, c.write(0xA08, 0x1));
    EXPECT_EQ(0x0u, c.value(0xA00));
    c.drive("reset_in", ke::Signal::Set);
    EXPECT_EQ(0x3Cu, c.value(0x404)) << "the block's reset keeps the power registers";
}

TEST(RavikSEChassisCtrlRegs, AccessRule)
{
    Chassis c;
    const hosttest::Access half = c.read(0xFE2, 2);
    EXPECT_EQ(ok, half.status);
    EXPECT_EQ(0u, half.value) << "the upper half of PID0's word";
    EXPECT_EQ(0x77u, c.read(0xFE0, 1).value);
    EXPECT_EQ(abortStatus, c.read(0xFE1, 2).status);
    EXPECT_EQ(abortStatus, c.write(0x020, 0x20, 2));
    EXPECT_EQ(abortStatus, c.write(0x022, 0x20, 2));
    EXPECT_EQ(abortStatus, c.write(0x021, 0x20, 1));
    EXPECT_EQ(0u, c.value(0x020)) << "an aborted write changes nothing";
    EXPECT_TRUE(c.take().empty());

    EXPECT_EQ(0u, c.value(0x030));
    EXPECT_EQ((Log{warning + name + ": Read access error: Invalid address 0x30\n"}), c.take());
    EXPECT_EQ(ok, c.write(0x030, 1));
    EXPECT_EQ(ok, c.write(0x004, 1));
    EXPECT_EQ(ok, c.write(0xFE0, 1));
    EXPECT_EQ((Log{warning + name + ": Write access error: Invalid address 0x30\n",
                   warning + name + ": Write access error: Invalid address 0x4\n",
                   warning + name + ": Write access error: Invalid address 0xfe0\n"}),
              c.take());
    EXPECT_EQ(ok, c.write(0x00C, 1));
    EXPECT_EQ(ok, c.write(0x010, 1));
    EXPECT_TRUE(c.take().empty()) << "SOC_RST_SYN and ST0 ignore writes silently";
}

TEST(RavikSEChassisCtrlRegs, DebugView)
{
    Chassis c;
    ke::DebugTableRecords records;
    c.regs().makeDebugTableRecords(records);
    ASSERT_EQ(34u, records.registers.size()) << "32 rows, ETFR and the closing record";
    EXPECT_STREQ("HOST_SYS_RST_CTRL", records.registers[0].name);
    EXPECT_STREQ("CID3", records.registers[31].name);
    EXPECT_STREQ("ETFR", records.registers[32].name);

    const uint64_t value[1] = {0x3};
    EXPECT_EQ(0u, records.registerHooks[1].writeValue.call(0, 0x004, value, false));
    EXPECT_EQ((Log{warning + name + ": Write access error: Read only register - 0x4\n"}), c.take());
    const uint64_t request[1] = {0x2};
    EXPECT_EQ(0u, records.registerHooks[2].writeValue.call(0, 0x008, request, false));
    EXPECT_EQ((Log{"soc_reset_out Set"}), c.take()) << "a writable row performs the bus write";
    uint64_t words[1] = {};
    records.registerHooks[3].readValue.call(0, 0x00C, words, false);
    EXPECT_EQ(0x1u, words[0]);

    EXPECT_EQ(0x10000000u, c.regs().parameterIdFromName("diagnostics"));
    EXPECT_EQ(0x100000A9u, c.regs().parameterIdFromName("HOST_CPUWAIT_WEN"));
    EXPECT_EQ(0u, c.regs().parameterIdFromName("BootROM_config"));
    EXPECT_EQ(0xFFFFFFFFu, c.regs().parameterIdFromName(""));
}

} // namespace
