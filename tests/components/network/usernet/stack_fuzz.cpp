// Random and mutated frames into the stack: no crash, no sanitizer report,
// and every table within its bound after every frame.

#include "tests/components/network/usernet/stack_rig.h"
#include "tests/components/network/usernet/tcp_rig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace stacktest;

int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 200000;
}

// Well-formed frames of every kind the stack takes, to mutate.
std::vector<Bytes> seeds(std::mt19937& random)
{
    const uint32_t target = ip("172.20.51.10") + random() % 64;
    const uint32_t outside = ip("203.0.113.0") + random() % 256;
    std::vector<Bytes> s;
    s.push_back(ether(broadcastMac, targetMac, 0x0806, arp(1, targetMac, target, Bytes(6, 0), outside)));
    s.push_back(udpFrame(target, outside, static_cast<uint16_t>(random()), 53, Bytes(random() % 64, 1)));
    s.push_back(udpFrame(target, ip("172.20.51.254"), static_cast<uint16_t>(random()), 53, {1, 2}));
    s.push_back(ipFrame(target, ip("172.20.51.254"), 1, echo(1, 2, Bytes(random() % 100, 3))));
    IpOpts frag;
    frag.id = static_cast<uint16_t>(random());
    frag.frag = static_cast<uint16_t>((random() % 8192) | (random() % 2 ? 0x2000 : 0));
    s.push_back(ipFrame(target, outside, 17, Bytes(random() % 1500, 4), frag));
    Bytes dhcp = {1, 1, 6, 0};
    dhcp.resize(236);
    dhcp.insert(dhcp.end(), {99, 130, 83, 99, 53, 1, static_cast<uint8_t>(1 + random() % 8), 50, 4, 172, 20, 51,
                             static_cast<uint8_t>(random()), 55, 3, 1, 6, 119, 255});
    dhcp[28] = static_cast<uint8_t>(random());
    s.push_back(udpFrame(0, ip("255.255.255.255"), 68, 67, dhcp));
    return s;
}

TEST(StackFuzz, RandomAndMutatedFramesKeepEveryTableBounded)
{
    StackRig rig({ip("192.168.1.1"), ip("192.168.1.2")});
    rig.stack.search_domains = {"a.example", "b.example"};
    std::mt19937 random(57);
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        std::vector<Bytes> s = seeds(random);
        Bytes frame = s[random() % s.size()];
        const uint32_t pick = random() % 10;
        if (pick == 0) {
            frame.resize(random() % 200);
            for (uint8_t& b : frame)
                b = static_cast<uint8_t>(random());
        } else if (pick < 7) {
            for (uint32_t flips = 1 + random() % 4; flips > 0 && !frame.empty(); --flips)
                frame[random() % frame.size()] = static_cast<uint8_t>(random());
        } else if (pick == 7 && !frame.empty()) {
            frame.resize(random() % frame.size());
        }
        rig.in(frame);
        if (random() % 16 == 0 && !rig.world.sockets.empty()) {
            FakeUdpSocket* s = rig.world.sockets[random() % rig.world.sockets.size()];
            s->deliver(ip("203.0.113.0") + random() % 256, 53, Bytes(random() % 3000, 5));
        }
        rig.world.clock += random() % 2000;
        rig.world.sent.clear();
        rig.world.dumps.clear();
        ASSERT_LE(rig.stack.arp().size(), 256u);
        ASSERT_LE(rig.stack.ipv4().reassemblies(), 16u);
        ASSERT_LE(rig.stack.udp().flows(), 256u);
        ASSERT_LE(rig.stack.dhcp().leases().size(), 1024u);
        ASSERT_EQ(rig.world.sockets.size(), rig.stack.udp().flows());
    }
}

