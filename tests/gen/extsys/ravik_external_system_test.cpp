// The external system built alone through its factory with the processor
// model library, on the fake scheduler: what its children receive, its
// published parameters, its clocks and probe, its decoder's routes, its
// interrupt lines and its reset and CPU-wait handshakes.
#include "gen/extsys/component_ravik_external_system.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/system/component_ram_device.h"
#include "tests/gen/extsys/extsys_rig.h"

namespace {

using extsystest::expectCleanWiring;
using extsystest::given;
using extsystest::Log;
using extsystest::Rig;
using extsystest::with;
using IoT_Velmora_NMS::Component__Ravik_External_System;
using IoT_Velmora_NMS::Ravik_External_System_GetFactory;

const ke::Signal::State Set = ke::Signal::Set;
const ke::Signal::State Clear = ke::Signal::Clear;

// The terminal is told to keep quiet, so that standard output holds only
// what the composition prints.
ke::Params quietTerminal(ke::Params params)
{
    // This local hides the given() helper inside the function. The text fetched into it is not
    // used; the return value of get() alone decides, so a test that sets the parameter itself
    // keeps its own choice.
    std::string given;
    if (!params.get("extsys_terminal.quiet", given))
        params["extsys_terminal.quiet"] = "1";
    return params;
}

// Every external system in these tests is built through this constructor, so each has a quiet
// terminal unless its parameters say otherwise, and each repeats the wiring check.
struct Extsys : Rig {
    explicit Extsys(const ke::Params& params = ke::Params())
        : Rig(&Ravik_External_System_GetFactory, "extsys0", quietTerminal(params))
    {
        expectCleanWiring(constructionOutput());
    }
    Component__Ravik_External_System& extsys() { return as<Component__Ravik_External_System>(); }
};

TEST(RavikExternalSystem, ValuesTheChildrenReceive)
{
    // The value is the text the child receives after clamping and conversion. The SRAM size is
    // 32768 shifted left by the held configuration: 2 gives 131072, and 9 is first clamped to 3
    // and gives 262144. A reference of 10000000 is raised to 25000000 before it becomes
    // clkRef.mul, and monitor_clocks replaces a clockWatcher.diagnostics given from outside.
    const struct Case {
        ke::Params params;
        const char* child;
        const char* key;
        const char* value;
    } cases[] = {
        {{}, "SRAM0", "size", "32768"},
        {with({{"SRAM0_config", "2"}}), "SRAM0", "size", "131072"},
        {with({{"SRAM0_config", "9"}}), "SRAM0", "size", "262144"},
        {{}, "clkRef", "mul", "50000000"},
        {with({{"ref_clk_frequency", "10000000"}}), "clkRef", "mul", "25000000"},
        {{}, "cpu_labeller", "label", "16"},
        {with({{"extsys_label", "0"}}), "cpu_labeller", "label", "16"},
        {with({{"extsys_label", "25"}}), "cpu_labeller", "label", "19"},
        {with({{"extsys_label", "18"}}), "cpu_labeller", "label", "18"},
        {with({{"monitor_clocks", "true"}}), "clockWatcher", "diagnostics", "1"},
        {with({{"monitor_clocks", "false"}, {"clockWatcher.diagnostics", "3"}}), "clockWatcher", "diagnostics", "0"},
        // Fixed values win over what is given from outside.
        {with({{"cpu.WIC", "true"}}), "cpu", "WIC", "0"},
        {with({{"uart0.revision", "r9p9"}}), "uart0", "revision", "r1p5"},
        {with({{"SRAM0.size", "0x1000"}}), "SRAM0", "size", "32768"},
        {with({{"clk32Mhz.mul", "5"}}), "clk32Mhz", "mul", "32000000"},
        {{}, "clk32Mhz", "div", "1"},
        {{}, "clk25khz", "mul", "25000"},
        {{}, "clkRef", "div", "1"},
        // Any other child parameter passes unchanged.
        {with({{"uart0.baud_rate", "9600"}}), "uart0", "baud_rate", "9600"},
        {with({{"watchdog.simhalt", "true"}}), "watchdog", "simhalt", "true"},
        {with({{"timer1.diagnostics", "2"}}), "timer1", "diagnostics", "2"},
    };
    // Called once ahead of all the constructions. The same child and key recur with different
    // expected values, so given() has to reflect the system built in the current iteration.
    extsystest::logParameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.child) + "." + c.key);
        Extsys e(c.params);
        EXPECT_EQ(c.value, given(c.child, c.key));
    }
}

