// The address plan, the header checks, TTL and protocol errors, reassembly
// with its bounds, and fragmentation of datagrams towards the target.

#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace stacktest;

const uint32_t target = ip("172.20.51.10");
const uint32_t outside = ip("203.0.113.8");

TEST(Ipv4Plan, SlashTwentyNineAndSlashTwentyFour)
{
    StackRig small({}, 0, "10.0.0.0", 29);
    const auto& a = small.stack.ipv4();
    EXPECT_EQ(dotted(a.broadcast()), "10.0.0.7");
    EXPECT_EQ(dotted(a.gateway()), "10.0.0.6");
    EXPECT_EQ(dotted(a.host_alias()), "10.0.0.5");
    EXPECT_EQ(dotted(a.next_service_address()), "10.0.0.4");
    EXPECT_EQ(dotted(small.stack.dhcp().pool_start()), "10.0.0.1");
    EXPECT_EQ(small.stack.dhcp().pool_size(), 3u);

    StackRig big({ip("192.168.1.1"), ip("192.168.1.2"), ip("192.168.1.3")});
    const auto& b = big.stack.ipv4();
    EXPECT_EQ(dotted(b.netmask()), "255.255.255.0");
    EXPECT_EQ(dotted(b.gateway()), "172.20.51.254");
    EXPECT_EQ(dotted(big.stack.dhcp().pool_start()), "172.20.51.1");
    EXPECT_EQ(big.stack.dhcp().pool_size(), 127u);
    ASSERT_EQ(b.dns_aliases().size(), 3u);
    EXPECT_EQ(dotted(b.dns_aliases()[0]), "172.20.51.254");
    EXPECT_EQ(dotted(b.dns_aliases()[1]), "172.20.51.252");
    EXPECT_EQ(dotted(b.dns_aliases()[2]), "172.20.51.251");
    uint32_t found = 0;
    EXPECT_TRUE(b.real_dns_for(ip("172.20.51.252"), found));
    EXPECT_EQ(dotted(found), "192.168.1.2");
    EXPECT_FALSE(b.real_dns_for(ip("172.20.51.250"), found));
}

