// The host subsystem built through its factory with the processor model
// library: its children and what they receive, its description and debug
// view, its ports, its behaviours on the reset lines and its bus paths.
#include "gen/host/component_ravik_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/debug_table.h"
#include "framework/global_data.h"
#include "framework/instance_info.h"
#include "framework/signal.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_Host;
using IoT_Velmora_NMS::Ravik_Host_GetFactory;

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

using hosttest::given;
using hosttest::logParameters;

// A signal end that records what reaches it, under a name, in one log.
struct Probe {
    // The port's handler is bound to this object's address, so a Probe must stay where it was
    // built. ProbedHost keeps its probes behind unique_ptr for that reason: a growing vector then
    // moves just the pointers.
    Probe(const std::string& n, std::vector<std::string>& l) : name(n), log(l)
    {
        port.setValue.bind<&Probe::record>(this);
    }
    void record(ke::Signal::State s) { log.push_back(name + (s == ke::Signal::Set ? "=Set" : "=Clear")); }
    ke::Signal port;
    std::string name;
    // Shared by the probes of one host, so the entries show the order of events across different
    // lines. It must outlive the probe.
    std::vector<std::string>& log;
};

// The host with probes on the internal reset lines its behaviours drive.
struct ProbedHost {
    // The probes are connected here, before a test runs init(), so whatever init() drives on these
    // lines is recorded as well. The ports come from getPorts() because findPort() does not give
    // out internal ones, as PortLookup shows for core_reset[0].
    explicit ProbedHost(const ke::Params& params = ke::Params())
        : bench(&Ravik_Host_GetFactory, "host", params, "se_to_host_access_pvbus_s"),
          host(bench.as<Component__Ravik_Host>())
    {
        Component__Ravik_Host::Ports& p = host.getPorts();
        for (int k = 0; k < 4; ++k) {
            probes.emplace_back(new Probe("core_reset[" + std::to_string(k) + "]", log));
            p.core_reset[k].connect(probes.back()->port);
        }
        probes.emplace_back(new Probe("presetdbg", log));
        p.cluster_presetdbg.connect(probes.back()->port);
        probes.emplace_back(new Probe("l2reset", log));
        p.cluster_l2reset.connect(probes.back()->port);
        probes.emplace_back(new Probe("peripherals", log));
        p.host_peripherals_reset.connect(probes.back()->port);
    }
    // bench must be declared ahead of host, which is initialised from it, and log ahead of probes,
    // so that it outlives the references they hold.
    hosttest::Bench bench;
    Component__Ravik_Host& host;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Probe>> probes;
};

