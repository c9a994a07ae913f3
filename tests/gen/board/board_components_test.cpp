// The board components as their factories hand them out: distinct
// factories described once, and the ports each one publishes.
#include "board_cases.h"

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/params.h"
#include "framework/port.h"
#include "framework/tuvo_types.h"
#include "gen/board/component_fenrik_mci.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(BoardFactories, EachCallGivesItsOwnFactoryDescribedOnce)
{
    for (const BoardCase& c : boardCases()) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentFactory* first = c.getFactory();
        ke::ComponentFactory* second = c.getFactory();
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first, second);

        const uint32_t count = second->getInstanceInfoCount();
        ASSERT_GE(count, 1u);
        const ke::InstanceInfo* own = second->getInstanceInfo(0u);
        ASSERT_NE(nullptr, own);
        // A second query answers from the same list: nothing is filled again.
        EXPECT_EQ(count, second->getInstanceInfoCount());
        EXPECT_EQ(own, second->getInstanceInfo(0u));
        ASSERT_NE(nullptr, own->targetInfo);
        EXPECT_STREQ(c.typeName, own->targetInfo->name);

        // Releasing one leaves the other usable.
        first->release();
        ke::ComponentBase* component = second->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params());
        ASSERT_NE(nullptr, component);
        EXPECT_EQ(c.typeName, component->getName());
        delete component;
        second->release();
    }
}

// The published ports apart from the base's own ("$control" and the like).
std::vector<std::string> externalPortNames(ke::ComponentWithPorts& component)
{
    std::vector<std::string> names;
    for (const auto& entry : component.getPorts())
        if (entry.first.empty() || entry.first[0] != '$')
            names.push_back(entry.first);
    return names;
}

TEST(BoardComponents, EachPublishesExactlyItsExternalPortsNamedAndParented)
{
    for (const BoardCase& c : boardCases()) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentFactory* factory = c.getFactory();
        ke::ComponentBase* base = factory->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params());
        ke::ComponentWithPorts* component = dynamic_cast<ke::ComponentWithPorts*>(base);
        ASSERT_NE(nullptr, component);
        EXPECT_EQ(c.externalPorts, externalPortNames(*component));
        for (const std::string& name : c.externalPorts) {
            ke::Port* port = component->lookupPort(name);
            ASSERT_NE(nullptr, port) << name;
            EXPECT_EQ(name, port->getName());
            EXPECT_EQ(component, port->getParent()) << name;
        }
        delete base;
        factory->release();
    }
}

TEST(BoardComponents, CardInterfacePublishesItsInterruptArrayByElement)
{
    std::unique_ptr<ke::ComponentFactory, void (*)(ke::ComponentFactory*)> factory(
        IoT_Velmora_NMS::Fenrik_MCI_GetFactory(), [](ke::ComponentFactory* f) { f->release(); });
    ke::ComponentBase* base = factory->instantiate("board:mci", nullptr, ke::Params());
    auto* mci = dynamic_cast<IoT_Velmora_NMS::Component__Fenrik_MCI*>(base);
    ASSERT_NE(nullptr, mci);
    EXPECT_EQ(&mci->getPorts().MCIINTR[0], mci->lookupPort("MCIINTR[0]"));
    EXPECT_EQ(&mci->getPorts().MCIINTR[1], mci->lookupPort("MCIINTR[1]"));
    EXPECT_EQ(&mci->getPorts().MCIINTR[1], mci->lookupPortArrayElement("MCIINTR", 1));
    EXPECT_EQ(nullptr, mci->lookupPort("MCIINTR"));
    delete base;
}

TEST(BoardComponents, BuildingAndDestroyingAllOfThemIsQuiet)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const BoardCase& c : boardCases()) {
        ke::ComponentFactory* factory = c.getFactory();
        factory->getInstanceInfoCount();
        delete factory->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params());
        factory->release();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const std::string& text : {out, err}) {
        EXPECT_EQ(std::string::npos, text.find("*** Call to undefined behaviour:")) << text;
        EXPECT_EQ(std::string::npos, text.find("findPort() failed")) << text;
    }
}

} // namespace