TEST(Ipv4Plan, Classify)
{
    StackRig rig;
    using C = UserNetProxy::address_class;
    const struct {
        const char* address;
        C kind;
    } cases[] = {
        {"255.255.255.255", UserNetProxy::Broadcast}, {"172.20.51.255", UserNetProxy::Broadcast},
        {"203.0.113.8", UserNetProxy::Outside},       {"172.20.51.0", UserNetProxy::Client},
        {"172.20.51.251", UserNetProxy::Client},      {"172.20.51.252", UserNetProxy::Service},
        {"172.20.51.253", UserNetProxy::Service},     {"172.20.51.254", UserNetProxy::Service},
        {"172.20.52.0", UserNetProxy::Outside},       {"127.0.0.1", UserNetProxy::Outside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rig.stack.ipv4().classify(ip(c.address)), c.kind) << c.address;
}

// A UDP datagram that the flow map shows when it was delivered.
Bytes probe(uint16_t port = 5000) { return udp(target, outside, port, 9, {1, 2, 3, 4}); }

TEST(Ipv4In, BadHeadersAreIgnoredPaddingDropped)
{
    const struct {
        const char* name;
        IpOpts opts;
        bool delivered;
    } cases[] = {
        {"version 6", [] { IpOpts o; o.version = 6; return o; }(), false},
        {"IHL 4", [] { IpOpts o; o.ihl = 4; return o; }(), false},
        {"checksum off by one", [] { IpOpts o; o.checksumDelta = 1; return o; }(), false},
        {"total beyond frame", [] { IpOpts o; o.totalDelta = 1; return o; }(), false},
        {"options", [] { IpOpts o; o.ihl = 6; return o; }(), true},
        {"TTL 1", [] { IpOpts o; o.ttl = 1; return o; }(), true},
    };
    for (const auto& c : cases) {
        StackRig rig;
        rig.in(ipFrame(target, outside, 17, probe(), c.opts));
        EXPECT_EQ(rig.stack.udp().flows(), c.delivered ? 1u : 0u) << c.name;
    }
    // Total length 40 in 46 bytes: the padding is not part of the datagram.
    StackRig rig;
    Bytes datagram = ipv4(target, outside, 17, udp(target, outside, 5000, 9, Bytes(12, 7)));
    ASSERT_EQ(datagram.size(), 40u);
    datagram.insert(datagram.end(), 6, 0xEE);
    rig.in(ether(gatewayMac, targetMac, 0x0800, datagram));
    ASSERT_EQ(rig.world.sockets.size(), 1u);
    ASSERT_EQ(rig.world.sockets[0]->sentTo.size(), 1u);
    EXPECT_EQ(rig.world.sockets[0]->sentTo[0].data, Bytes(12, 7));
}

TEST(Ipv4In, TtlZeroAndUnknownProtocolsAreAnswered)
{
    const struct {
        uint8_t ttl;
        uint8_t proto;
        uint8_t type;
        uint8_t code;
    } cases[] = {{0, 17, 11, 0}, {64, 2, 3, 2}};
    for (const auto& c : cases) {
        StackRig rig;
        rig.learn(target);
        IpOpts o;
        o.ttl = c.ttl;
        const Bytes datagram = ipv4(target, outside, c.proto, probe(), o);
        rig.in(ether(gatewayMac, targetMac, 0x0800, datagram));
        ASSERT_EQ(rig.world.sent.size(), 1u);
        const Out& e = rig.world.sent[0];
        EXPECT_EQ(e.proto(), 1);
        EXPECT_EQ(dotted(e.src4()), "172.20.51.254");
        EXPECT_EQ(e.dst4(), target);
        const Bytes m = e.payload();
        EXPECT_EQ(m[0], c.type);
        EXPECT_EQ(m[1], c.code);
        EXPECT_EQ(Bytes(m.begin() + 8, m.end()), datagram);
        EXPECT_EQ(sum(m.data(), m.size()), 0);
        EXPECT_EQ(rig.stack.udp().flows(), 0u);
    }
}

// Fragments of one UDP datagram of 3000 data bytes, cut as the target would.
std::vector<Bytes> fragments(uint16_t id, uint8_t ttl = 64, uint8_t fill = 0)
{
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + fill);
    const Bytes segment = udp(target, outside, 6000, 9, data);
    std::vector<Bytes> out;
    for (size_t at = 0; at < segment.size(); at += 1480) {
        const size_t n = std::min<size_t>(1480, segment.size() - at);
        IpOpts o;
        o.id = id;
        o.ttl = ttl;
        o.frag = static_cast<uint16_t>(at / 8 | (at + n < segment.size() ? 0x2000 : 0));
        out.push_back(ether(gatewayMac, targetMac, 0x0800,
                            ipv4(target, outside, 17, Bytes(segment.begin() + static_cast<long>(at),
                                                             segment.begin() + static_cast<long>(at + n)), o)));
    }
    return out;
}

size_t relayed(StackRig& rig)
{
    size_t n = 0;
    for (FakeUdpSocket* s : rig.world.sockets)
        n += s->sentTo.size();
    return n;
}

TEST(Ipv4Reassembly, LastFirstMiddleIsDeliveredOnce)
{
    StackRig rig;
    const std::vector<Bytes> f = fragments(77);
    ASSERT_EQ(f.size(), 3u);
    rig.in(f[2]);
    rig.in(f[0]);
    EXPECT_EQ(relayed(rig), 0u);
    EXPECT_TRUE(rig.dumped("ipv4fragin"));
    rig.in(f[1]);
    ASSERT_EQ(relayed(rig), 1u);
    EXPECT_EQ(rig.world.sockets[0]->sentTo[0].data.size(), 3000u);
    EXPECT_EQ(rig.world.sockets[0]->sentTo[0].data[2999], static_cast<uint8_t>(2999 * 7));
    EXPECT_EQ(rig.stack.ipv4().reassemblies(), 0u);
    rig.in(f[1]);
    EXPECT_EQ(relayed(rig), 1u);
}

