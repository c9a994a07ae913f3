// The board components' MT wrappers: mirrors connected to the component's
// external ports by name, arrays element by element.
#include "gen/board/mt_wrappers.h"

#include "tests/gen/components/port_links.h"
#include "tests/gen/components/typed_wrapper.h"

#include <gtest/gtest.h>

using namespace IoT_Velmora_NMS;

namespace {

TEST(MTWrappers, CardInterfaceConnectsItsArrayElementByElement)
{
    auto wrapper = makeWrapper<MT::Component__Fenrik_MCI>(&Fenrik_MCI_GetFactory, "board:mci");
    Component__Fenrik_MCI* mci = wrapper->getComponent();
    ASSERT_NE(nullptr, mci);
    auto& mirrors = wrapper->getMirrors();
    auto& ports = mci->getPorts();
    EXPECT_TRUE(portsLinked(mirrors.MCIINTR[0], ports.MCIINTR[0]));
    EXPECT_TRUE(portsLinked(mirrors.MCIINTR[1], ports.MCIINTR[1]));
    EXPECT_FALSE(portsLinked(mirrors.MCIINTR[0], ports.MCIINTR[1]));
    EXPECT_FALSE(portsLinked(mirrors.MCIINTR[1], ports.MCIINTR[0]));
    // The card protocol as the interface's master port.
    EXPECT_TRUE(portsLinked(mirrors.mmc_m, ports.mmc_m, true));
    EXPECT_FALSE(portHasLinks(mirrors.device));
}

TEST(MTWrappers, CardConnectsItsCardProtocolAsASlavePort)
{
    auto wrapper = makeWrapper<MT::Component__MMC>(&MMC_GetFactory, "board:mmc");
    ASSERT_NE(nullptr, wrapper->getComponent());
    EXPECT_TRUE(portsLinked(wrapper->getMirrors().mmc, wrapper->getComponent()->getPorts().mmc, true));
}

} // namespace