TEST(RavikExternalSystem, OwnParametersClampedAndLookedUpByName)
{
    const struct Case {
        const char* name;
        const char* value;
        // What the parameter holds after construction. Out-of-range input moves to the nearest
        // limit rather than being refused: 10 becomes 25000000, and 2000000000 becomes 1000000000.
        int64_t held;
    } cases[] = {
        {"diagnostics", "9", 4},          {"SRAM0_config", "9", 3},         {"SRAM0_config", "1", 1},
        {"ref_clk_frequency", "10", 25000000}, {"ref_clk_frequency", "2000000000", 1000000000},
        {"extsys_label", "0", 16},        {"extsys_label", "25", 19},       {"monitor_clocks", "true", 1},
        {"monitor_clocks", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        Extsys e(with({{c.name, c.value}}));
        // No parameter in the table can hold -7, so a read that stored nothing cannot pass by
        // chance.
        int64_t value = -7;
        EXPECT_EQ(0, e.extsys().parameter_read_func(e.extsys().parameterIdFromName(c.name), &value));
        EXPECT_EQ(c.held, value);
    }
    Extsys e;
    // "label" belongs to cpu_labeller and not to the system itself, so it is unknown here and
    // gives 0. The empty name has its own result, 0xFFFFFFFF.
    const std::pair<const char*, uint32_t> ids[] = {{"diagnostics", 0x10000000},       {"SRAM0_config", 0x10000024},
                                                    {"ref_clk_frequency", 0x1000000A}, {"extsys_label", 0x10000025},
                                                    {"monitor_clocks", 0x10000026},    {"label", 0},
                                                    {"", 0xFFFFFFFF}};
    for (const auto& id : ids)
        EXPECT_EQ(id.second, e.extsys().parameterIdFromName(id.first)) << id.first;
    int64_t value = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, e.extsys().parameter_write_func(0x10000001, &value));
    EXPECT_EQ("error: Component__Ravik_External_System::parameter_write_func: undefined parameter id '0x10000001'\n",
              testing::internal::GetCapturedStdout());
    // A boolean is reduced to 0 or 1 when written: 5 is accepted and reads back as 1.
    const int64_t five = 5;
    EXPECT_EQ(0, e.extsys().parameter_write_func(0x10000026, &five));
    EXPECT_EQ(0, e.extsys().parameter_read_func(0x10000026, &value));
    EXPECT_EQ(1, value);
}

