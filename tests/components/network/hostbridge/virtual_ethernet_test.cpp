// The link's frame view and port: destinations, both behaviours by name,
// and a far end with nothing bound.

#include "components/network/hostbridge/virtual_ethernet.h"
#include "framework/value_state_port64.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EthernetFrame, MatchesOwnAndBroadcastDestinationsOnly)
{
    const uint8_t own[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    struct Case {
        const char* what;
        uint8_t destination[6];
        bool matches;
    } cases[] = {
        {"own", {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}, true},
        {"broadcast", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"multicast", {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}, false},
        {"other", {0x02, 0x11, 0x22, 0x33, 0x44, 0x56}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.destination, c.destination + 6);
        bytes.resize(60, 0);
        EthernetFrame frame(bytes.data(), 60);
        EXPECT_EQ(frame.matchesDestination(own), c.matches) << c.what;
        EXPECT_EQ(frame.source, bytes.data() + 6);
        EXPECT_EQ(frame.type, bytes.data() + 12);
        EXPECT_EQ(frame.fcs, bytes.data() + 56);
    }
}

struct End {
    void onSlave(EthernetFrame* f) { slave.push_back(f->length); }
    void onMaster(EthernetFrame* f) { master.push_back(f->length); }
    VirtualEthernet port;
    std::vector<int32_t> slave, master;
};

TEST(VirtualEthernet, BothBehavioursPairByName)
{
    End controller, bridge;
    bridge.port.sendToSlave.bind<&End::onSlave>(&bridge);
    controller.port.sendToMaster.bind<&End::onMaster>(&controller);
    ASSERT_TRUE(controller.port.connect(bridge.port));
    uint8_t bytes[64] = {};
    EthernetFrame shortFrame(bytes, 10); // shorter than a header: built and sent all the same
    controller.port.sendToSlave(&shortFrame);
    EthernetFrame back(bytes, 8);
    bridge.port.sendToMaster(&back);
    EXPECT_EQ(bridge.slave, std::vector<int32_t>{10});
    EXPECT_EQ(controller.master, std::vector<int32_t>{8});
}

TEST(VirtualEthernet, AnUnboundFarEndIsSeenBeforeSending)
{
    End controller, bridge;
    ASSERT_TRUE(controller.port.connect(bridge.port));
    EXPECT_TRUE(bridge.port.sendToMaster.isUnbound());
    EXPECT_TRUE(controller.port.sendToSlave.isUnbound());
}

TEST(ValueStatePort64, GetValueAnswersThePeer)
{
    struct Peer {
        uint64_t get() { return 42; }
        void set(uint64_t v) { values.push_back(v); }
        ke::ValueStatePort64 port;
        std::vector<uint64_t> values;
    } peer;
    peer.port.getValue.bind<&Peer::get>(&peer);
    peer.port.setValue.bind<&Peer::set>(&peer);
    ke::ValueStatePort64 caller;
    EXPECT_TRUE(caller.getValue.isUnbound());
    ASSERT_TRUE(caller.connect(peer.port));
    caller.setValue(4);
    EXPECT_FALSE(caller.getValue.isUnbound());
    EXPECT_EQ(caller.getValue(), 42u);
    EXPECT_EQ(peer.values, std::vector<uint64_t>{4});
}

} // namespace
