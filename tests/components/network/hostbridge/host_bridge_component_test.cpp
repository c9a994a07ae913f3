// The host bridge's choice of back end, link-state items, messages and
// debug view, on the fake scheduler.

#include "tests/components/network/hostbridge/bridge_rig.h"

#include <gtest/gtest.h>

#include "components/network/hostbridge/vep_tun.h"
#include "components/network/usernet/user_net.h"
#include "framework/component.h"

namespace {

using bridgetest::BridgeRig;

ke::Params userNet(const std::string& ports = "")
{
    ke::Params p;
    p["userNetworking"] = "true";
    p["userNetPorts"] = ports;
    return p;
}

TEST(HostBridge, UserNetworkingWinsOverAnInterfaceName)
{
    ke::Params p = userNet();
    p["interfaceName"] = "vtap0";
    BridgeRig rig(p);
    EXPECT_NE(dynamic_cast<UserNet*>(rig.bridge->backend()), nullptr);
    ke::Params tap;
    tap["interfaceName"] = "vtap0";
    BridgeRig tapRig(tap);
    EXPECT_NE(dynamic_cast<VEPTun*>(tapRig.bridge->backend()), nullptr);
}

TEST(HostBridge, WithNeitherParameterTheFirstFrameWarnsOnceAndStateReadsZero)
{
    BridgeRig rig{ke::Params()};
    rig.configure();
    EXPECT_EQ(rig.bridge->backend(), nullptr);
    EXPECT_TRUE(rig.sink.messages.empty());
    rig.controller.transmit(std::vector<uint8_t>(60, 1));
    rig.controller.transmit(std::vector<uint8_t>(60, 2));
    for (uint64_t item = 1; item <= 4; ++item)
        EXPECT_EQ(rig.controller.item(item), 0u) << item;
    ASSERT_EQ(rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.sink.messages[0].first, "b.hostbridge: No TAP device is specified\n");
    EXPECT_EQ(rig.sink.messages[0].second, ke::Component::Warning);
}

TEST(HostBridge, AnAdapterThatIsNotThereIsDeletedWithoutAWord)
{
    ke::Params p;
    p["interfaceName"] = "nosuchtap9";
    BridgeRig rig(p);
    rig.configure();
    EXPECT_EQ(rig.bridge->backend(), nullptr);
    rig.controller.transmit(std::vector<uint8_t>(60, 1));
    EXPECT_EQ(rig.controller.item(1), 0u);
    EXPECT_EQ(rig.controller.item(2), 0u);
    EXPECT_TRUE(rig.sink.messages.empty());
}

TEST(HostBridge, StateItemsSelectThenReadOrWrite)
{
    BridgeRig rig(userNet());
    rig.configure();
    rig.controller.set(0);
    rig.controller.set(2);
    rig.controller.set(7); // offload 7
    EXPECT_EQ(rig.controller.get(), 0u); // the write cleared the selection
    EXPECT_EQ(rig.controller.item(2), 7u);
    rig.controller.set(3);
    rig.controller.set(9);
    rig.controller.set(1);
    rig.controller.set(5);
    EXPECT_EQ(rig.controller.item(3), 0u);
    EXPECT_EQ(rig.controller.item(4), 0u);
    const std::vector<std::string> expected = {
        "b.hostbridge: Specify invalid state #0\n",
        "b.hostbridge: Retrieve invalid state #0\n",
        "b.hostbridge: Ignore setting on state #3\n",
        "b.hostbridge: Ignore setting on state #1\n",
    };
    EXPECT_EQ(rig.sink.texts(), expected);
}

TEST(HostBridge, ItemOneReadsNoneStoppedAndRunning)
{
    BridgeRig none{ke::Params()};
    EXPECT_EQ(none.controller.item(1), 0u);

    BridgeRig rig(userNet());
    rig.configure();
    EXPECT_EQ(rig.controller.item(1), 1u);
    rig.controller.set(1);
    rig.controller.set(2);
    EXPECT_EQ(rig.controller.item(1), 2u);
    rig.controller.set(1);
    rig.controller.set(1);
    EXPECT_EQ(rig.controller.item(1), 1u);
    EXPECT_TRUE(rig.sink.messages.empty());
}

TEST(HostBridge, MessagesStartWithTheNameAfterItsFirstDot)
{
    BridgeRig dotted(ke::Params(), "a.b.c:hostbridge");
    EXPECT_EQ(dotted.bridge->shortName(), "b.c.hostbridge");
    BridgeRig top(ke::Params(), "hostbridge");
    EXPECT_EQ(top.bridge->shortName(), "hostbridge");
    top.controller.set(8);
    ASSERT_EQ(top.sink.messages.size(), 1u);
    EXPECT_EQ(top.sink.messages[0].first, "hostbridge: Specify invalid state #8\n");
}

TEST(HostBridge, ActualPortsShowWhatTheUserNetworkBound)
{
    ke::Params tap;
    tap["interfaceName"] = "nosuchtap9";
    BridgeRig tapRig(tap);
    tapRig.init();
    EXPECT_EQ(tapRig.actualPorts(), "Only valid for user-mode networking");

    // Many forwards: the text is cut at 255 characters.
    std::string ports;
    for (int i = 0; i < 16; ++i)
        ports += (i ? "," : "") + std::to_string(41000 + i * 7) + "=10.100.200.150:" + std::to_string(8000 + i);
    BridgeRig rig(userNet(ports));
    rig.configure();
    rig.init();
    EXPECT_EQ(rig.actualPorts(), "");
    rig.controller.set(1);
    rig.controller.set(2);
    const std::string full = static_cast<UserNet*>(rig.bridge->backend())->actual_ports();
    ASSERT_GT(full.size(), 255u);
    EXPECT_EQ(rig.actualPorts(), full.substr(0, 255));
    rig.controller.set(1);
    rig.controller.set(1);
}

TEST(HostBridge, ADebugOwnerHoldsTheViewUnderItsSuffix)
{
    fakeenv::Environment env;
    ke::Component owner("top:board", &env.context);
    {
        BridgeRig rig(ke::Params(), "top.board:hostbridge", &owner);
        ke::Component::TUVOMap map;
        owner.populateTUVOMap(map, "");
        EXPECT_EQ(map.count("board.hostbridge"), 1u);
        ke::Component::TUVOMap own;
        rig.bridge->populateTUVOMap(own, "");
        EXPECT_TRUE(own.empty());
    }
    ke::Component::TUVOMap after;
    owner.populateTUVOMap(after, "");
    EXPECT_TRUE(after.empty());
}

TEST(HostBridge, TerminateDeletesTheBackEnd)
{
    BridgeRig rig(userNet());
    rig.configure();
    rig.controller.set(1);
    rig.controller.set(2);
    rig.bridge->getControlPort().terminate();
    EXPECT_EQ(rig.bridge->backend(), nullptr);
    rig.controller.transmit(std::vector<uint8_t>(60, 1));
    EXPECT_EQ(rig.controller.item(1), 0u);
    EXPECT_TRUE(rig.sink.messages.empty());
}

} // namespace