TEST(RavikExternalSystem, PublishedParameterList)
{
    ke::ComponentFactory* factory = Ravik_External_System_GetFactory();
    const uint32_t n = factory->getInstanceInfoCount();
    const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
    EXPECT_EQ("", own->instancePath);
    // Stops the test here on a mismatch, because the loop below indexes five entries.
    ASSERT_EQ(5u, own->parameterCount);
    const struct {
        const char* name;
        const char* defaultText;
        int64_t min;
        int64_t max;
    } rows[] = {{"diagnostics", "0", 0, 4},
                {"SRAM0_config", "0", 0, 3},
                {"ref_clk_frequency", "50000000", 25000000, 1000000000},
                {"extsys_label", "16", 16, 19},
                {"monitor_clocks", "false", 0, 1}};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(rows[i].name, own->parameters[i].name);
        EXPECT_STREQ(rows[i].defaultText, own->parameters[i].defaultText);
        // The limits listed in the monitor_clocks row are therefore not compared; its name,
        // default text and type are.
        if (own->parameters[i].dataType == eslapi::TUVO_PARAM_BOOL)
            continue; // a boolean carries the whole range
        EXPECT_EQ(rows[i].min, own->parameters[i].minValue) << rows[i].name;
        EXPECT_EQ(rows[i].max, own->parameters[i].maxValue) << rows[i].name;
    }
    EXPECT_EQ(uint32_t(eslapi::TUVO_PARAM_BOOL), own->parameters[4].dataType);
    EXPECT_STREQ("SRAM0 size (0=32KB, 1=64KB,  2=128KB, 3=256KB)", own->parameters[1].description);

    // The map points into data obtained from the factory, so the factory must not be released
    // until the lookups at the end are done.
    std::map<std::string, const eslapi::TUVOParameterInfo_t*> listed;
    std::vector<std::string> children;
    for (uint32_t i = 0; i < n; ++i) {
        const ke::InstanceInfo* info = factory->getInstanceInfo(i);
        if (!info->instancePath.empty() && info->instancePath.find('.') == std::string::npos)
            children.push_back(info->instancePath);
        for (uint32_t p = 0; p < info->parameterCount; ++p)
            listed[info->instancePath + (info->instancePath.empty() ? "" : ".") + info->parameters[p].name] =
                &info->parameters[p];
    }
    std::vector<std::string> names;
    // The children table ends with an entry whose name is null. Its order must match the order in
    // which the factory lists the direct children.
    for (const ke::ChildEntry* e = Component__Ravik_External_System::children; e->name != nullptr; ++e)
        names.push_back(e->name);
    EXPECT_EQ(names, children);
    // Parameters that the composition sets itself stay out of the published list. The user reaches
    // some of them through the system's own parameters instead, such as SRAM0.size through
    // SRAM0_config and cpu_labeller.label through extsys_label.
    for (const char* hidden : {"cpu.WIC", "cpu_labeller.label", "clk32Mhz.mul", "clk32Mhz.div", "clk25khz.mul",
                               "clk25khz.div", "clkRef.mul", "clkRef.div", "uart0.revision", "SRAM0.size",
                               "clockWatcher.diagnostics"})
        EXPECT_FALSE(listed.count(hidden)) << hidden;
    for (const char* shown : {"diagnostics", "monitor_clocks", "uart0.baud_rate", "SRAM0.fill1", "watchdog.simhalt",
                              "extsys_terminal.start_port"})
        EXPECT_TRUE(listed.count(shown)) << shown;
    factory->release();
}

TEST(RavikExternalSystem, SixteenChildrenInCreationOrder)
{
    Extsys e;
    // Creation order is also the order in which a reset visits the children, as childResets()
    // expects. With clockWatcher last, its first reset comes after those of the clocks it depends
    // on.
    const char* expected[] = {"clock",   "clkctrl",         "cpu",   "cpu_labeller", "clk32Mhz", "clk25khz",
                              "clkRef",  "ahbdecoder",      "extsys_terminal", "uart0", "SRAM0", "excl_mon",
                              "timer0",  "timer1",          "watchdog",        "clockWatcher"};
    ASSERT_EQ(16u, e.extsys().getChildCount());
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(e.extsys().findChild(expected[i]), e.extsys().getChild(i)) << expected[i];
}

// ---- clocks ----

TEST(RavikExternalSystem, TheClockControlSelectsTheReferenceOrTheSystemClock)
{
    Extsys e;
    e.start();
    // A sender owned by the test and joined to the selector input. It is declared after the system
    // and so destroyed before it, which is why it is disconnected at the end of the test.
    IoT_Velmora_NMS::Value_03 select;
    select.connect(e.port("clkctrl.clkSel"));
    select.setValue(0);
    // Selector 0 passes clkRef on, 50 MHz by default, and selector 1 passes the fixed 32 MHz
    // clock.
    EXPECT_DOUBLE_EQ(50e6, e.rateAt("clkctrl.clk_out"));
    select.setValue(1);
    EXPECT_DOUBLE_EQ(32e6, e.rateAt("clkctrl.clk_out"));
    select.disconnect(e.port("clkctrl.clkSel"));
}

