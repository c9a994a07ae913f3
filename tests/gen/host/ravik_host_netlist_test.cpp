// The host's netlist checked at the far end of each line: signals driven at
// their sources and read where the processor models and the least forms of
// later components record their inputs, and bus accesses that no decoder
// range serves.
#include "gen/host/component_ravik_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/signal_level_record.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_Host;
using IoT_Velmora_NMS::Ravik_Host_GetFactory;

// "name" or "name[i]" split into its name and index (0 for a single port).
std::pair<std::string, uint32_t> splitIndex(const std::string& port)
{
    const std::string::size_type open = port.find('[');
    if (open == std::string::npos)
        return {port, 0};
    return {port.substr(0, open), static_cast<uint32_t>(std::stoul(port.substr(open + 1)))};
}

struct NetlistHost {
    NetlistHost(const char* busPort = "se_to_host_access_pvbus_s")
        : bench(&Ravik_Host_GetFactory, "host", {}, busPort), host(bench.as<Component__Ravik_Host>())
    {
    }

    // The port "child.port[i]" of a child, or the host's own "port[i]".
    ke::Port& port(const std::string& path)
    {
        const std::string::size_type dot = path.find('.');
        ke::ComponentBase* owner = dot == std::string::npos ? &host : host.findChild(path.substr(0, dot));
        if (owner == nullptr)
            throw std::runtime_error("no child for " + path);
        const auto named = splitIndex(dot == std::string::npos ? path : path.substr(dot + 1));
        const bool array = path.find('[') != std::string::npos;
        ke::Port* found = array ? owner->lookupPortArrayElement(named.first, static_cast<int32_t>(named.second))
                                : owner->lookupPort(named.first);
        if (found == nullptr)
            throw std::runtime_error("no port " + path);
        return *found;
    }

    // Drives a line where it starts: a driver joins the source port's peers.
    void drive(const std::string& source, ke::Signal::State state)
    {
        IoT_Velmora_NMS::Signal_03 driver;
        ke::Port& at = port(source);
        driver.connect(at);
        driver.setValue(state);
        driver.disconnect(at);
    }

    const ke::SignalLevelRecord& record(const char* child)
    {
        const auto* levels = dynamic_cast<const ke::SignalLevelRecord*>(host.findChild(child));
        if (levels == nullptr)
            throw std::runtime_error(std::string(child) + " records no levels");
        return *levels;
    }

    // Every element of an input array of a recording child, as levels.
    std::vector<ke::Signal::State> levels(const char* child, const char* input, uint32_t count)
    {
        std::vector<ke::Signal::State> out;
        const ke::SignalLevelRecord& r = record(child);
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(r.level(input, i));
        return out;
    }

    hosttest::Bench bench;
    Component__Ravik_Host& host;
};

// Each of the 28 lines that reach the interrupt controller: its source and
// the controller input it ends at.
struct SpiLine {
    const char* source;
    uint32_t spi;
};
const SpiLine spiLines[] = {
    {"uart0.intr", 19},
    {"uart1.intr", 20},
    {"trusted_watchdog.WS0", 0},
    {"generic_watchdog.WS1", 1},
    {"generic_watchdog.WS0", 32},
    {"sec2ap_mailo0_intr_rec_s", 10},
    {"sec2ap_mailo1_intr_rec_s", 45},
    {"ap2secenc_mailo_s.snd_combined_irq", 9},
    {"ap2secenc_mailo_ns.snd_combined_irq", 44},
    {"extsys0_to_host_mailo0_intr_rec_s", 12},
    {"extsys0_to_host_mailo1_intr_rec_s", 47},
    {"host_to_extsys0_mailo_s.snd_combined_irq", 11},
    {"host_to_extsys0_mailo_ns.snd_combined_irq", 46},
    {"HostIntrRouter.out_interrupts1[0]", 4},
    {"HostIntrRouter.out_interrupts1[1]", 6},
    {"HostIntrRouter.out_interrupts1[2]", 5},
    {"HostIntrRouter.out_interrupts1[3]", 2},
    {"HostIntrRouter.out_interrupts1[4]", 33},
    {"HostIntrRouter.out_interrupts1[5]", 34},
    {"HostIntrRouter.out_interrupts1[6]", 35},
    {"HostIntrRouter.out_interrupts1[7]", 3},
    {"HostIntrRouter.out_interrupts1[8]", 36},
    {"HostIntrRouter.out_interrupts1[9]", 42},
    {"HostIntrRouter.out_interrupts1[10]", 43},
    {"HostIntrRouter.out_interrupts1[63]", 116},
    {"HostIntrRouter.out_interrupts1[61]", 117},
    {"HostIntrRouter.out_interrupts1[37]", 26},
    {"extsys_wd_reset[0]", 23},
};

