// The MT wrappers of every generated component: they forward exactly the
// published ports, with the same direction, element by element, keep their
// internal mirrors unconnected, and answer as their component does.
#include "component_cases.h"
#include "port_links.h"

#include "framework/component_base_forwarder.h"
#include "framework/component_factory.h"
#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/host/component_ravik_host.h"
#include "gen/peripherals/component_clock_selector.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/visualisation/component_visualisation_sdl2.h"
#include "framework/mt_domain_config.h"
#include "framework/params.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using FactoryHandle = std::unique_ptr<ke::ComponentFactory, void (*)(ke::ComponentFactory*)>;

FactoryHandle factoryOf(const ComponentCase& c)
{
    return FactoryHandle(c.getFactory(), [](ke::ComponentFactory* f) { f->release(); });
}

WrapperProbe wrap(const char* type, const std::string& name, const ke::MTDomainConfig& config = ke::MTDomainConfig(),
                  const std::string& domains = std::string())
{
    const ComponentCase& c = componentCase(type);
    FactoryHandle factory = factoryOf(c);
    return c.makeWrapper(factory.get(), config, domains, name);
}

ke::MTDomainConfig toolConfig(std::vector<std::string> arguments)
{
    ke::MTDomainConfig config;
    ke::MTDomainConfig::Tool tool;
    tool.name = "tool";
    for (const std::string& text : arguments) {
        ke::MTDomainConfig::Argument argument;
        argument.text = text;
        tool.arguments.push_back(argument);
    }
    config.tools.push_back(tool);
    return config;
}

TEST(MTWrappers, ForwardedPortsAreExactlyThePublishedOnesWithTheirKind)
{
    for (const ComponentCase& c : componentCases()) {
        SCOPED_TRACE(c.typeName);
        FactoryHandle factory = factoryOf(c);
        WrapperProbe probe = c.makeWrapper(factory.get(), ke::MTDomainConfig(), "", std::string("top:") + c.typeName);
        ASSERT_NE(nullptr, probe.component);
        const std::vector<KelvorComponent::PortEntry> published = c.portTable(probe.component);
        ASSERT_EQ(published.size(), probe.mirrors.size());
        for (std::size_t k = 0; k < published.size(); ++k) {
            const KelvorComponent::PortEntry& mirror = probe.mirrors[k];
            SCOPED_TRACE(mirror.name);
            EXPECT_STREQ(published[k].name, mirror.name);
            EXPECT_EQ(published[k].direction, mirror.direction);
            EXPECT_EQ(published[k].count, mirror.count);
            for (uint32_t i = 0; i < (mirror.count ? mirror.count : 1); ++i) {
                ke::Port* own = mirror.element(mirror.ports, i);
                ke::Port* theirs = published[k].element(published[k].ports, i);
                EXPECT_NE(own, theirs);
                EXPECT_TRUE(portsLinked(*own, *theirs, true)) << i;
                if (mirror.count > 1) {
                    EXPECT_FALSE(portsLinked(*own, *published[k].element(published[k].ports, (i + 1) % mirror.count)));
                }
                // Looked up on the wrapper, a name is the component's port.
                const std::string name =
                    mirror.count ? std::string(mirror.name) + "[" + std::to_string(i) + "]" : mirror.name;
                EXPECT_EQ(theirs, probe.wrapper->lookupPort(name));
            }
        }
    }
}

struct Forwarding {
    std::size_t calls = 0, singles = 0, arrays = 0, elements = 0, masters = 0, slaves = 0;
    bool operator==(const Forwarding& o) const
    {
        return calls == o.calls && singles == o.singles && arrays == o.arrays && elements == o.elements &&
               masters == o.masters && slaves == o.slaves;
    }
};

void PrintTo(const Forwarding& f, std::ostream* os)
{
    *os << f.calls << " calls, " << f.singles << " single, " << f.arrays << " arrays of " << f.elements << ", "
        << f.masters << " master, " << f.slaves << " slave";
}

