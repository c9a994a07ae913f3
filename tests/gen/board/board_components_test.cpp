// The board components as their factories hand them out: distinct
// factories described once, and the ports each one publishes.
#include "board_cases.h"

#include "components/flash/flash_loader_component_factory.h"
#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/params.h"
#include "framework/port.h"
#include "framework/tuvo_types.h"
#include "framework/instance_info.h"
#include "gen/board/component_fenrik_mci.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/board/component_mmc.h"
#include "gen/board/component_odun_kmi.h"
#include "gen/board/component_ps2_keyboard.h"
#include "gen/board/component_wyvel_watchdog.h"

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

// Every board device's factory describes it with its type name, its
// description and its category, exactly as the device's documentation has
// them.
TEST(BoardFactories, TypeDescriptionAndCategoryOfEachDevice)
{
    using namespace IoT_Velmora_NMS;
    const struct {
        ke::ComponentFactory* (*getFactory)();
        const char* name;
        const char* description;
        const char* category;
    } devices[] = {
        {&IntelStrataFlashJ3_GetFactory, "IntelStrataFlashJ3", "Intel Strata Flash J3 Ponto+ model.", "Peripheral"},
        {&FlashLoaderComponentFactory::create, "FlashLoader",
         "A device that can preload a gzipped image into flash at startup", "Other"},
        {&MMC_GetFactory, "MMC", "Generic Multimedia Card", "SystemIP"},
        {&Fenrik_MCI_GetFactory, "Fenrik_MCI", "Qor Varnex Multimedia Card Interface (Fenrik)", "SystemIP"},
        {&Odun_KMI_GetFactory, "Odun_KMI", "Qor Varnex PS2 Keyboard/Mouse Interface(Odun)", "SystemIP"},
        {&PS2Keyboard_GetFactory, "PS2Keyboard",
         "Interface component, which takes the keypress/release signals from the Visualisation component and "
         "translates them into clocked PS2Data signals which can be routed to a Odun_KMI component.",
         "Peripheral"},
        {&Wyvel_Watchdog_GetFactory, "Wyvel_Watchdog", "Qor Watchdog Module(Wyvel)", "SystemIP"},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.name);
        ke::ComponentFactory* factory = d.getFactory();
        ASSERT_NE(nullptr, factory);
        const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
        ASSERT_NE(nullptr, own);
        ASSERT_NE(nullptr, own->targetInfo);
        EXPECT_STREQ(d.name, own->targetInfo->name);
        EXPECT_STREQ(d.description, own->targetInfo->description);
        EXPECT_STREQ(d.category, own->targetInfo->classification);
        factory->release();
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
