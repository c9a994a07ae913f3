// Port publication of every generated component: the port map after
// construction is the component's list (names, direction, class, arrays by
// element) plus the base's "$control", and nothing else.
#include "component_cases.h"

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/null_port.h"
#include "framework/params.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Member order matters: members are destroyed last to first, so the component goes before the
// factory that made it. The factory is handed back through release() rather than deleted, which is
// why its pointer carries a custom deleter.
struct Made {
    std::unique_ptr<ke::ComponentFactory, void (*)(ke::ComponentFactory*)> factory;
    std::unique_ptr<ke::ComponentBase> component;
};

Made make(const ComponentCase& c, const std::string& name)
{
    Made made{{c.getFactory(), [](ke::ComponentFactory* f) { f->release(); }}, nullptr};
    made.component.reset(made.factory->instantiate(name, nullptr, ke::Params()));
    return made;
}

// A count of 0 marks a single port and gives the bare name, whatever i is. A count of 1 is still
// an array, so cluster_freq becomes "cluster_freq[0]".
std::string elementName(const ExpectedPort& port, uint32_t i)
{
    return port.count == 0 ? std::string(port.name) : std::string(port.name) + "[" + std::to_string(i) + "]";
}

TEST(PortPublication, EveryComponentPublishesExactlyItsListAndControl)
{
    for (const ComponentCase& c : componentCases()) {
        SCOPED_TRACE(c.typeName);
        Made made = make(c, std::string("top:") + c.typeName);
        auto* component = dynamic_cast<ke::ComponentWithPorts*>(made.component.get());
        ASSERT_NE(nullptr, component);

        // The base's port is looked up on the component itself, so the final comparison shows that
        // it is in the map under this name. The other entries are filled in from the port table
        // below.
        std::map<std::string, ke::Port*> expected{{"$control", component->lookupPort("$control")}};
        ASSERT_NE(nullptr, expected["$control"]);
        const std::vector<KelvorComponent::PortEntry> table = c.portTable(component);
        // The loop indexes c.ports by the table's size, so a length mismatch has to end the test
        // here. Rows are then compared by position, which makes the order of the list part of the
        // check.
        ASSERT_EQ(c.ports.size(), table.size());
        for (std::size_t k = 0; k < table.size(); ++k) {
            const ExpectedPort& want = c.ports[k];
            const KelvorComponent::PortEntry& entry = table[k];
            SCOPED_TRACE(want.name);
            EXPECT_STREQ(want.name, entry.name);
            EXPECT_EQ(want.master, entry.direction == KelvorComponent::MasterPort);
            EXPECT_EQ(want.count, entry.count);
            // A single port has count 0 but still one element to check, so the bound becomes 1 and
            // i stays 0.
            for (uint32_t i = 0; i < (want.count ? want.count : 1); ++i) {
                ke::Port* port = entry.element(entry.ports, i);
                EXPECT_TRUE(want.hasClass(port)) << want.protocol;
                EXPECT_EQ(elementName(want, i), port->getName());
                EXPECT_EQ(component, port->getParent());
                expected[elementName(want, i)] = port;
            }
            if (want.count != 0) {
                EXPECT_EQ(nullptr, component->lookupPort(want.name)) << "bare array name";
            }
        }
        // Comparing whole maps checks names and port addresses in both directions: an extra port,
        // an absent one or a name leading to a different object fails.
        std::map<std::string, ke::Port*> actual(component->getPorts().begin(), component->getPorts().end());
        EXPECT_EQ(expected, actual);
    }
}

TEST(PortPublication, TopLevelHoldsControlAlone)
{
    Made made = make(componentCase("IoT_Velmora"), "IoT_Velmora");
    auto* component = dynamic_cast<ke::ComponentWithPorts*>(made.component.get());
    ASSERT_EQ(1u, component->getPorts().size());
    EXPECT_EQ("$control", component->getPorts().begin()->first);
}