TEST(RavikHostNetlist, EachInterruptLineReachesItsControllerInputOnly)
{
    NetlistHost h;
    std::set<uint32_t> reached;
    for (const SpiLine& line : spiLines) {
        SCOPED_TRACE(line.source);
        const std::vector<ke::Signal::State> before = h.levels("zic", "irqs", 224);
        h.drive(line.source, ke::Signal::Set);
        std::vector<ke::Signal::State> expected = before;
        expected[line.spi] = ke::Signal::Set;
        EXPECT_EQ(expected, h.levels("zic", "irqs", 224));
        h.drive(line.source, ke::Signal::Clear);
        EXPECT_EQ(ke::Signal::Clear, h.record("zic").level("irqs", line.spi));
        reached.insert(line.spi);
    }
    EXPECT_EQ(28u, reached.size());
    // The other 196 inputs were never driven.
    const ke::SignalLevelRecord& zic = h.record("zic");
    for (uint32_t k = 0; k < 224; ++k)
        EXPECT_EQ(reached.count(k) ? 2u : 0u, zic.calls("irqs", k)) << "irqs[" << k << "]";
}

TEST(RavikHostNetlist, RoutedInterruptsAlsoLeaveOnTheSharedPorts)
{
    NetlistHost h;
    h.bench.signalPeer("ICI1_shared_interrupts[63]");
    h.bench.signalPeer("ICI0_shared_interrupts[5]");
    h.drive("HostIntrRouter.out_interrupts1[63]", ke::Signal::Set);
    h.drive("HostIntrRouter.out_interrupts0[5]", ke::Signal::Set);
    EXPECT_EQ((hosttest::Log{"ICI1_shared_interrupts[63] Set", "ICI0_shared_interrupts[5] Set"}), h.bench.take());
    EXPECT_EQ(1u, h.record("zic").calls("irqs", 116));
}

struct ClusterLine {
    const char* source;
    const char* input;
    std::vector<uint32_t> elements; // the cluster inputs it reaches
};

TEST(RavikHostNetlist, SystemControlLinesReachTheirCores)
{
    const std::vector<std::string> inputs = {"reset", "cpuporeset", "cryptodisable", "cfgend", "vinithi", "cfgte",
                                             "cp15sdisable"};
    const ClusterLine lines[] = {
        {"HostSysCtrlRegs.cpu_wakeup[2]", "reset", {2}},
        {"HostSysCtrlRegs.cpu_wakeup[2]", "cpuporeset", {2}},
        {"HostSysCtrlRegs.cryptodisable", "cryptodisable", {0, 1, 2, 3}},
        {"HostSysCtrlRegs.cfgend[1]", "cfgend", {1}},
        {"HostSysCtrlRegs.vinithi[3]", "vinithi", {3}},
    };
    for (const ClusterLine& line : lines) {
        SCOPED_TRACE(std::string(line.source) + " -> " + line.input);
        NetlistHost h;
        h.drive(line.source, ke::Signal::Set);
        const ke::SignalLevelRecord& cluster = h.record("cluster0");
        for (const std::string& input : inputs)
            for (uint32_t k = 0; k < 4; ++k) {
                bool reaches = false;
                for (const ClusterLine& other : lines)
                    if (std::string(other.source) == line.source && input == other.input)
                        for (uint32_t e : other.elements)
                            reaches = reaches || e == k;
                EXPECT_EQ(reaches ? 1u : 0u, cluster.calls(input, k)) << input << "[" << k << "]";
                if (reaches) {
                    EXPECT_EQ(ke::Signal::Set, cluster.level(input, k)) << input << "[" << k << "]";
                }
            }
    }
}

