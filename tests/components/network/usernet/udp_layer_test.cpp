// The UDP proxy: flows and their host sockets, DNS through the aliases,
// DHCP to the server, length and checksum checks, idle ends, whole or
// fragmented replies, and which peers may answer.

#include "tests/components/network/usernet/socket_rig.h"
#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace stacktest;

const uint32_t target = ip("172.20.51.10");
const uint32_t outside = ip("203.0.113.8");
const uint32_t dnsServer = ip("192.168.1.1");
const uint32_t gateway = ip("172.20.51.254");

const UserNetProxy::UDP<UserNetProxy::IPv4>::connection* flowOf(StackRig& rig, uint16_t port)
{
    return rig.stack.udp().flow(target, port);
}

FakeUdpSocket* socketOf(StackRig& rig, size_t i = 0) { return rig.world.sockets.at(i); }

// A local UDP server on 127.0.0.1 that echoes what it gets.
struct LocalServer : sockettest::LocalListener {
    LocalServer() : LocalListener(0, SOCK_DGRAM) {}
    // Answers one datagram with `prefix` before it; false after 2 s.
    bool answer(uint8_t prefix, uint16_t* from = nullptr)
    {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1)
            return false;
        uint8_t buffer[2048];
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const ssize_t n = ::recvfrom(fd, buffer + 1, sizeof buffer - 1, 0, reinterpret_cast<sockaddr*>(&peer), &size);
        if (n < 0)
            return false;
        if (from != nullptr)
            *from = ntohs(peer.sin_port);
        buffer[0] = prefix;
        return ::sendto(fd, buffer, static_cast<size_t>(n) + 1, 0, reinterpret_cast<sockaddr*>(&peer), size) ==
               n + 1;
    }
};

