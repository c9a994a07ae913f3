// Echo answers from the gateway side's own addresses, unreachable for the
// outside, silence for clients, and the rules of the error output.

#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace stacktest;

const uint32_t target = ip("172.20.51.10");

Bytes data56()
{
    Bytes d(56);
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(i + 1);
    return d;
}

TEST(Icmpv4Echo, ServiceAddressesAnswerWithIdentifierSequenceAndData)
{
    StackRig rig({ip("192.168.1.1"), ip("192.168.1.2")});
    for (const char* to : {"172.20.51.254", "172.20.51.253", "172.20.51.252"}) {
        rig.learn(target);
        rig.in(ipFrame(target, ip(to), 1, echo(0x1234, 7, data56())));
        ASSERT_EQ(rig.world.sent.size(), 1u) << to;
        const Out& r = rig.world.sent[0];
        EXPECT_EQ(r.src4(), ip(to));
        EXPECT_EQ(r.dst4(), target);
        const Bytes m = r.payload();
        EXPECT_EQ(m[0], 0);
        EXPECT_EQ(get16(m, 4), 0x1234);
        EXPECT_EQ(get16(m, 6), 7);
        EXPECT_EQ(Bytes(m.begin() + 8, m.end()), data56());
        EXPECT_EQ(sum(m.data(), m.size()), 0);
    }
}

TEST(Icmpv4Echo, OutsideGetsProtocolUnreachableOthersNothing)
{
    StackRig rig;
    rig.learn(target);
    const Bytes request = ipv4(target, ip("203.0.113.8"), 1, echo(1, 1, Bytes(100, 9)));
    rig.in(ether(gatewayMac, targetMac, 0x0800, request));
    ASSERT_EQ(rig.world.sent.size(), 1u);
    const Bytes m = rig.world.sent[0].payload();
    EXPECT_EQ(dotted(rig.world.sent[0].src4()), "172.20.51.254");
    EXPECT_EQ(m[0], 3);
    EXPECT_EQ(m[1], 2);
    EXPECT_EQ(m.size(), 8u + 20 + 64);
    EXPECT_EQ(Bytes(m.begin() + 8, m.end()), Bytes(request.begin(), request.begin() + 84));
    rig.world.sent.clear();

    for (const char* to : {"172.20.51.20", "172.20.51.255"})
        rig.in(ipFrame(target, ip(to), 1, echo(1, 1, {})));
    Bytes bad = echo(1, 1, Bytes(8, 1));
    bad[10] ^= 1;
    rig.in(ipFrame(target, ip("172.20.51.254"), 1, bad));
    EXPECT_TRUE(rig.world.sent.empty());
}

TEST(Icmpv4Errors, TtlZeroOnlyForWhatMayBeAnswered)
{
    const struct {
        const char* name;
        uint8_t proto;
        Bytes payload;
        bool answered;
    } cases[] = {
        {"udp", 17, udp(target, ip("203.0.113.8"), 1, 2, {1}), true},
        {"echo reply", 1, echo(1, 1, {}, 0), false},
        {"echo request", 1, echo(1, 1, {}), true},
    };
    for (const auto& c : cases) {
        StackRig rig;
        rig.learn(target);
        IpOpts o;
        o.ttl = 0;
        rig.in(ipFrame(target, ip("203.0.113.8"), c.proto, c.payload, o));
        ASSERT_EQ(rig.world.sent.size(), c.answered ? 1u : 0u) << c.name;
        if (c.answered) {
            EXPECT_EQ(rig.world.sent[0].payload()[0], 11) << c.name;
        }
    }
}

TEST(Icmpv4Errors, ShortQuotesSendNothingLongOnesAreCut)
{
    StackRig rig;
    rig.learn(target);
    const Bytes datagram = ipv4(target, ip("203.0.113.8"), 2, Bytes(100, 3));
    UserNetProxy::icmp_quote shortQuote(datagram.data(), 15);
    rig.stack.icmp().icmpv4out(0, shortQuote, rig.stack.ipv4().gateway());
    EXPECT_TRUE(rig.world.sent.empty());
    UserNetProxy::icmp_quote quote(datagram.data(), 84);
    rig.stack.icmp().icmpv4out(2, quote, rig.stack.ipv4().gateway());
    rig.stack.icmp().icmpv4out(7, quote, rig.stack.ipv4().gateway());
    ASSERT_EQ(rig.world.sent.size(), 1u);
    EXPECT_EQ(rig.world.sent[0].payload().size(), 92u);
}

} // namespace