TEST(RavikExternalSystem, TheProbePublishesTheProcessorClock)
{
    Extsys e;
    e.recordValueState("extsys_freq");
    e.start();
    // Nothing before the probe's first reset, which comes last.
    EXPECT_EQ((Log{"extsys_freq 50000000"}), e.take());
    // Every reset sends the rate again (the clock tree's own resets pass
    // through the probe first).
    for (int level : {0, 1}) {
        e.reset(level);
        const Log sent = e.take();
        // Must stop the test on an empty log, because back() on an empty vector is undefined.
        ASSERT_FALSE(sent.empty());
        // Just the last line is compared, as the resets of the clock tree can put other rates
        // ahead of it.
        EXPECT_EQ("extsys_freq 50000000", sent.back()) << level;
    }
    IoT_Velmora_NMS::Value_03 select;
    select.connect(e.port("clkctrl.clkSel"));
    select.setValue(1);
    // A change of the selector is published at once and exactly once, with no reset in between.
    EXPECT_EQ((Log{"extsys_freq 32000000"}), e.take());
    select.setValue(0);
    EXPECT_EQ((Log{"extsys_freq 50000000"}), e.take());
    select.disconnect(e.port("clkctrl.clkSel"));
}

TEST(RavikExternalSystem, MonitorClocksReportsTheProcessorClock)
{
    const struct {
        const char* reference;
        const char* line;
    } cases[] = {{"50000000", "1:extsys0.clockWatcher: frequency = 50MHz\n"},
                 {"10000000", "1:extsys0.clockWatcher: frequency = 25MHz\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        // The second reference is below the minimum, so the rate reported is the clamped 25 MHz
        // and not the 10 MHz asked for.
        Extsys e(with({{"monitor_clocks", "true"}, {"ref_clk_frequency", c.reference}}));
        e.start();
        e.drive("cpuwait", Set);
        // One report is expected for the start and the cpuwait drive together. Driving cpuwait
        // sends selector 0 again, which leaves the rate as it was and must not add a second line.
        EXPECT_EQ((Log{c.line}), e.messages);
    }
    Extsys quiet;
    quiet.start();
    EXPECT_TRUE(quiet.messages.empty());
}

TEST(RavikExternalSystem, TheReferenceClocksTheTimersAndTheWatchdogAndTheUartKeeps32MHz)
{
    const struct {
        const char* reference;
        double hz;
    } cases[] = {{"40000000", 40e6}, {"10000000", 25e6}, {"50000000", 50e6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        Extsys e(with({{"ref_clk_frequency", c.reference}}));
        e.start();
        // These four inputs follow the reference after clamping, so 10000000 arrives as 25 MHz.
        // The UART's reference and cpu.stclk come from fixed clocks and must stay the same in all
        // three cases.
        for (const char* clocked : {"timer0.clock", "timer1.clock", "watchdog.clk_in", "clkctrl.refClk_in"})
            EXPECT_DOUBLE_EQ(c.hz, e.rateAt(clocked)) << clocked;
        EXPECT_DOUBLE_EQ(32e6, e.rateAt("uart0.clk_in_ref"));
        EXPECT_DOUBLE_EQ(25e3, e.rateAt("cpu.stclk"));
    }
}

// ---- the decoder's routes ----

// The external system with a RAM on its outgoing bus and a test master
// beside the processor on the decoder's input.
struct Routed : Extsys {
    explicit Routed(const ke::Params& p = ke::Params()) : Extsys(p), outside(&IoT_Velmora_NMS::RAMDevice_GetFactory, "outside")
    {
        port("extsys_pvbus_m").connect(outside.port("pvbus"));
        // Attached to the decoder's input, so the tests issue the accesses themselves and need no
        // program running on the processor.
        cpu = &masterOn("ahbdecoder.pvbus_s");
        far = &outside.masterOn("pvbus");
        // Reaches SRAM0 directly, past the decoder, to show what the memory really holds.
        sram = &masterOn("SRAM0.pvbus");
        start();
        outside.start();
    }
    Rig outside;
    extsystest::Master* cpu;
    extsystest::Master* far;
    extsystest::Master* sram;
};

TEST(RavikExternalSystem, SramThroughTheMonitorAnswersFromOffsetZero)
{
    // The smallest and the largest memory, 32 KiB and 256 KiB. The decoder window is 32 KiB for
    // both, so with configuration 3 address 0x20008000 still leaves the system although the SRAM
    // has storage at offset 0x8000.
    for (const char* config : {"0", "3"}) {
        SCOPED_TRACE(config);
        Routed r(with({{"SRAM0_config", config}}));
        ASSERT_TRUE(r.cpu->write(0x20000004, 0x12345678).ok());
        EXPECT_EQ(0x12345678u, r.cpu->read(0x20000004).value);
        EXPECT_EQ(0x12345678u, r.sram->read(0x20000004).value);
        // On the SRAM's own port 0x20000004 and 0x00000004 name the same word, so the address the
        // decoder passes on lands at offset 4.
        EXPECT_EQ(0x12345678u, r.sram->read(0x00000004).value);
        EXPECT_NE(0x12345678u, r.far->read(0x20000004).value);
        // The window's last word is still SRAM; the next leaves the system.
        ASSERT_TRUE(r.cpu->write(0x20007FFC, 0xA5A5A5A5).ok());
        EXPECT_EQ(0xA5A5A5A5u, r.sram->read(0x7FFC).value);
        ASSERT_TRUE(r.cpu->write(0x20008000, 0x0BADF00D).ok());
        EXPECT_EQ(0x0BADF00Du, r.far->read(0x20008000).value);
        EXPECT_NE(0x0BADF00Du, r.sram->read(0x8000).value);
    }
}

TEST(RavikExternalSystem, UnclaimedAddressesLeaveUnchanged)
{
    Routed r;
    // Among these, 0x40003000 is the first address after the UART's page, and 0x40008FFC + 4 is
    // 0x40009000, the first after the watchdog's.
    for (uint64_t address : {0x40003000ull, 0x00000000ull, 0x40008FFCull + 4, 0xFFFFFFFCull}) {
        SCOPED_TRACE(address);
        // The low 16 bits of the address go into the value, so 0x40003000 writes 0x600D3000 and
        // each case has a value of its own. Reading it back at the same address outside shows that
        // nothing was subtracted on the way.
        ASSERT_TRUE(r.cpu->write(address, 0x600D0000 | (address & 0xFFFF)).ok());
        EXPECT_EQ(0x600D0000 | (address & 0xFFFF), r.far->read(address).value);
    }
}

TEST(RavikExternalSystem, TheUartAnswersAtItsOffset)
{
    Routed r;
    extsystest::Master& uart = r.masterOn("uart0.pvbus");
    for (uint64_t offset : {0x018ull, 0xFE0ull, 0x030ull}) {
        SCOPED_TRACE(offset);
        const extsystest::Access direct = uart.read(offset);
        const extsystest::Access routed = r.cpu->read(0x40002000 + offset);
        EXPECT_TRUE(routed.ok());
        EXPECT_EQ(direct.status, routed.status);
        EXPECT_EQ(direct.value, routed.value);
    }
    // Without two differing registers the comparisons above would also pass if the decoder dropped
    // the offset.
    EXPECT_NE(uart.read(0x018).value, uart.read(0xFE0).value);
    // The timers and the watchdog answer in their windows, not outside.
    EXPECT_EQ(r.masterOn("timer1.pvbus").read(0xFE0).value, r.cpu->read(0x40001FE0).value);
    EXPECT_EQ(r.masterOn("watchdog.pvbus_s").read(0xFE0).value, r.cpu->read(0x40008FE0).value);
}

// ---- interrupt lines ----

struct Lines : Extsys {
    Lines()
    {
        // All 240 inputs are recorded, not just the expected ones, so an interrupt that also
        // reaches a wrong input adds a line and fails the exact comparison.
        for (int i = 0; i < 240; ++i)
            recordSignal("cpu.intisr[" + std::to_string(i) + "]");
        recordSignal("cpu.intnmi");
        start();
        // Empties the log, so a test begins without what the start itself caused, such as the
        // Clear of the tie-offs on reset.
        take();
    }
    void raise(const std::string& output)
    {
        // Sets the child's outgoing line directly, which tests the wiring without programming the
        // timer, UART or watchdog.
        static_cast<IoT_Velmora_NMS::Signal_03&>(port(output)).setValue(Set);
    }
};

TEST(RavikExternalSystem, InterruptSourcesReachTheirProcessorInputs)
{
    const struct {
        const char* source;
        const char* input;
    } cases[] = {{"timer0.irq_out", "cpu.intisr[0]"},
                 {"timer1.irq_out", "cpu.intisr[1]"},
                 {"uart0.intr", "cpu.intisr[11]"},
                 {"watchdog.irq_out", "cpu.intnmi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Lines l;
        l.raise(c.source);
        EXPECT_EQ((Log{std::string(c.input) + " Set"}), l.take());
    }
}

TEST(RavikExternalSystem, SharedInterruptsThreeToTenReachSixteenToTwentyThree)
{
    Lines l;
    for (int k = 0; k < 64; ++k) {
        l.drive("shared_interrupts[" + std::to_string(k) + "]", Set);
        // Line k arrives at input 13 + k: 3 reaches 16 and 10 reaches 23. Any other index must
        // leave the processor's inputs untouched. The lines stay Set through the loop, but take()
        // returns just the newest change.
        const Log expected =
            k >= 3 && k <= 10 ? Log{"cpu.intisr[" + std::to_string(13 + k) + "] Set"} : Log{};
        EXPECT_EQ(expected, l.take()) << k;
    }
    // The parent's lines on irqs pass straight through.
    l.drive("irqs[5]", Set);
    EXPECT_EQ((Log{"cpu.intisr[5] Set"}), l.take());
}

TEST(RavikExternalSystem, TheTieOffsAreClearAfterEveryReset)
{
    Lines l;
    for (int level : {0, 1}) {
        l.reset(level);
        Log tieOffs;
        // Keeps the three tie-off inputs out of everything a reset records. rfind with position 0
        // is a prefix test, and the closing bracket makes the index exact.
        for (const std::string& line : l.take())
            if (line.rfind("cpu.intisr[13]", 0) == 0 || line.rfind("cpu.intisr[14]", 0) == 0 ||
                line.rfind("cpu.intisr[15]", 0) == 0)
                tieOffs.push_back(line);
        // Clear is sent on each reset, even though the lines were already clear after the start.
        EXPECT_EQ((Log{"cpu.intisr[13] Clear", "cpu.intisr[14] Clear", "cpu.intisr[15] Clear"}), tieOffs) << level;
    }
}

// ---- the handshakes ----

struct Handshake : Extsys {
    // The recorders are attached after the start, unlike in Lines, so the log holds what the test
    // drives and nothing from the start.
    explicit Handshake(const ke::Params& p = ke::Params()) : Extsys(p)
    {
        start();
        recordSignal("cpu.poreset");
        recordSignal("cpu.sysreset");
        recordValue("clkctrl.clkSel");
        recordSignal("watchdog.reset_in");
        recordChildControls();
        for (int i = 13; i <= 15; ++i)
            recordSignal("cpu.intisr[" + std::to_string(i) + "]");
    }
};

// The log expected from one full reset: a line for each of the sixteen children in table order,
// then the three tie-offs. The tie-offs come last because the system clears them after its
// children have been reset.
Log childResets(int level)
{
    Log lines;
    for (const ke::ChildEntry* e = Component__Ravik_External_System::children; e->name != nullptr; ++e)
        lines.push_back(std::string(e->name) + " reset(" + std::to_string(level) + ")");
    for (int i = 13; i <= 15; ++i)
        lines.push_back("cpu.intisr[" + std::to_string(i) + "] Clear");
    return lines;
}

// Takes the first log by value and extends the copy, so waitSet and the others can be used again
// in later rows.
Log plus(Log a, const Log& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RavikExternalSystem, ResetAndCpuWaitHandshakes)
{
    // cpuwait carries its state to both processor resets, poreset first, and then sends selector
    // 0. The selector is 0 for Set and Clear alike, so releasing the processor does not switch its
    // clock.
    const Log waitSet = {"cpu.poreset Set", "cpu.sysreset Set", "clkctrl.clkSel 0"};
    const Log waitClear = {"cpu.poreset Clear", "cpu.sysreset Clear", "clkctrl.clkSel 0"};
    // A Set request raises watchdog.reset_in and then resets all the children at level 0, while
    // Clear just lowers the line. A reset from the control side does not touch watchdog.reset_in.
    const struct Case {
        const char* label;
        void (*act)(Handshake&);
        Log lines;
    } cases[] = {
        {"cpuwait Set", [](Handshake& h) { h.drive("cpuwait", Set); }, waitSet},
        {"cpuwait Clear", [](Handshake& h) { h.drive("cpuwait", Clear); }, waitClear},
        {"cpuwait Set twice",
         [](Handshake& h) {
             // The second Set changes nothing on the input, yet the full sequence must be sent
             // again, so the handler does not filter repeated states.
             h.drive("cpuwait", Set);
             h.drive("cpuwait", Set);
         },
         plus(waitSet, waitSet)},
        {"extsys_reset_request Set", [](Handshake& h) { h.drive("extsys_reset_request", Set); },
         plus({"watchdog.reset_in Set"}, childResets(0))},
        {"extsys_reset_request Clear", [](Handshake& h) { h.drive("extsys_reset_request", Clear); },
         {"watchdog.reset_in Clear"}},
        {"control reset 1", [](Handshake& h) { h.reset(1); }, childResets(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Handshake h;
        // Capturing begins after construction and start, so the check covers the action alone.
        // With diagnostics at its default of 0 the handlers must print nothing.
        testing::internal::CaptureStdout();
        c.act(h);
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        const Log seen = h.take();
        // Only what the recorders beside the named inputs saw.
        Log named;
        // The "reset(" test is needed for names such as cpu_labeller, which the "cpu." prefix does
        // not match because of its dot.
        for (const std::string& line : seen)
            if (line.find("reset(") != std::string::npos || line.rfind("cpu.", 0) == 0 ||
                line.rfind("clkctrl.", 0) == 0 || line.rfind("watchdog.", 0) == 0)
                named.push_back(line);
        EXPECT_EQ(c.lines, named);
    }
}

TEST(RavikExternalSystem, DiagnosticsPrintEnterAndLeaveLines)
{
    const struct {
        const char* input;
        ke::Signal::State state;
        // The lines nest like the calls: the outer handler enters first and leaves last. The state
        // is printed on entry, while the leave lines have empty parentheses.
        const char* printed;
    } cases[] = {
        {"cpuwait", Set,
         "extsys0::cpuwait(Set) enter\nextsys0::drive_cpu_reset(Set) enter\nextsys0::drive_cpu_reset() leave\n"
         "extsys0::cpuwait() leave\n"},
        {"extsys_reset_request", Clear,
         "extsys0::extsys_reset_request(Clear) enter\nextsys0::drive_es_peripherals_reset(Clear) enter\n"
         "extsys0::drive_es_peripherals_reset() leave\nextsys0::extsys_reset_request() leave\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Handshake h(with({{"diagnostics", "1"}}));
        testing::internal::CaptureStdout();
        h.drive(c.input, c.state);
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
    }
    // At the same diagnostic level a reset from the control side prints nothing; the lines belong
    // to the signal handlers.
    Handshake quiet(with({{"diagnostics", "1"}}));
    testing::internal::CaptureStdout();
    quiet.reset(0);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(RavikExternalSystem, NoLineMovesAtConstructionOrInit)
{
    Extsys e;
    e.recordSignal("cpu.poreset");
    e.recordSignal("cpu.sysreset");
    e.recordValue("clkctrl.clkSel");
    e.recordSignal("watchdog.reset_in");
    // Stops short of reset(), which is the phase that first drives the lines and publishes the
    // clock.
    e.init();
    EXPECT_TRUE(e.take().empty());
    // front() is evaluated just when the expectation fails, and then the vector has at least one
    // message.
    EXPECT_TRUE(e.messages.empty()) << e.messages.front();
}

} // namespace