TEST(UdpProxy, OneHostSocketPerTargetSocketForTwoLocalServers)
{
    UserNetWorld real(nullptr);
    StackRig rig;
    rig.world.real = &real;
    rig.learn(target);
    LocalServer a, b;
    const uint32_t loop = ip("127.0.0.1");
    rig.in(udpFrame(target, loop, 5000, a.port, {1}));
    rig.in(udpFrame(target, loop, 5000, b.port, {2}));
    EXPECT_EQ(rig.world.opened, 1);
    uint16_t fromA = 0, fromB = 0;
    ASSERT_TRUE(a.answer(0xA, &fromA));
    ASSERT_TRUE(b.answer(0xB, &fromB));
    EXPECT_EQ(fromA, fromB);
    rig.in(udpFrame(target, loop, 5001, a.port, {3}));
    EXPECT_EQ(rig.world.opened, 2);
    ASSERT_TRUE(a.answer(0xC, &fromB));
    EXPECT_NE(fromA, fromB);
    for (int round = 0; round < 20 && rig.world.sent.size() < 3; ++round)
        real.poll(-1, nullptr, 0);
    ASSERT_EQ(rig.world.sent.size(), 3u);
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    for (const Out& o : rig.world.sent) {
        EXPECT_EQ(o.src4(), loop);
        const Bytes u = o.payload();
        seen.push_back({get16(u, 0), get16(u, 2)});
        EXPECT_EQ(pseudoSum(loop, target, 17, u), 0);
    }
    std::sort(seen.begin(), seen.end());
    std::vector<std::pair<uint16_t, uint16_t>> expected = {{a.port, 5000}, {a.port, 5001}, {b.port, 5000}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

TEST(UdpProxy, DnsThroughTheAliasComesBackFromTheAlias)
{
    StackRig rig;
    rig.learn(target);
    rig.in(udpFrame(target, gateway, 5001, 53, {0xD, 0xA}));
    ASSERT_EQ(rig.world.sockets.size(), 1u);
    ASSERT_EQ(socketOf(rig)->sentTo.size(), 1u);
    EXPECT_EQ(socketOf(rig)->sentTo[0].address, dnsServer);
    EXPECT_EQ(socketOf(rig)->sentTo[0].port, 53);
    socketOf(rig)->deliver(ip("192.168.1.9"), 53, {9});
    EXPECT_TRUE(rig.world.sent.empty());
    socketOf(rig)->deliver(dnsServer, 53, {1, 2});
    ASSERT_EQ(rig.world.sent.size(), 1u);
    EXPECT_EQ(rig.world.sent[0].src4(), gateway);
    EXPECT_EQ(get16(rig.world.sent[0].payload(), 0), 53);
    EXPECT_EQ(get16(rig.world.sent[0].payload(), 2), 5001);
}

TEST(UdpProxy, AQueryOnAnOutsideFlowIsStillAnsweredFromTheAlias)
{
    StackRig rig;
    rig.learn(target);
    rig.in(udpFrame(target, outside, 5000, 53, {1}));
    rig.in(udpFrame(target, gateway, 5000, 53, {2}));
    ASSERT_EQ(rig.world.sockets.size(), 1u);
    ASSERT_EQ(socketOf(rig)->sentTo.size(), 2u);
    EXPECT_EQ(socketOf(rig)->sentTo[1].address, dnsServer);
    EXPECT_FALSE(flowOf(rig, 5000)->dns_flow);
    socketOf(rig)->deliver(dnsServer, 53, {3});
    socketOf(rig)->deliver(outside, 53, {4});
    ASSERT_EQ(rig.world.sent.size(), 2u);
    EXPECT_EQ(rig.world.sent[0].src4(), gateway);
    EXPECT_EQ(rig.world.sent[1].src4(), outside);
}

TEST(UdpProxy, GatewaySideAddressesOtherThanDnsAndDhcpAreIgnored)
{
    const struct {
        const char* to;
        uint16_t sport;
        uint16_t dport;
        bool toServer;
    } cases[] = {
        {"172.20.51.254", 5000, 123, false}, {"172.20.51.255", 5000, 137, false},
        {"172.20.51.20", 5000, 53, false},   {"255.255.255.255", 68, 67, true},
        {"255.255.255.255", 67, 67, false},  {"172.20.51.254", 68, 67, true},
        {"0.0.0.0", 5000, 53, false},        {"0.1.2.3", 5000, 9, false},
    };
    for (const auto& c : cases) {
        StackRig rig;
        rig.in(udpFrame(target, ip(c.to), c.sport, c.dport, {1, 2, 3}));
        EXPECT_EQ(rig.stack.udp().flows(), 0u) << c.to << ":" << c.dport;
        EXPECT_EQ(rig.world.opened, 0) << c.to;
        EXPECT_EQ(rig.dumped("dhcpv4in"), c.toServer) << c.to << ":" << c.dport;
    }
}

TEST(UdpProxy, LengthAndChecksumChecks)
{
    StackRig rig;
    Bytes beyond = udp(target, outside, 5000, 9, Bytes(20, 1), false);
    set16(beyond, 4, 29);
    rig.in(ipFrame(target, outside, 17, beyond));
    EXPECT_EQ(rig.stack.udp().flows(), 0u);
    Bytes badSum = udp(target, outside, 5000, 9, Bytes(20, 1));
    badSum[6] ^= 0x10;
    rig.in(ipFrame(target, outside, 17, badSum));
    EXPECT_EQ(rig.stack.udp().flows(), 0u);
    Bytes twelve = udp(target, outside, 5000, 9, Bytes(20, 1), false);
    set16(twelve, 4, 12);
    rig.in(ipFrame(target, outside, 17, twelve));
    ASSERT_EQ(rig.world.sockets.size(), 1u);
    EXPECT_EQ(socketOf(rig)->sentTo.at(0).data, Bytes(4, 1));
}

TEST(UdpProxy, IdleFlowsEndAfterFiveMinutes)
{
    StackRig rig;
    rig.in(udpFrame(target, outside, 5000, 9, {1}));
    uint64_t deadline = 0;
    auto* flow = const_cast<UserNetProxy::UDP<UserNetProxy::IPv4>::connection*>(flowOf(rig, 5000));
    ASSERT_TRUE(flow->next_deadline(deadline));
    EXPECT_EQ(deadline, 300000u);
    rig.world.clock = 299000;
    rig.in(udpFrame(target, outside, 5000, 9, {2}));
    ASSERT_TRUE(flow->next_deadline(deadline));
    EXPECT_EQ(deadline, 599000u);
    rig.world.clock = 300000;
    flow->on_timer();
    EXPECT_EQ(rig.stack.udp().flows(), 1u);
    rig.world.clock = 599000;
    flow->on_timer();
    EXPECT_EQ(rig.stack.udp().flows(), 0u);
    EXPECT_TRUE(rig.world.sockets.empty());
    rig.in(udpFrame(target, outside, 5000, 9, {3}));
    EXPECT_EQ(rig.world.opened, 2);
}

TEST(UdpProxy, LargeRepliesWholeWithOffloadElseFragmented)
{
    for (uint32_t offload : {8u, 0u}) {
        StackRig rig({dnsServer}, offload);
        rig.learn(target);
        rig.in(udpFrame(target, outside, 5000, 9, {1}));
        socketOf(rig)->deliver(outside, 9, Bytes(4000, 5));
        if (offload != 0) {
            ASSERT_EQ(rig.world.sent.size(), 1u);
            EXPECT_EQ(rig.world.sent[0].total(), 4028);
        } else {
            ASSERT_EQ(rig.world.sent.size(), 3u);
            EXPECT_EQ(rig.world.sent[0].fragField(), 0x2000);
        }
    }
}

TEST(UdpProxy, OnlyPeersSentToMayAnswer)
{
    StackRig rig;
    rig.learn(target);
    rig.in(udpFrame(target, outside, 5000, 9, {1}));
    socketOf(rig)->deliver(ip("198.51.100.7"), 9, {2});
    EXPECT_TRUE(rig.world.sent.empty());
    for (uint32_t i = 0; i < 16; ++i)
        rig.in(udpFrame(target, ip("198.51.100.1") + i, 5000, 9, {3}));
    // Sixteen newer peers pushed the first one out.
    socketOf(rig)->deliver(outside, 9, {4});
    socketOf(rig)->deliver(ip("198.51.100.7"), 9, {5});
    ASSERT_EQ(rig.world.sent.size(), 1u);
    EXPECT_EQ(rig.world.sent[0].src4(), ip("198.51.100.7"));
}

TEST(UdpProxy, FlowsAreBoundedAndDeletedWithTheStack)
{
    std::unique_ptr<StackRig> rig(new StackRig());
    for (uint16_t port = 1; port <= 257; ++port) {
        rig->world.clock = port;
        rig->in(udpFrame(target, outside, port, 9, {1}));
    }
    EXPECT_EQ(rig->stack.udp().flows(), 256u);
    EXPECT_EQ(rig->world.sockets.size(), 256u);
    EXPECT_EQ(flowOf(*rig, 1), nullptr);
    EXPECT_NE(flowOf(*rig, 2), nullptr);
    FakeWorld world;
    std::vector<std::string> options;
    {
        UserNetProxy::layer_stack stack(&world, &options, 0);
        stack.ipv4().set_subnet(ip("172.20.51.0"), 24);
        stack.ethernet().set_own_mac(gatewayMac.data());
        const Bytes f = udpFrame(target, outside, 5000, 9, {1});
        stack.etherin(f.data(), static_cast<int32_t>(f.size()));
        EXPECT_EQ(world.sockets.size(), 1u);
    }
    EXPECT_TRUE(world.sockets.empty());
}

} // namespace
