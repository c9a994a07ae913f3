// The ethernet layer's acceptance and the ARP layer's learning, answers
// and next-hop resolution.

#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

#include "components/network/usernet/arp_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/packet_buffer.h"

namespace {

using namespace stacktest;

const uint32_t requester = ip("172.20.51.10");

Bytes arpRequest(uint32_t target, const Bytes& to = broadcastMac, uint8_t hlen = 6)
{
    return ether(to, targetMac, 0x0806, arp(1, targetMac, requester, Bytes(6, 0), target, hlen));
}

TEST(EthernetLayer, ShortFramesAndOtherDestinationsAreDropped)
{
    StackRig rig;
    rig.in(Bytes(13, 0xff));
    Bytes fourteen = ether(broadcastMac, targetMac, 0x0806, {});
    ASSERT_EQ(fourteen.size(), 14u);
    rig.in(fourteen);
    EXPECT_TRUE(rig.dumped("arpin"));
    rig.in(arpRequest(ip("172.20.51.254"), {0x01, 0x00, 0x5e, 0x00, 0x00, 0x01}));
    rig.in(arpRequest(ip("172.20.51.254"), {0x02, 0, 0, 0, 0, 0x99}));
    EXPECT_TRUE(rig.world.sent.empty());
    EXPECT_EQ(rig.stack.arp().size(), 0u);
}

TEST(ArpLayer, AnswersForTheGatewaySideAndLearnsEverySender)
{
    const struct {
        const char* target;
        bool answered;
    } cases[] = {
        {"172.20.51.254", true}, {"203.0.113.8", true}, {"172.20.51.253", true},
        {"172.20.51.20", false}, {"172.20.51.255", false},
    };
    for (const auto& c : cases) {
        StackRig rig;
        rig.in(arpRequest(ip(c.target)));
        ASSERT_NE(rig.stack.arp().lookup(requester), nullptr) << c.target;
        EXPECT_EQ(Bytes(rig.stack.arp().lookup(requester)->bytes, rig.stack.arp().lookup(requester)->bytes + 6),
                  targetMac);
        ASSERT_EQ(rig.world.sent.size(), c.answered ? 1u : 0u) << c.target;
        if (!c.answered)
            continue;
        const Bytes& f = rig.world.sent[0].f;
        EXPECT_EQ(rig.world.sent[0].dst(), targetMac);
        EXPECT_EQ(Bytes(f.begin() + 6, f.begin() + 12), gatewayMac);
        EXPECT_EQ(get16(f, 12), 0x0806);
        EXPECT_EQ(get16(f, 20), 2); // reply
        EXPECT_EQ(Bytes(f.begin() + 22, f.begin() + 28), gatewayMac);
        EXPECT_EQ(get32(f, 28), ip(c.target));
        EXPECT_EQ(Bytes(f.begin() + 32, f.begin() + 38), targetMac);
        EXPECT_EQ(get32(f, 38), requester);
    }
}

TEST(ArpLayer, RepliesAreLearnedOtherHardwareLengthsIgnored)
{
    StackRig rig;
    rig.in(ether(gatewayMac, targetMac, 0x0806, arp(2, targetMac, ip("172.20.51.30"), gatewayMac, ip("172.20.51.254"))));
    EXPECT_NE(rig.stack.arp().lookup(ip("172.20.51.30")), nullptr);
    Bytes odd = ether(broadcastMac, targetMac, 0x0806, arp(1, targetMac, requester, Bytes(6, 0), ip("172.20.51.254"), 8));
    rig.in(odd);
    EXPECT_EQ(rig.stack.arp().lookup(requester), nullptr);
    EXPECT_TRUE(rig.world.sent.empty());
}

TEST(ArpLayer, UnresolvedClientGetsOneRequestThenTheDatagram)
{
    StackRig rig;
    UserNetProxy::packet_buffer payload;
    payload.append32(0x01020304);
    rig.stack.ipv4().ipv4out(ip("203.0.113.8"), requester, 17, payload, true);
    ASSERT_EQ(rig.world.sent.size(), 1u);
    const Out& request = rig.world.sent[0];
    EXPECT_EQ(request.dst(), broadcastMac);
    EXPECT_EQ(request.type(), 0x0806);
    EXPECT_EQ(get16(request.f, 20), 1);
    EXPECT_EQ(get32(request.f, 28), ip("172.20.51.254")); // outside source: the gateway asks
    EXPECT_EQ(Bytes(request.f.begin() + 32, request.f.begin() + 38), broadcastMac);
    EXPECT_EQ(get32(request.f, 38), requester);
    rig.learn(requester);
    rig.stack.ipv4().ipv4out(ip("203.0.113.8"), requester, 17, payload, true);
    ASSERT_EQ(rig.world.sent.size(), 1u);
    EXPECT_EQ(rig.world.sent[0].type(), 0x0800);
    EXPECT_EQ(rig.world.sent[0].dst(), targetMac);
}

TEST(ArpLayer, BroadcastNeedsNoResolution)
{
    for (const char* to : {"255.255.255.255", "172.20.51.255"}) {
        StackRig rig;
        UserNetProxy::packet_buffer payload;
        payload.append8(1);
        rig.stack.ipv4().ipv4out(ip("172.20.51.254"), ip(to), 17, payload, true);
        ASSERT_EQ(rig.world.sent.size(), 1u) << to;
        EXPECT_EQ(rig.world.sent[0].type(), 0x0800);
        EXPECT_EQ(rig.world.sent[0].dst(), broadcastMac);
    }
}

TEST(ArpLayer, TheTableHoldsAtMost256AndReplacesTheOldest)
{
    StackRig rig;
    for (uint32_t i = 0; i < 257; ++i)
        rig.in(ether(broadcastMac, targetMac, 0x0806,
                     arp(2, targetMac, ip("10.1.0.0") + i, broadcastMac, ip("172.20.51.254"))));
    EXPECT_EQ(rig.stack.arp().size(), 256u);
    EXPECT_EQ(rig.stack.arp().lookup(ip("10.1.0.0")), nullptr);
    EXPECT_NE(rig.stack.arp().lookup(ip("10.1.0.1")), nullptr);
    EXPECT_NE(rig.stack.arp().lookup(ip("10.1.0.0") + 256), nullptr);
}

} // namespace