// TCP segments with random flags, sequence numbers, windows and options
// against live connections whose host sockets change state, deliver data
// and take it at random. Some connections are a forward's, opened by us
// between the segments, so that segments meet them in SYN-SENT too.
TEST(StackFuzz, RandomTcpSegmentsAgainstLiveConnectionsStayBounded)
{
    using namespace tcptest;
    TcpRig rig;
    // Far above what one segment and one host event send.
    rig.world.sentLimit = 100000;
    std::mt19937 random(58);
    const int n = iterations() / 4;
    uint64_t established = 0, withData = 0, metInSynSent = 0, synTakenInSynSent = 0;
    for (int i = 0; i < n; ++i) {
        SegIn s;
        s.flags = static_cast<uint8_t>(random() % 4 == 0 ? static_cast<uint32_t>(S) : random() & 0x3F);
        s.sport = static_cast<uint16_t>(4000 + random() % 300);
        s.dport = static_cast<uint16_t>(80 + random() % 2);
        if (random() % 16 == 0) {
            // A host client on a forward to the segment's ends: our SYN
            // to the target goes first, and one live under that key goes.
            FakeTcpSocket* k = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
            k->state = tcp_connected;
            k->accepted = true;
            rig.world.tcpSockets.push_back(k);
            UserNetProxy::socket_callback_receiver* receiver =
                rig.tcp().connect_forwarded(target, s.sport, remote, s.dport, k);
            if (receiver != nullptr)
                k->receiver = receiver; // else the socket went with it
        }
        Conn* live = rig.tcp().find({target, remote, s.sport, s.dport});
        const bool synSent = live != nullptr && !live->syn_received;
        // Half of them about the start of the receive window, which alone
        // takes a segment; of those that acknowledge near our next number,
        // one in four names the one that ends the handshake.
        const uint32_t near = live != nullptr ? live->rcv_base + live->send_fill : 1000;
        s.seq = random() % 2 ? near + random() % 3000 - 1500 : static_cast<uint32_t>(random());
        s.ack = live != nullptr && random() % 2 ? live->snd_una + (random() % 4 == 0 ? 1 : random() % 3000)
                                                : static_cast<uint32_t>(random());
        s.window = static_cast<uint16_t>(random() % 3 == 0 ? 0 : random());
        s.urgent = static_cast<uint16_t>(random() % 4000);
        s.data = Bytes(random() % 3 == 0 ? random() % 2000 : 0, 9);
        if (random() % 2) {
            s.options.resize(random() % 16);
            for (uint8_t& b : s.options)
                b = static_cast<uint8_t>(random() % 5 == 0 ? random() : random() % 4);
        }
        if (random() % 8 == 0)
            s.dataOffset = static_cast<int>(random() % 16);
        rig.in(s);
        if (synSent) {
            ++metInSynSent;
            const Conn* after = rig.tcp().find({target, remote, s.sport, s.dport});
            synTakenInSynSent += after != nullptr && after->syn_received ? 1 : 0;
        }
        if (!rig.world.tcpSockets.empty()) {
            FakeTcpSocket* k = rig.world.tcpSockets[random() % rig.world.tcpSockets.size()];
            Conn* c = static_cast<Conn*>(k->receiver);
            switch (random() % 8) {
            case 0:
                k->state = static_cast<tcp_socket_state>(random() % 6);
                if (!k->accepted)
                    c->on_connected();
                break;
            case 1:
                k->reads.push_back({Bytes(random() % 5000, 7), static_cast<int32_t>(random() % 3) - 1,
                                    random() % 4 == 0});
                if (c->wants_read())
                    c->on_readable(random() % 2 == 0);
                break;
            case 2:
                k->sendCapacity = static_cast<int32_t>(random() % 3000);
                k->sendError = random() % 16 == 0;
                c->on_writable();
                break;
            default:
                break;
            }
        }
        rig.at(rig.world.clock + random() % 4000);
        rig.world.sent.clear();
        rig.world.dumps.clear();
        ASSERT_LE(rig.tcp().connections(), Tcp::maxConnections);
        ASSERT_EQ(rig.world.tcpSockets.size(), rig.tcp().connections());
        // Memory levels off: no buffer grows past its limit.
        for (FakeTcpSocket* k : rig.world.tcpSockets) {
            const Conn* c = static_cast<const Conn*>(k->receiver);
            ASSERT_LE(c->recv_buffer.size(), c->recv_buffer_limit);
            ASSERT_LE(c->send_buffer.size(), c->send_buffer_limit);
            ASSERT_LE(c->send_fill, c->send_buffer.size());
            ASSERT_LE(c->recv_fill, c->recv_buffer.size());
            established += c->established ? 1 : 0;
            withData += c->send_fill > 0 || c->recv_fill > 0 ? 1 : 0;
        }
    }
    // The segments reached live, established connections carrying data,
    // and forwards in SYN-SENT, some of which took the target's SYN.
    EXPECT_GT(established, 0u);
    EXPECT_GT(withData, 0u);
    EXPECT_GT(metInSynSent, 0u);
    EXPECT_GT(synTakenInSynSent, 0u);
    std::printf("%llu segments met a forward in SYN-SENT, %llu of them a SYN it took\n",
                static_cast<unsigned long long>(metInSynSent), static_cast<unsigned long long>(synTakenInSynSent));
}

} // namespace