TEST(MTWrappers, ForwardingCallsPerComponent)
{
    struct Row {
        const char* type;
        Forwarding expected;
    };
    const Row rows[] = {
        {"Ravik_Host", {37, 27, 10, 249, 18, 19}},
        {"Visualisation_sdl2", {45, 11, 34, 544, 5, 40}},
        {"ClockSelector", {4, 3, 1, 11, 1, 3}},
        {"VisEventRecorder", {2, 2, 0, 0, 0, 2}},
        {"WideOrGate", {2, 1, 1, 8, 1, 1}},
        {"Ravik_SE_Interrupt_Collator", {2, 1, 1, 128, 1, 1}},
        {"CounterModule", {4, 4, 0, 0, 2, 2}},
        {"Lasko_Timer", {3, 3, 0, 0, 1, 2}},
        {"Ravik_External_System_Harness_0", {15, 13, 2, 4, 9, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        WrapperProbe probe = wrap(row.type, "top:x");
        Forwarding seen;
        for (const KelvorComponent::PortEntry& entry : probe.mirrors) {
            ++seen.calls;
            (entry.count ? seen.arrays : seen.singles) += 1;
            seen.elements += entry.count;
            (entry.direction == KelvorComponent::MasterPort ? seen.masters : seen.slaves) += 1;
        }
        EXPECT_EQ(row.expected, seen);
    }
}

TEST(MTWrappers, CounterModuleForwardsItsTimerPortsByRole)
{
    WrapperProbe probe = wrap("CounterModule", "host:counter");
    for (const KelvorComponent::PortEntry& entry : probe.mirrors) {
        if (std::string(entry.name) == "timer_control") {
            EXPECT_EQ(KelvorComponent::MasterPort, entry.direction);
        }
        if (std::string(entry.name) == "timer_callback_handler") {
            EXPECT_EQ(KelvorComponent::SlavePort, entry.direction);
        }
    }
}

TEST(MTWrappers, ChassisRegistersForwardTwoArraysOf128)
{
    WrapperProbe probe = wrap("Ravik_SE_Chassis_CtrlRegs", "se:ChassisCtrlRegs");
    std::vector<std::pair<std::string, KelvorComponent::PortDirection>> arrays;
    for (const KelvorComponent::PortEntry& entry : probe.mirrors)
        if (entry.count == 128)
            arrays.emplace_back(entry.name, entry.direction);
    EXPECT_EQ((std::vector<std::pair<std::string, KelvorComponent::PortDirection>>{
                  {"secenc_chs_intisr_input", KelvorComponent::SlavePort},
                  {"secenc_chs_intisr_out", KelvorComponent::MasterPort}}),
              arrays);
}

template <class C>
typename C::Ports& mirrorsOf(WrapperProbe& probe)
{
    return static_cast<ke::MTComponentWrapper<C>&>(*probe.wrapper).getMirrors();
}

TEST(MTWrappers, FurtherMembersStayUnconnected)
{
    {
        WrapperProbe probe = wrap("ClockSelector", "host:c0ClkSel");
        auto& m = mirrorsOf<IoT_Velmora_NMS::Component__ClockSelector>(probe);
        ke::Port* further[] = {&m.divider_rate, &m.source0, &m.source1, &m.source2, &m.source3, &m.source4,
                               &m.source5,      &m.source6, &m.source7, &m.source8, &m.source9, &m.source10};
        for (ke::Port* port : further)
            EXPECT_FALSE(portHasLinks(*port));
        for (auto& input : m.clk_in)
            EXPECT_TRUE(portHasLinks(input));
    }
    {
        WrapperProbe probe = wrap("MemoryMappedGenericTimer", "host:GenericTimer32k");
        auto& m = mirrorsOf<IoT_Velmora_NMS::Component__MemoryMappedGenericTimer>(probe);
        std::vector<ke::Port*> devices{&m.ctlbase_device};
        for (auto& d : m.base_device)
            devices.push_back(&d);
        for (auto& d : m.el0base_device)
            devices.push_back(&d);
        EXPECT_EQ(17u, devices.size());
        for (ke::Port* port : devices)
            EXPECT_FALSE(portHasLinks(*port));
    }
    {
        // The host's internal junctions, in their three places among the
        // forwarded ports.
        WrapperProbe probe = wrap("Ravik_Host", "top:host");
        auto& m = mirrorsOf<IoT_Velmora_NMS::Component__Ravik_Host>(probe);
        std::vector<ke::Port*> further{&m.cluster_event,     &m.host_peripherals_reset, &m.fw_component1_in,
                                       &m.fw_component3_in,  &m.fw_component11_in,      &m.fw_component12_in,
                                       &m.fw_component4_in,  &m.fw_component5_in,       &m.fw_component13_in,
                                       &m.cluster_presetdbg, &m.cluster_l2reset};
        for (auto& line : m.core_reset)
            further.push_back(&line);
        for (auto& line : m.zic_spi)
            further.push_back(&line);
        EXPECT_EQ(239u, further.size());
        for (ke::Port* port : further)
            EXPECT_FALSE(portHasLinks(*port));
        EXPECT_TRUE(portHasLinks(m.cluster_freq[0]));
        EXPECT_TRUE(portHasLinks(m.se_mailo_reset));
        EXPECT_TRUE(portHasLinks(m.ext_pvbus_m));
    }
    {
        WrapperProbe probe = wrap("Visualisation_sdl2", "top:vis_dashboard");
        auto& m = mirrorsOf<IoT_Velmora_NMS::Component__Visualisation_sdl2>(probe);
        for (ke::Port* port : std::vector<ke::Port*>{&m.timer_callback, &m.gui_poll, &m.recorder_control,
                                                     &m.timer_control})
            EXPECT_FALSE(portHasLinks(*port));
        EXPECT_TRUE(portHasLinks(m.touch_screen));
        EXPECT_TRUE(portHasLinks(m.mouse));
    }
}

TEST(MTWrappers, AnswersAsItsComponent)
{
    WrapperProbe probe = wrap("Lasko_Timer", "host:timer0");
    ke::ComponentBase& wrapper = *probe.wrapper;
    ke::ComponentBase& component = *probe.component;
    EXPECT_EQ(component.getName(), wrapper.getName());
    EXPECT_EQ("timer0", wrapper.getName());
    EXPECT_EQ(component.getTypeName(), wrapper.getTypeName());
    EXPECT_EQ(component.getHierarchicalName(), wrapper.getHierarchicalName());
    EXPECT_EQ(component.getParent(), wrapper.getParent());

    EXPECT_EQ(component.lookupPort("irq_out"), wrapper.findPort("irq_out"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, wrapper.lookupPort("no_such_port"));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    WrapperProbe other = wrap("DummyPeripheral", "host:parent");
    wrapper.setParent(other.component);
    EXPECT_EQ(other.component, component.getParent());
    EXPECT_EQ(other.component, wrapper.getParent());
    wrapper.setParent(nullptr);
}

TEST(MTWrappers, InternalMirrorsStayUnconnected)
{
    WrapperProbe probe = wrap("Lasko_Timer", "host:timer0");
    auto& wrapper = static_cast<ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Lasko_Timer>&>(*probe.wrapper);
    EXPECT_FALSE(portHasLinks(wrapper.getMirrors().device));
    EXPECT_TRUE(portHasLinks(wrapper.getMirrors().irq_out));
}

TEST(MTWrappers, DirectCreationGivesDomainZero)
{
    for (const auto& config : {ke::MTDomainConfig(), toolConfig({"no_wrap"})}) {
        const std::string domains = config.tools.empty() ? "" : "domain0";
        WrapperProbe probe = wrap("Brask_RTC", "host:rtc", config, domains);
        ASSERT_NE(nullptr, probe.component);
        EXPECT_EQ(0, probe.domain);
        EXPECT_EQ(probe.component,
                  static_cast<ke::ComponentBaseForwarder&>(*probe.wrapper).getTarget());
    }
}

TEST(MTWrappers, ToolWithoutValueThrowsAndLeaksNothing)
{
    try {
        wrap("Ravik_SoC", "top:soc", toolConfig({}), "domain0");
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ("invalid vector subscript", error.what());
    }
}

TEST(MTWrappers, NothingCreatedIsRefusedNamingTheInstance)
{
    for (const ComponentCase& c : componentCases()) {
        try {
            wrap(c.typeName, "top:wrapped", toolConfig({"wrap"}), "domain0");
            ADD_FAILURE() << c.typeName << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("'top:wrapped'")) << error.what();
        }
    }
}

} // namespace
