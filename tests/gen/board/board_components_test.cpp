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
    for (const FactoryCase& c : boardCases())
        expectOwnFactoryDescribedOnce(c);
}

// Every board device's factory describes it with its type name, its
// description and its category, exactly as the device's documentation has
// them.
TEST(BoardFactories, TypeDescriptionAndCategoryOfEachDevice)
{
    using namespace IoT_Velmora_NMS;
    // This table is separate from boardCases(): FlashLoader is described here but has no row
    // there, while the clock timers and scheduler threads have rows there and none here.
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
        // Names the device in a failure message, as every row fails at the same source lines.
        SCOPED_TRACE(d.name);
        ke::ComponentFactory* factory = d.getFactory();
        // A failed ASSERT leaves the whole test, so the rows after it go unchecked.
        ASSERT_NE(nullptr, factory);
        const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
        ASSERT_NE(nullptr, own);
        ASSERT_NE(nullptr, own->targetInfo);
        // Compares the characters; EXPECT_EQ would compare the pointers.
        EXPECT_STREQ(d.name, own->targetInfo->name);
        EXPECT_STREQ(d.description, own->targetInfo->description);
        EXPECT_STREQ(d.category, own->targetInfo->classification);
        // Comes after the last use of `own`, which was obtained from this factory.
        factory->release();
    }
}

TEST(BoardComponents, EachPublishesExactlyItsExternalPortsNamedAndParented)
{
    // A port added to or taken from a component needs the same change in its boardCases() row.
    for (const FactoryCase& c : boardCases())
        expectExactlyItsExternalPorts(c);
}

TEST(BoardComponents, CardInterfacePublishesItsInterruptArrayByElement)
{
    // The deleter calls release() instead of delete, also when an ASSERT leaves the test early. At
    // the normal end it runs after the component has been deleted below.
    std::unique_ptr<ke::ComponentFactory, void (*)(ke::ComponentFactory*)> factory(
        IoT_Velmora_NMS::Fenrik_MCI_GetFactory(), [](ke::ComponentFactory* f) { f->release(); });
    ke::ComponentBase* base = factory->instantiate("board:mci", nullptr, ke::Params());
    // The concrete type is needed to reach getPorts(); the cast gives null if the factory built
    // something else.
    auto* mci = dynamic_cast<IoT_Velmora_NMS::Component__Fenrik_MCI*>(base);
    ASSERT_NE(nullptr, mci);
    // Addresses are compared, so a lookup must answer with the component's own port object and not
    // an equal one.
    EXPECT_EQ(&mci->getPorts().MCIINTR[0], mci->lookupPort("MCIINTR[0]"));
    EXPECT_EQ(&mci->getPorts().MCIINTR[1], mci->lookupPort("MCIINTR[1]"));
    // The array lookup takes the bare name and an index, and must reach the same port as
    // "MCIINTR[1]" does.
    EXPECT_EQ(&mci->getPorts().MCIINTR[1], mci->lookupPortArrayElement("MCIINTR", 1));
    // Without an index the name stands for the array, which is not itself a port.
    EXPECT_EQ(nullptr, mci->lookupPort("MCIINTR"));
    delete base;
}

TEST(BoardComponents, BuildingAndDestroyingAllOfThemIsQuiet)
{
    // The whole table goes over in one call, not row by row as in the tests above.
    expectBuildingAndDestroyingIsQuiet(boardCases());
}

} // namespace
