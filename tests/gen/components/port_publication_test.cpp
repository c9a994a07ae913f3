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

        std::map<std::string, ke::Port*> expected{{"$control", component->lookupPort("$control")}};
        ASSERT_NE(nullptr, expected["$control"]);
        const std::vector<KelvorComponent::PortEntry> table = c.portTable(component);
        ASSERT_EQ(c.ports.size(), table.size());
        for (std::size_t k = 0; k < table.size(); ++k) {
            const ExpectedPort& want = c.ports[k];
            const KelvorComponent::PortEntry& entry = table[k];
            SCOPED_TRACE(want.name);
            EXPECT_STREQ(want.name, entry.name);
            EXPECT_EQ(want.master, entry.direction == KelvorComponent::MasterPort);
            EXPECT_EQ(want.count, entry.count);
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
        EXPECT_EQ(nullptr, made.component->lookupPort(std::string(k.base) + "[0" + std::to_string(k.index) + "]"));
    }
}

TEST(PortPublication, TwoInstancesHaveIndependentMaps)
{
    const ComponentCase& c = componentCase("Labeller");
    Made first = make(c, "host:cluster0_label");
    Made second = make(c, "se:cpu_labeller");
    ke::Port* a = first.component->lookupPort("pvbus_m");
    ke::Port* b = second.component->lookupPort("pvbus_m");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    EXPECT_EQ("host.cluster0_label.pvbus_m", a->getHierarchicalName());
    EXPECT_EQ("se.cpu_labeller.pvbus_m", b->getHierarchicalName());
    first.component.reset();
    EXPECT_EQ(b, second.component->lookupPort("pvbus_m"));
}

} // namespace
