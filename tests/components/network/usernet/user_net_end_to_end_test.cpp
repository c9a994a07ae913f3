// The user-mode network end to end without a scheduler: frames from the
// bridge's controller port through UserNet, its world and stack, and the
// answers back to the controller (worker steps run on the test thread).

#include "tests/components/network/hostbridge/bridge_rig.h"
#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "components/network/usernet/user_net.h"

namespace {

using namespace stacktest;

struct EndToEnd {
    EndToEnd() : rig(params())
    {
        rig.configure();
        net = static_cast<UserNet*>(rig.bridge->backend());
        net->setResolverFile("/nonexistent/resolv.conf");
        net->configure();
        std::memcpy(mac.data(), UserNet::gatewayMac, 6);
    }
    static ke::Params params()
    {
        ke::Params p;
        p["userNetworking"] = "true";
        p["userNetSubnet"] = "172.20.51.0/24";
        return p;
    }
    // Sends a frame and runs worker rounds until `expected` frames came back.
    std::vector<Out> exchange(const Bytes& frame, size_t expected = 1)
    {
        rig.controller.frames.clear();
        if (!frame.empty())
            rig.controller.transmit(frame);
        int round = 0;
        do {
            net->wake(); // bounds the round
            net->workerStep();
            net->deliverFrames();
        } while (++round < 50 && rig.controller.frames.size() < expected);
        std::vector<Out> out;
        for (const auto& f : rig.controller.frames)
            out.push_back({f});
        return out;
    }
    Bytes to(uint32_t src, uint32_t dst, uint8_t proto, const Bytes& payload)
    {
        return ether(mac, targetMac, 0x0800, ipv4(src, dst, proto, payload));
    }
    bridgetest::BridgeRig rig;
    UserNet* net = nullptr;
    Bytes mac = Bytes(6);
};

Bytes dhcp(uint8_t type, const Bytes& extra)
{
    Bytes m = {1, 1, 6, 0, 0, 0, 0, 7};
    m.resize(28);
    m.insert(m.end(), targetMac.begin(), targetMac.end());
    m.resize(236);
    m.insert(m.end(), {99, 130, 83, 99, 53, 1, type});
    m.insert(m.end(), extra.begin(), extra.end());
    m.push_back(255);
    return m;
}

TEST(UserNetEndToEnd, DhcpArpPingsAndUdpThroughTheBridge)
{
    EndToEnd e;
    const uint32_t gw = ip("172.20.51.254");
    auto r = e.exchange(ether(broadcastMac, targetMac, 0x0800,
                              ipv4(0, 0xFFFFFFFFu, 17, udp(0, 0xFFFFFFFFu, 68, 67, dhcp(1, {55, 2, 1, 3})))));
    ASSERT_EQ(r.size(), 1u);
    const Bytes offer = Bytes(r[0].f.begin() + 42, r[0].f.end());
    EXPECT_EQ(dotted(get32(offer, 16)), "172.20.51.1");
    EXPECT_EQ(offer.at(242), 2);
    const uint32_t me = get32(offer, 16);
    r = e.exchange(ether(broadcastMac, targetMac, 0x0800,
                         ipv4(0, 0xFFFFFFFFu, 17,
                              udp(0, 0xFFFFFFFFu, 68, 67, dhcp(3, {50, 4, 172, 20, 51, 1, 54, 4, 172, 20, 51, 254})))));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].f.at(42 + 242), 5);

    r = e.exchange(ether(broadcastMac, targetMac, 0x0806, arp(1, targetMac, me, Bytes(6, 0), gw)));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Bytes(r[0].f.begin() + 22, r[0].f.begin() + 28), e.mac);

    for (const char* service : {"172.20.51.254", "172.20.51.253"}) {
        r = e.exchange(e.to(me, ip(service), 1, echo(9, 1, Bytes(56, 1))));
        ASSERT_EQ(r.size(), 1u) << service;
        EXPECT_EQ(r[0].payload().at(0), 0) << service;
        EXPECT_EQ(r[0].src4(), ip(service));
    }
    r = e.exchange(e.to(me, ip("203.0.113.8"), 1, echo(9, 2, Bytes(56, 1))));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload().at(0), 3);
    EXPECT_EQ(r[0].payload().at(1), 2);

    // UDP to a local server and back.
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t size = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &size);
    const uint16_t port = ntohs(a.sin_port);
    const uint32_t loop = ip("127.0.0.1");
    e.exchange(e.to(me, loop, 17, udp(me, loop, 4000, port, {'p', 'i', 'n', 'g'})), 0);
    pollfd p = {server, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    uint8_t buffer[64];
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    const ssize_t n = ::recvfrom(server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &peerSize);
    ASSERT_EQ(n, 4);
    ASSERT_EQ(::sendto(server, "pong", 4, 0, reinterpret_cast<sockaddr*>(&peer), peerSize), 4);
    r = e.exchange({});
    ::close(server);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].src4(), loop);
    const Bytes u = r[0].payload();
    EXPECT_EQ(get16(u, 0), port);
    EXPECT_EQ(get16(u, 2), 4000);
    EXPECT_EQ(Bytes(u.begin() + 8, u.end()), Bytes({'p', 'o', 'n', 'g'}));
}

} // namespace