TEST(Ipv4Reassembly, OutOfRangeAndOverlappingFragments)
{
    StackRig rig;
    const std::vector<Bytes> f = fragments(5);
    rig.in(f[0]);
    IpOpts far;
    far.id = 5;
    far.frag = 8190 | 0x2000;
    rig.in(ether(gatewayMac, targetMac, 0x0800, ipv4(target, outside, 17, Bytes(24, 1), far)));
    EXPECT_EQ(rig.stack.ipv4().reassemblies(), 1u);
    // A later copy of the middle with other bytes wins.
    const std::vector<Bytes> other = fragments(5, 64, 1);
    rig.in(f[1]);
    rig.in(other[2]);
    EXPECT_EQ(relayed(rig), 0u); // the UDP checksum no longer matches: the bytes were replaced
    StackRig again;
    again.in(other[1]);
    again.in(f[1]);
    again.in(f[0]);
    again.in(f[2]);
    EXPECT_EQ(relayed(again), 1u);
}

TEST(Ipv4Reassembly, ExpiryRestartsAndTheCountIsBounded)
{
    StackRig rig;
    const std::vector<Bytes> f = fragments(9, 10);
    rig.in(f[0]);
    rig.world.clock = 11000;
    rig.in(f[1]);
    rig.in(f[2]);
    EXPECT_EQ(relayed(rig), 0u);
    rig.in(f[0]);
    EXPECT_EQ(relayed(rig), 1u);

    StackRig many;
    for (uint16_t id = 0; id < 17; ++id)
        many.in(fragments(id)[0]);
    EXPECT_EQ(many.stack.ipv4().reassemblies(), 16u);
    many.in(fragments(0)[1]);
    many.in(fragments(0)[2]);
    EXPECT_EQ(relayed(many), 0u); // the oldest was abandoned
    many.in(fragments(16)[1]);
    many.in(fragments(16)[2]);
    EXPECT_EQ(relayed(many), 1u);
}

TEST(Ipv4Out, FragmentsWholeDatagramsAndTheIdentificationWraps)
{
    StackRig rig;
    rig.learn(target);
    UserNetProxy::packet_buffer payload;
    payload.append_zeros(3008);
    rig.stack.ipv4().ipv4out(outside, target, 17, payload, true);
    ASSERT_EQ(rig.world.sent.size(), 3u);
    const uint16_t totals[] = {1500, 1500, 68};
    const uint16_t fields[] = {0x2000 | 0, 0x2000 | 185, 370};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.world.sent[i].total(), totals[i]);
        EXPECT_EQ(rig.world.sent[i].fragField(), fields[i]);
        EXPECT_EQ(sum(rig.world.sent[i].f.data() + 14, 20), 0);
    }
    rig.world.sent.clear();
    rig.stack.ipv4().set_identification(65535);
    rig.stack.ipv4().ipv4out(outside, target, 17, payload, false);
    rig.stack.ipv4().ipv4out(outside, target, 17, payload, false);
    ASSERT_EQ(rig.world.sent.size(), 2u);
    EXPECT_EQ(rig.world.sent[0].total(), 3028);
    EXPECT_EQ(get16(rig.world.sent[0].f, 18), 65535);
    EXPECT_EQ(get16(rig.world.sent[1].f, 18), 0);
    const Bytes& h = rig.world.sent[0].f;
    EXPECT_EQ(h[14], 0x45);
    EXPECT_EQ(h[15], 0x10);
    EXPECT_EQ(h[22], 64);
}

} // namespace