TEST(PortPublication, ElementNamesHaveNoLeadingZeros)
{
    struct Case {
        const char* type;
        const char* base;
        int32_t index;
    };
    for (const Case& k : {Case{"WideOrGate", "input", 7}, Case{"Ravik_SE_Interrupt_Collator", "input", 127},
                          Case{"Ravik_SE_Interrupt_Collator", "input", 9},
                          Case{"Ravik_External_System_Harness_0", "extsys_mailo1_irq_m", 1}}) {
        SCOPED_TRACE(k.type);
        Made made = make(componentCase(k.type), "top:x");
        ke::Port* port = made.component->lookupPortArrayElement(k.base, k.index);
        ASSERT_NE(nullptr, port);
        EXPECT_EQ(std::string(k.base) + "[" + std::to_string(k.index) + "]", port->getName());
        // Lookup must take the name literally: "input[7]" exists, but "input[07]" must not resolve
        // to the same element.
        EXPECT_EQ(nullptr, made.component->lookupPort(std::string(k.base) + "[0" + std::to_string(k.index) + "]"));
    }
}

TEST(PortPublication, ClockSelectorPublishesItsInputsByElementOnly)
{
    Made made = make(componentCase("ClockSelector"), "host:c0ClkSel");
    ke::ComponentBase& selector = *made.component;
    for (int32_t i = 0; i <= 10; ++i)
        EXPECT_NE(nullptr, selector.lookupPort("clk_in[" + std::to_string(i) + "]")) << i;
    EXPECT_EQ(nullptr, selector.lookupPort("clk_in[11]"));

    // A failed findPort() prints a report and returns the shared null port, whereas lookupPort()
    // returns nullptr. The report has to start with the failure text, and it shows the instance
    // given as "host:c0ClkSel" with a dot in place of the colon.
    testing::internal::CaptureStdout();
    ke::Port* bare = selector.findPort("clk_in");
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(&ke::NullPort::get(), bare);
    EXPECT_EQ(0u, report.find("findPort() failed for 'clk_in' in host.c0ClkSel ("));
    EXPECT_NE(std::string::npos, report.find("Published ports are:\n"));
    EXPECT_NE(std::string::npos, report.find("\tclk_in[10]\t"));
    EXPECT_NE(std::string::npos, report.find("\tclk_sel_num\t"));

    // A successful find must print nothing, so the capture is started afresh after the failing
    // call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(selector.lookupPort("clk_in[10]"), selector.findPortArrayElement("clk_in", 10));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(PortPublication, LastElementsAndOneElementArrays)
{
    struct Case {
        const char* type;
        const char* base;
        int32_t index;
        bool last;
    };
    // The last flag says whether index + 1 must be absent. cluster15_ticks[9] is not the end, so
    // [10] has to exist, while cluster_freq[0] is the whole array: [1] must be absent, and so must
    // the bare name.
    for (const Case& k : {Case{"Ravik_External_System", "irqs", 239, true},
                          Case{"Visualisation_sdl2", "cluster15_ticks", 9, false},
                          Case{"Visualisation_sdl2", "sys_temperature", 15, true},
                          Case{"Ravik_Host", "cluster_freq", 0, true}}) {
        SCOPED_TRACE(k.type);
        Made made = make(componentCase(k.type), "top:x");
        ke::Port* port = made.component->lookupPortArrayElement(k.base, k.index);
        ASSERT_NE(nullptr, port);
        EXPECT_EQ(std::string(k.base) + "[" + std::to_string(k.index) + "]", port->getName());
        EXPECT_EQ(k.last, made.component->lookupPortArrayElement(k.base, k.index + 1) == nullptr);
        EXPECT_EQ(nullptr, made.component->lookupPort(k.base));
        EXPECT_EQ(nullptr, made.component->lookupPort(std::string(k.base) + "[0" + std::to_string(k.index) + "]"));
    }
}

TEST(PortPublication, TwoInstancesHaveIndependentMaps)
{
    const ComponentCase& c = componentCase("ClockSelector");
    Made first = make(c, "host:c0ClkSel");
    Made second = make(c, "se:ClkSel");
    ke::Port* a = first.component->lookupPort("clk_in[3]");
    ke::Port* b = second.component->lookupPort("clk_in[3]");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    EXPECT_EQ("host.c0ClkSel.clk_in[3]", a->getHierarchicalName());
    EXPECT_EQ("se.ClkSel.clk_in[3]", b->getHierarchicalName());
    // Only the first component is destroyed, and a must not be used from here on. The second map
    // still has to lead to the same port as before.
    first.component.reset();
    EXPECT_EQ(b, second.component->lookupPort("clk_in[3]"));
}

} // namespace
