// The target's side of the user-mode network on the real scheduler: a
// driver-like master on the ethernet controller's registers, the host
// bridge and the user-mode network with its worker thread, several frames
// in flight where a driver would have them.

#include "tests/components/network/endtoend/network_rig.h"
#include "tests/components/network/usernet/socket_rig.h"
#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>
#include <systemc>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>
#include <utility>

namespace {

using namespace stacktest;
using endtoend::NetworkRig;

// The frames of `frames` that carry IPv4 protocol `protocol` from `source`.
std::vector<Out> ipFrom(const std::vector<Bytes>& frames, uint8_t protocol, uint32_t source)
{
    std::vector<Out> out;
    for (const Bytes& f : frames) {
        Out o{f};
        if (f.size() >= 34 && o.type() == 0x0800 && o.proto() == protocol && o.src4() == source)
            out.push_back(o);
    }
    return out;
}

// A UDP socket on 127.0.0.1 and a port of the kernel's choice.
struct LocalServer : sockettest::LocalListener {
    LocalServer() : LocalListener(0, SOCK_DGRAM) {}
    // Echoes `count` datagrams back upper-cased; answers those echoed.
    int echo(int count)
    {
        int done = 0;
        for (; done < count; ++done) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(NetworkRig::hostTimeBound.count())) != 1)
                break;
            uint8_t buffer[512];
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &size);
            if (n < 0)
                break;
            for (ssize_t i = 0; i < n; ++i)
                buffer[i] = static_cast<uint8_t>(std::toupper(buffer[i]));
            ::sendto(fd, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&peer), size);
        }
        return done;
    }
};

TEST(NetworkEndToEnd, DhcpArpPingsAndUdpThroughTheController)
{
    NetworkRig rig;
    rig.start();
    // Nothing comes unasked; simulated time moves on.
    const sc_core::sc_time before = sc_core::sc_time_stamp();
    EXPECT_TRUE(rig.runFor(sc_core::sc_time(1, sc_core::SC_US)).empty());
    EXPECT_GE(sc_core::sc_time_stamp() - before, sc_core::sc_time(1, sc_core::SC_US));
    const uint32_t me = rig.runDhcp();
    ASSERT_EQ(dotted(me), "172.20.51.1");
    EXPECT_EQ(dotted(rig.gateway()), "172.20.51.254");

    // ARP for the gateway: answered from the gateway side's MAC.
    EXPECT_EQ(rig.resolve(), NetworkRig::gatewayMac());

    // Four echo requests to each service address in flight at once.
    const uint32_t services[] = {ip("172.20.51.254"), ip("172.20.51.253")};
    for (uint16_t seq = 1; seq <= 4; ++seq)
        for (uint32_t service : services)
            ASSERT_TRUE(rig.send(rig.ipFrame(service, 1, echo(0x77, seq, Bytes(56, static_cast<uint8_t>(seq))))));
    const std::vector<Bytes> replies = rig.receive(8);
    for (uint32_t service : services) {
        std::vector<Out> from = ipFrom(replies, 1, service);
        ASSERT_EQ(from.size(), 4u) << dotted(service);
        std::set<uint16_t> sequences;
        for (const Out& o : from) {
            const Bytes icmp = o.payload();
            EXPECT_EQ(o.dst4(), me);
            EXPECT_EQ(o.dst(), rig.mac());
            EXPECT_EQ(icmp.at(0), 0) << "echo reply";
            EXPECT_EQ(get16(icmp, 4), 0x77);
            const uint16_t seq = get16(icmp, 6);
            sequences.insert(seq);
            EXPECT_EQ(Bytes(icmp.begin() + 8, icmp.end()), Bytes(56, static_cast<uint8_t>(seq)));
            EXPECT_EQ(sum(icmp.data(), icmp.size()), 0) << "checksum";
        }
        EXPECT_EQ(sequences, std::set<uint16_t>({1, 2, 3, 4}));
    }

    // An outside address gets network unreachable 3/2 from the gateway,
    // quoting the request's header.
    const Bytes outside = rig.ipFrame(ip("203.0.113.8"), 1, echo(0x77, 9, Bytes(56, 9)));
    ASSERT_TRUE(rig.send(outside));
    const std::vector<Out> errors = ipFrom(rig.receive(1), 1, ip("172.20.51.254"));
    ASSERT_EQ(errors.size(), 1u);
    const Bytes icmp = errors[0].payload();
    EXPECT_EQ(icmp.at(0), 3);
    EXPECT_EQ(icmp.at(1), 2);
    EXPECT_EQ(Bytes(icmp.begin() + 8, icmp.begin() + 28), Bytes(outside.begin() + 14, outside.begin() + 34));

    // UDP to a server on 127.0.0.1 and back, three datagrams in flight.
    LocalServer server;
    ASSERT_TRUE(server.bound);
    const uint32_t loop = ip("127.0.0.1");
    for (const char* text : {"one", "two", "three"})
        ASSERT_TRUE(rig.send(rig.udpFrame(loop, 4000, server.port, Bytes(text, text + std::strlen(text)))));
    EXPECT_EQ(server.echo(3), 3);
    std::vector<Out> back = ipFrom(rig.receive(3), 17, loop);
    ASSERT_EQ(back.size(), 3u);
    std::vector<std::string> texts;
    for (const Out& o : back) {
        const Bytes u = o.payload();
        EXPECT_EQ(o.dst4(), me);
        EXPECT_EQ(get16(u, 0), server.port);
        EXPECT_EQ(get16(u, 2), 4000);
        EXPECT_EQ(get16(u, 4), u.size());
        texts.emplace_back(u.begin() + 8, u.end());
    }
    EXPECT_EQ(texts, std::vector<std::string>({"ONE", "TWO", "THREE"})) << "in order";

    const endtoend::SmscDriver::Counters& c = rig.driver().counters();
    EXPECT_EQ(c.transmitFailures, 0u);
    EXPECT_EQ(c.badReceiveStatus, 0u);
    EXPECT_EQ(c.accessErrors, 0u);
}

// Echo requests with pauses of 0 to 200 microseconds between them, so the
// network's worker is caught awake, about to sleep and asleep; then windows
// of 16 in flight. Every request is answered once, none is lost.
TEST(NetworkEndToEnd, EveryEchoIsAnsweredWhetherTheWorkerSleepsOrNot)
{
    NetworkRig rig;
    ASSERT_TRUE(rig.bringUp());
    std::minstd_rand pauses(57);
    std::set<uint16_t> answered;
    auto collect = [&](const std::vector<Bytes>& frames) {
        for (const Out& o : ipFrom(frames, 1, rig.gateway())) {
            const Bytes icmp = o.payload();
            EXPECT_EQ(icmp.at(0), 0);
            EXPECT_TRUE(answered.insert(get16(icmp, 6)).second) << "sequence " << get16(icmp, 6) << " twice";
        }
    };
    uint16_t seq = 0;
    for (int i = 0; i < 400; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauses() % 200));
        ASSERT_TRUE(rig.send(rig.ipFrame(rig.gateway(), 1, echo(5, ++seq, Bytes(32, 1)))));
        collect(rig.receive(1));
        ASSERT_EQ(answered.size(), seq) << "request " << seq << " unanswered";
    }
    for (int window = 0; window < 50; ++window) {
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(rig.send(rig.ipFrame(rig.gateway(), 1, echo(5, ++seq, Bytes(32, 1)))));
        collect(rig.receive(16));
        ASSERT_EQ(answered.size(), seq) << "window " << window;
    }
    EXPECT_EQ(rig.driver().counters().transmitFailures, 0u);
}

} // namespace