TEST(RavikHost, ValuesTheChildrenReceive)
{
    // Comes before the bench is built, because the values checked are those handed to the children
    // during construction; init() is not run in this test.
    logParameters();
    // Several settings here collide with values the host fixes itself, and the host's value must
    // win: CLUSTER_ID 3 arrives as 0, full_ret 1 as 2, and the Counter32k frequency 1000 as 32768.
    // Others, such as the uart0 baud rate, pass through.
    hosttest::Bench b(&Ravik_Host_GetFactory, "host",
                      with({{"cluster0.CLUSTER_ID", "3"},
                            {"cluster0.cpu1.semihosting-heap_base", "0x1234"},
                            {"cache_state_modelled", "true"},
                            {"Counter32k.base_frequency", "1000"},
                            {"core2_qelt.full_ret", "1"},
                            {"clustop_qelt.mem_off", "2"},
                            {"clustop_qelt.is_core_qelt", "true"},
                            {"monitor_clocks", "true"},
                            {"c0_clockWatcher.diagnostics", "3"},
                            {"HOST_FW_BYPASS", "false"},
                            {"EXT_SYS0_CPUWAIT_WEN", "false"},
                            {"generic_watchdog.NONSECURE", "false"},
                            {"uart0.baud_rate", "9600"}}),
                      "se_to_host_access_pvbus_s");
    struct Case {
        const char* child;
        const char* key;
        const char* value;
    };
    // Values are compared as text. Numbers and flags from the host arrive in decimal or as 0 and
    // 1, while a passed-through setting keeps its spelling, hence "0x1234" for cpu1 and "true" for
    // clustop_qelt. The marker "<absent>" stands for a key the child was not given, as with uart1,
    // whose baud rate nobody set.
    const Case cases[] = {
        {"cluster0", "CLUSTER_ID", "0"},
        {"cluster0", "ZICDISABLE", "0"},
        {"cluster0", "icache-state_modelled", "1"},
        {"cluster0", "dcache-state_modelled", "1"},
        {"cluster0", "cpu0.semihosting-heap_base", "2148007936"},
        {"cluster0", "cpu1.semihosting-heap_base", "0x1234"},
        {"cluster0", "cpu2.semihosting-stack_limit", "2158493696"},
        {"cluster0", "cpu3.semihosting-heap_base", "2160590848"},
        {"zic", "NUM_SPIS", "224"},
        {"zic", "NUM_CPUS", "4"},
        {"zic", "interface3.core_id", "3"},
        {"zic", "interface2.inout_port_number_to_use", "2"},
        {"ap2secenc_mailo_s", "NUM_CH", "32"},
        {"ap2secenc_mailo_ns", "NUM_CH", "32"},
        {"host_to_extsys0_mailo_s", "NUM_CH", "4"},
        {"host_to_extsys0_mailo_ns", "NUM_CH", "4"},
        {"host_to_extsys0_mailo_ns", "minor_revision", "1"},
        {"ap2secenc_mailo_s", "product_id", "118"},
        {"refcounter", "base_frequency", "100000000"},
        {"refcounter", "cntpidr0123_R", "2645560064"},
        {"refcounter", "readonly_is_WI", "1"},
        {"Counter32k", "base_frequency", "32768"},
        {"Counter32k", "non_arch_start_at_default", "1"},
        {"HostIntrRouter", "ici_dst",
         "0x3,0x3,0x3,0x7,0x7,0x7,0x7,0x7,0x7,0x6,0x6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"HostIntrRouter", "num_ici", "3"},
        {"HostIntrRouter", "num_shd_int", "96"},
        {"firewall", "NUM_FC", "14"},
        {"firewall", "PE_LVL", "0x1,0x1,0x1,0x1,0x2,0x2,0x0,0x2,0x2,0x2,0x2,0x2,0x2,0x2,0x2"},
        {"firewall", "BYPASS_IF_ST", "0"},
        {"firewall", "CONFIG_FILE", "Velmora_FW.json"},
        {"core2_qelt", "full_ret", "2"},
        {"core2_qelt", "is_core_qelt", "1"},
        {"clustop_qelt", "mem_off", "1"},
        {"clustop_qelt", "is_core_qelt", "true"},
        {"clustop_qelt", "revision", "r1p1"},
        {"c0_clockWatcher", "diagnostics", "1"},
        {"generic_watchdog", "NONSECURE", "1"},
        {"trusted_watchdog", "NONSECURE", "0"},
        {"HostSysCtrlRegs", "HOST_CPU_TYPE", "1"},
        {"HostSysCtrlRegs", "num_cores", "4"},
        {"HostSysCtrlRegs", "num_extsys", "1"},
        {"HostSysCtrlRegs", "EXT_SYS0_CPUWAIT_WEN", "0"},
        {"HostSysId", "NUM_EXTSYS", "1"},
        {"clock32Mhz", "mul", "32000000"},
        {"cluster0_label", "label", "1"},
        {"ap_refclk", "frame_security", "NS"},
        {"GenericTimer32k", "num_timers", "2"},
        {"uart0", "baud_rate", "9600"},
        {"uart1", "baud_rate", "<absent>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, given(c.child, c.key)) << c.child << "." << c.key;
    // The other fifteen semihosting values are the layout's defaults.
    for (int core = 0; core < 4; ++core) {
        // Cores are 0x400000 apart, and within a core the heap starts at 0, the heap limit is at
        // 0x100000, the stack limit at 0x200000 and the stack base at 0x300000. For core 2 the
        // start is 0x80880000 and the stack limit 0x80A80000, which is the 2158493696 in the table
        // above.
        const uint64_t start = 0x80080000ull + core * 0x400000ull;
        const std::string cpu = "cpu" + std::to_string(core) + ".semihosting-";
        // Core 1 had its heap_base replaced by 0x1234; its other three values must still follow
        // the layout.
        if (core != 1) {
            EXPECT_EQ(std::to_string(start), given("cluster0", cpu + "heap_base"));
        }
        EXPECT_EQ(std::to_string(start + 0x100000), given("cluster0", cpu + "heap_limit"));
        EXPECT_EQ(std::to_string(start + 0x300000), given("cluster0", cpu + "stack_base"));
        EXPECT_EQ(std::to_string(start + 0x200000), given("cluster0", cpu + "stack_limit"));
    }
}

TEST(RavikHost, MonitorClocksOffGivesTheWatcherZero)
{
    logParameters();
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", with({{"c0_clockWatcher.diagnostics", "3"}}),
                      "se_to_host_access_pvbus_s");
    // The watcher's level follows monitor_clocks alone: the same setting of 3 arrives as 0 here
    // and as 1 in the test above, where monitor_clocks is true. The next three lines check what
    // the host's own defaults turn into.
    EXPECT_EQ("0", given("c0_clockWatcher", "diagnostics"));
    EXPECT_EQ("1", given("firewall", "BYPASS_IF_ST"));
    EXPECT_EQ("1", given("HostSysCtrlRegs", "EXT_SYS0_CPUWAIT_WEN"));
    EXPECT_EQ("0", given("cluster0", "icache-state_modelled"));
}

TEST(RavikHost, ChildrenInCreationOrder)
{
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", {}, "se_to_host_access_pvbus_s");
    Component__Ravik_Host& host = b.as<Component__Ravik_Host>();
    ASSERT_EQ(41u, host.getChildCount());
    std::vector<std::string> names;
    // The static table ends at a row with a null name. Its order must match the created children
    // index by index, since both are compared by position below.
    for (const ke::ChildEntry* e = Component__Ravik_Host::children; e->name != nullptr; ++e)
        names.push_back(e->name);
    ASSERT_EQ(41u, names.size());
    EXPECT_EQ("cluster0", names[0]);
    EXPECT_EQ("QELTIntrOrGate", names[14]);
    EXPECT_EQ("fc1_decoder", names[40]);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(host.findChild(names[i]), host.getChild(i)) << names[i];
    int filtered = 0;
    for (const ke::ChildEntry* e = Component__Ravik_Host::children; e->name != nullptr; ++e)
        filtered += e->makeFilter != nullptr ? 1 : 0;
    EXPECT_EQ(25, filtered);
}

TEST(RavikHost, ParametersClampedAndLookedUpByName)
{
    struct Case {
        const char* name;
        const char* value;
        int64_t held;
    };
    // Values outside the range are moved to the nearest limit, not rejected: 5 becomes 2 for
    // trustedSRAM_config, and diagnostics stays within 0 to 4.
    const Case cases[] = {
        {"trustedSRAM_config", "5", 2},
        {"diagnostics", "9", 4},
        {"diagnostics", "-1", 0},
        {"trustedSRAM_config", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        hosttest::Bench b(&Ravik_Host_GetFactory, "host", with({{c.name, c.value}}), "se_to_host_access_pvbus_s");
        Component__Ravik_Host& host = b.as<Component__Ravik_Host>();
        // No case expects -7, so a read that leaves the variable untouched fails the comparison.
        int64_t value = -7;
        host.parameter_read_func(host.parameterIdFromName(c.name), &value);
        EXPECT_EQ(c.held, value);
    }
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", {}, "se_to_host_access_pvbus_s");
    Component__Ravik_Host& host = b.as<Component__Ravik_Host>();
    EXPECT_EQ(0x10000000u, host.parameterIdFromName("diagnostics"));
    EXPECT_EQ(0x1000003eu, host.parameterIdFromName("EXT_SYS0_CPUWAIT_WEN"));
    // The name has to match in full: a shortened one gives 0. An empty name gives a different
    // answer, all ones, so a caller has two failure values to tell from a real id.
    EXPECT_EQ(0u, host.parameterIdFromName("diagnostic"));
    EXPECT_EQ(0xFFFFFFFFu, host.parameterIdFromName(""));
}

TEST(RavikHost, Description)
{
    ke::ComponentFactory* factory = Ravik_Host_GetFactory();
    const uint32_t n = factory->getInstanceInfoCount();
    // The host's own entry comes first, followed by the children in creation order, so 41 children
    // need at least 42 entries.
    ASSERT_GT(n, 41u);
    const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
    EXPECT_EQ("", own->instancePath);
    ASSERT_EQ(6u, own->parameterCount);
    const char* names[] = {"cache_state_modelled", "monitor_clocks", "trustedSRAM_config", "diagnostics",
                           "HOST_FW_BYPASS", "EXT_SYS0_CPUWAIT_WEN"};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_STREQ(names[i], own->parameters[i].name);
    EXPECT_EQ(1, own->parameters[2].defaultValue);
    EXPECT_EQ(2, own->parameters[2].maxValue);
    EXPECT_STREQ("true", own->parameters[4].defaultText);
    EXPECT_EQ("cluster0", factory->getInstanceInfo(1u)->instancePath);
    // rfind with position 0 is a prefix test: the last entry may be fc1_decoder itself or
    // something beneath it.
    EXPECT_EQ(0u, factory->getInstanceInfo(n - 1)->instancePath.rfind("fc1_decoder", 0))
        << factory->getInstanceInfo(n - 1)->instancePath;

    // Hidden and re-described parameters, by path and name.
    std::map<std::string, const eslapi::TUVOParameterInfo_t*> listed;
    // Flattens the entries into dotted names; the host's own parameters have an empty path and get
    // no leading dot. The map points into the factory's records, so it is used only before
    // release().
    for (uint32_t i = 0; i < n; ++i) {
        const ke::InstanceInfo* info = factory->getInstanceInfo(i);
        for (uint32_t p = 0; p < info->parameterCount; ++p)
            listed[info->instancePath + (info->instancePath.empty() ? "" : ".") + info->parameters[p].name] =
                &info->parameters[p];
    }
    ASSERT_TRUE(listed.count("cluster0.cpu3.semihosting-stack_base"));
    const eslapi::TUVOParameterInfo_t* stack = listed["cluster0.cpu3.semihosting-stack_base"];
    EXPECT_EQ(uint32_t(eslapi::TUVO_PARAM_INT), stack->dataType);
    EXPECT_EQ(0, stack->minValue);
    EXPECT_EQ(0xFFFFFFFF, stack->maxValue);
    // Matches the semihosting layout: 0x80080000 plus 3 times 0x400000 plus 0x300000. The maximum
    // of 0xFFFFFFFF leaves room for this value, which would not fit a signed 32-bit range.
    EXPECT_EQ(0x80F80000, stack->defaultValue);
    EXPECT_STREQ("", stack->description);
    for (const char* shown : {"HostSysCtrlRegs.diagnostics", "clock32Mhz.div"})
        EXPECT_TRUE(listed.count(shown)) << shown;
    // Many of these are values the host sets itself, such as CLUSTER_ID and NUM_SPIS, where a
    // setting from outside would have no effect.
    for (const char* hidden :
         {"cluster0.CLUSTER_ID", "cluster0.ZICDISABLE", "cluster0.icache-state_modelled",
          "cluster0.dcache-state_modelled", "zic.NUM_SPIS", "zic.interface3.core_id", "firewall.NUM_FC",
          "firewall.BYPASS_IF_ST", "firewall.CONFIG_FILE", "refcounter.use_real_time", "HostIntrRouter.num_ici",
          "HostSysCtrlRegs.num_extsys", "bir.RW_ACCESS", "HostSysId.NUM_EXTSYS", "ap2secenc_mailo_s.NUM_CH",
          "host_to_extsys0_mailo_ns.product_id", "core0_qelt.full_ret", "clustop_qelt.revision"})
        EXPECT_FALSE(listed.count(hidden)) << hidden;
    factory->release();
}

TEST(RavikHost, DebugViewHasTheSixParameters)
{
    const ke::DebugParameterRow* rows = Component__Ravik_Host::parameterRows;
    // The rows keep the order of the factory's list: the fourth id is diagnostics and the sixth
    // EXT_SYS0_CPUWAIT_WEN, the same ids that the lookup by name returns.
    const uint32_t ids[] = {0x1000003b, 0x10000026, 0x1000003c, 0x10000000, 0x1000003d, 0x1000003e};
    for (uint32_t id : ids) {
        EXPECT_EQ(id, rows->id);
        ++rows;
    }
    // The null name ends the table, so there are exactly six rows.
    EXPECT_EQ(nullptr, rows->name);
}

TEST(RavikHost, PortLookup)
{
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", {}, "se_to_host_access_pvbus_s");
    ke::ComponentBase& host = b.block();
    for (const char* found : {"cluster_freq[0]", "cluster0_ticks[3]", "ICI1_shared_interrupts[95]",
                              "extsys_to_host_pvbus_s[3]", "cpuwait", "ext_pvbus_m"})
        EXPECT_NE(std::string("class ke::NullPort"), host.findPort(found)->getProtocolName()) << found;
    // Three ways to miss: an array port without its index, an index one past the last element 95,
    // and an internal port. Each must give the same port as an unknown name. What the lookups
    // print is captured and dropped unchecked.
    testing::internal::CaptureStdout();
    ke::Port* none = host.findPort("cluster_freq");
    ke::Port* past = host.findPort("ICI1_shared_interrupts[96]");
    ke::Port* internal = host.findPort("core_reset[0]");
    testing::internal::GetCapturedStdout();
    for (ke::Port* p : {none, past, internal})
        EXPECT_EQ(host.findPort("no_such_port_at_all"), p);
}

struct BehaviourCase {
    const char* label;
    const char* diagnostics;
    // A plain function pointer, so the lambdas below cannot capture anything and act on the host
    // alone.
    void (*act)(Component__Ravik_Host&);
    std::vector<std::string> lines;
    std::string printed;
};

TEST(RavikHost, ResetBehaviours)
{
    typedef Component__Ravik_Host H;
    // The order counts, because the recorded log is compared as a sequence: cores 0 to 3 first,
    // then presetdbg, then l2reset.
    const std::vector<std::string> sixSet = {"core_reset[0]=Set", "core_reset[1]=Set", "core_reset[2]=Set",
                                             "core_reset[3]=Set", "presetdbg=Set", "l2reset=Set"};
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A repeated cpuwait(Set) drives the six lines again instead of being ignored. cpuwait(Clear)
    // releases presetdbg and l2reset but leaves the core lines alone. reset_requested passes its
    // state on to the peripherals line; in the case where both calls are Clear, the six lines are
    // then set again. With no earlier cpuwait the stored state is Set, so a request drives the
    // peripherals line only, just as after an explicit Set.
    const BehaviourCase cases[] = {
        {"cpuwait Set", "0", [](H& h) { h.cpuwait(ke::Signal::Set); }, sixSet, ""},
        {"cpuwait Set twice", "0",
         [](H& h) {
             h.cpuwait(ke::Signal::Set);
             h.cpuwait(ke::Signal::Set);
         },
         plus(sixSet, sixSet), ""},
        {"cpuwait Clear", "1", [](H& h) { h.cpuwait(ke::Signal::Clear); }, {"presetdbg=Clear", "l2reset=Clear"},
         "host::cpuwait(Clear) enter\n"},
        {"reset_requested after cpuwait Set", "0",
         [](H& h) {
             h.cpuwait(ke::Signal::Set);
             h.reset_requested(ke::Signal::Set);
         },
         plus(sixSet, {"peripherals=Set"}), ""},
        {"reset_requested Clear after cpuwait Clear", "1",
         [](H& h) {
             h.cpuwait(ke::Signal::Clear);
             h.reset_requested(ke::Signal::Clear);
         },
         plus({"presetdbg=Clear", "l2reset=Clear", "peripherals=Clear"}, sixSet),
         "host::cpuwait(Clear) enter\nhost::reset_requested(Clear) enter\n"
         "host::drive_host_peripherals_reset(Clear) enter\n"},
        {"reset_requested before any cpuwait", "0", [](H& h) { h.reset_requested(ke::Signal::Set); },
         {"peripherals=Set"}, ""},
        {"poreset Set", "2", [](H& h) { h.poreset(ke::Signal::Set); }, {"peripherals=Set"},
         "host::poreset(Set) enter\nhost::drive_host_peripherals_reset(Set) enter\n"},
    };
    for (const BehaviourCase& c : cases) {
        SCOPED_TRACE(c.label);
        ProbedHost h(with({{"diagnostics", c.diagnostics}}));
        // The log is not emptied after init(), so the expected lines also demand that init()
        // drives none of the probed ones. Output capture starts later, so anything init() prints
        // is left out.
        h.bench.init();
        EXPECT_EQ(ke::Signal::Set, h.host.getCpuwaitState());
        testing::internal::CaptureStdout();
        c.act(h.host);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.printed, printed);
        EXPECT_EQ(c.lines, h.log);
    }
}

// A cpuwait(Clear) that arrives before init() does not last: init() puts the stored state back to
// Set.
TEST(RavikHost, InitSetsCpuwaitAgain)
{
    ProbedHost h;
    h.host.cpuwait(ke::Signal::Clear);
    EXPECT_EQ(ke::Signal::Clear, h.host.getCpuwaitState());
    h.bench.init();
    EXPECT_EQ(ke::Signal::Set, h.host.getCpuwaitState());
}

TEST(RavikHost, WiringTableCounts)
{
    uint32_t connections = 0;
    std::map<std::string, int> ranges;
    for (const KelvorComponent::Connection* c = Component__Ravik_Host::wiring; c->source != nullptr; ++c) {
        // A row with a range is one address range of a decoder and is tallied by its source. A row
        // without one may stand for a whole array of ports, so its count is added instead of 1. A
        // decoder missing from the table would read as 0 below and fail.
        if (c->range)
            ++ranges[c->source];
        else
            connections += c->count;
    }
    EXPECT_EQ(628u, connections);
    EXPECT_EQ(12, ranges["busdecoder"]);
    EXPECT_EQ(22, ranges["fc2_decoder"]);
    EXPECT_EQ(14, ranges["fc1_decoder"]);
    EXPECT_EQ(6, ranges["common_decoder"]);
}

TEST(RavikHost, BusPathsFromTheSecureEnclave)
{
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", {}, "se_to_host_access_pvbus_s");
    b.init();
    b.reset();
    EXPECT_EQ(0x72u, b.read(0x00000FE0).value);
    EXPECT_EQ(0x78u, b.read(0x1A010FE0).value);
    // The identification block's IIDR, at offset 0xFC8, seen through the host's bus, which places
    // that block at 0x1A000000. The two reads above use offset 0xFE0 and reach other blocks, as
    // their differing values show.
    EXPECT_EQ(0x04F1043Bu, b.read(0x1A000FC8).value);
}

TEST(RavikHost, PowerPolicyUnitsShowTheirConfiguration)
{
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", {}, "se_to_host_access_pvbus_s");
    b.init();
    b.reset();
    EXPECT_EQ(0x1853A500u, b.read(0x1BC00FB0).value) << "clustop_qelt";
    // The core units follow the cluster unit in steps of 0x10000, so core 3 is read at 0x1BC40FB0.
    // All four show the same word.
    for (uint64_t core = 0; core < 4; ++core)
        EXPECT_EQ(0x34134100u, b.read(0x1BC10FB0 + core * 0x10000).value) << "core" << core << "_qelt";
    EXPECT_EQ(0x4u, b.read(0x1BC00FB4).value);
    // Only the access size differs between the two reads, so the differing status comes from the
    // width.
    EXPECT_NE(b.read(0x1BC00FB0, 4).status, b.read(0x1BC00FB0, 1).status) << "a byte read aborts";
}

} // namespace