TEST(RavikHostNetlist, TheTrustedWatchdogsSecondStageResetsTheSystemAndBothWatchdogs)
{
    NetlistHost h;
    h.bench.signalPeer("systop_reset_out");
    // An offset written in each watchdog's control frame is cleared by its
    // reset input.
    const uint64_t offsets[] = {0x1A300008, 0x1A320008};
    for (uint64_t at : offsets) {
        ASSERT_EQ(1u, h.bench.write(at, 0x1234)) << std::hex << at;
        ASSERT_EQ(0x1234u, h.bench.value(at)) << std::hex << at;
    }
    h.bench.take(); // what the writes themselves drove
    h.drive("trusted_watchdog.WS1", ke::Signal::Set);
    // The reset it causes clears the stage again, so the line may also fall
    // back; it must have risen.
    const hosttest::Log seen = h.bench.take();
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "systop_reset_out Set"));
    for (uint64_t at : offsets)
        EXPECT_EQ(0u, h.bench.value(at)) << std::hex << at;
}

TEST(RavikHostNetlist, AccessesNoRangeServesAbort)
{
    {
        NetlistHost h("se_to_host_access_pvbus_s");
        h.bench.init();
        h.bench.reset();
        // Inside the system control window of the first decoder, between
        // two ranges of the second.
        EXPECT_EQ(2u, h.bench.read(0x1A020000).status);
        EXPECT_EQ(2u, h.bench.write(0x1A020000, 1));
        EXPECT_EQ(1u, h.bench.read(0x1A010FE0).status);
    }
    {
        NetlistHost h("se_to_host_pvbus_s");
        h.bench.init();
        h.bench.reset();
        EXPECT_EQ(2u, h.bench.read(0xE0000000).status);
        EXPECT_EQ(2u, h.bench.read(0xFFFFFFFC).status);
        // A mapped range of the same decoder is served.
        EXPECT_EQ(1u, h.bench.read(0x50004000).status);
    }
}

} // namespace

// After a power-on reset the router has loaded its three default lists (the
// reset reaches it as host_peripherals_reset): each shared input leaves on
// the interrupt controllers those lists name, at its own index.
struct RoutedInput {
    uint32_t input;
    std::set<int> icis; // the controllers reached
};

TEST(RavikHostNetlist, AfterResetTheRouterSendsEachInputWhereItsListsSay)
{
    const RoutedInput cases[] = {
        {0, {0}}, {2, {1}}, {3, {1}}, {9, {}}, {40, {0, 1, 2}},
    };
    NetlistHost h;
    h.bench.init();
    h.bench.reset();
    h.bench.drive("poreset", ke::Signal::Set);
    h.bench.drive("poreset", ke::Signal::Clear);
    for (int ici = 0; ici < 3; ++ici)
        for (int i = 0; i < 64; ++i)
            h.bench.signalPeer("ICI" + std::to_string(ici) + "_shared_interrupts[" + std::to_string(i) + "]");
    for (const RoutedInput& c : cases) {
        h.bench.take();
        const std::string at = "HostIntrRouter.shared_interrupt[" + std::to_string(c.input) + "]";
        h.drive(at, ke::Signal::Set);
        hosttest::Log expected;
        for (int ici : c.icis)
            expected.push_back("ICI" + std::to_string(ici) + "_shared_interrupts[" + std::to_string(c.input) + "] Set");
        EXPECT_EQ(expected, h.bench.take()) << "shared_interrupt[" << c.input << "]";
        h.drive(at, ke::Signal::Clear);
    }
}
