// The target-side TCP of the benchmarks and end-to-end scenarios against
// the proxy on the fake world: what it sends must be what a real stack
// sends, or the figures and scenarios built on it mean nothing.

#include "tests/components/network/usernet/tcp_endpoint.h"
#include "tests/components/network/usernet/tcp_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace tcptest;

// The proxy on the fake world and one endpoint; every frame either way is
// recorded, and `drop` picks frames to the proxy that are lost.
struct EndpointRig {
    explicit EndpointRig(std::vector<std::string> options = {}) : rig(0, std::move(options))
    {
        TargetTcp::Settings s;
        s.address = target;
        std::memcpy(s.gatewayMac, gatewayMac.data(), 6);
        s.receiveBuffer = 20000;
        ep.reset(new TargetTcp(s, [this](const uint8_t* f, size_t n) {
            const Bytes frame(f, f + n);
            toProxy.push_back(frame);
            if (drop && drop(frame))
                return;
            rig.StackRig::in(frame);
        }));
    }
    // Frames to the endpoint, its answers, the world's events at `time`.
    void run(uint64_t time)
    {
        for (int round = 0; round < 50; ++round) {
            std::vector<Out> sent;
            sent.swap(rig.world.sent);
            for (const Out& o : sent) {
                toTarget.push_back(o.f);
                ep->input(o.f.data(), o.f.size());
            }
            ep->flush();
            ep->tick(time);
            rig.at(time);
            if (rig.world.sent.empty())
                break;
        }
    }
    static std::vector<SegOut> segments(const std::vector<Bytes>& frames)
    {
        std::vector<SegOut> out;
        for (const Bytes& f : frames)
            if (f.size() > 34 && get16(f, 12) == 0x0800 && f[23] == 6)
                out.push_back(parse(Out{f}));
        return out;
    }
    TcpRig rig;
    std::unique_ptr<TargetTcp> ep;
    std::vector<Bytes> toProxy, toTarget;
    std::function<bool(const Bytes&)> drop;
};

TEST(TargetTcp, HandshakeStreamsWithinWindowsAndMssAndCloses)
{
    EndpointRig r;
    r.ep->connect(remote, 80, 4000);
    FakeTcpSocket* socket = r.rig.socket();
    ASSERT_NE(socket, nullptr);
    socket->state = tcp_connected;
    socket->receiver->on_connected();
    r.run(0);
    ASSERT_TRUE(r.ep->established());
    EXPECT_EQ(r.ep->peerMss(), 1460u);
    const SegOut syn = r.segments(r.toProxy).at(0);
    EXPECT_EQ(syn.flags, S);
    EXPECT_EQ(syn.options, Bytes({2, 4, 0x05, 0xB4, 1, 3, 3, 7}));
    EXPECT_TRUE(syn.checksumOk);

    // Target to host: never more in flight than the proxy offers.
    const Bytes up = bytes(100000, 3);
    r.ep->write(up.data(), up.size());
    Conn* c = r.rig.conn();
    uint64_t time = 0;
    while (socket->written.size() < up.size() && time < 5000) {
        r.run(time += 1);
        ASSERT_LE(c->send_fill, c->send_buffer_limit);
    }
    EXPECT_EQ(socket->written, up);
    for (const SegOut& s : r.segments(r.toProxy)) {
        EXPECT_LE(s.data.size(), 1460u);
        EXPECT_TRUE(s.checksumOk);
    }

    // Host to target: the endpoint's window holds 20000 unread bytes; the
    // proxy never sends past it, and reading opens it again.
    const Bytes down = bytes(60000, 5);
    Bytes got;
    size_t offered = 0;
    while (got.size() < down.size() && time < 10000) {
        if (offered < down.size() && c->recv_fill < c->recv_buffer_limit) {
            const size_t n = std::min<size_t>(8000, down.size() - offered);
            r.rig.hostSends(Bytes(down.begin() + static_cast<long>(offered), down.begin() + static_cast<long>(offered + n)));
            offered += n;
        }
        r.run(time += 1);
        ASSERT_LE(r.ep->received().size(), 20000u);
        if (time % 3 == 0) {
            got.insert(got.end(), r.ep->received().begin(), r.ep->received().end());
            r.ep->consume(r.ep->received().size());
        }
    }
    EXPECT_EQ(got, down);

    // Both FINs, each acknowledged.
    r.ep->close();
    r.run(time += 1);
    EXPECT_EQ(socket->shutAtWritten, std::vector<int32_t>{static_cast<int32_t>(up.size())});
    r.rig.hostSends({}, 0);
    r.run(time += 1);
    EXPECT_TRUE(r.ep->peerClosed());
    EXPECT_TRUE(r.ep->closed());
    EXPECT_TRUE(c->fin_acked);
    EXPECT_FALSE(r.ep->wasReset());
    EXPECT_EQ(r.ep->counters().badFrames, 0u);
}

TEST(TargetTcp, LostSegmentsAreSentAgainFromTheFirstUnacknowledgedByte)
{
    EndpointRig r({"tcp.dack", "off"});
    r.ep->connect(remote, 80, 4000);
    FakeTcpSocket* socket = r.rig.socket();
    socket->state = tcp_connected;
    socket->receiver->on_connected();
    r.run(0);
    ASSERT_TRUE(r.ep->established());
    // The third data segment is lost once.
    int dataSegments = 0;
    r.drop = [&](const Bytes& f) { return f.size() > 54 && ++dataSegments == 3; };
    const Bytes up = bytes(10000, 1);
    r.ep->write(up.data(), up.size());
    r.run(10);
    EXPECT_LT(socket->written.size(), up.size()) << "the gap holds the rest back";
    r.run(10 + 200);
    EXPECT_EQ(r.ep->counters().retransmissions, 1u);
    r.run(10 + 201);
    EXPECT_EQ(socket->written, up);
}

TEST(TargetTcp, AListenerAnswersTheForwardsSynAndResetsStrayAcks)
{
    EndpointRig r;
    r.ep->listen(22);
    FakeTcpSocket* socket = new FakeTcpSocket(&r.rig.world, nullptr, 0, 0, 0);
    r.rig.world.tcpSockets.push_back(socket);
    socket->state = tcp_connected;
    socket->receiver = r.rig.tcp().connect_forwarded(target, 22, ip("172.20.51.253"), 40000, socket);
    r.run(0);
    EXPECT_TRUE(r.ep->established());
    EXPECT_EQ(r.ep->remoteAddress(), ip("172.20.51.253"));
    EXPECT_EQ(r.ep->remotePort(), 40000);
    const std::vector<SegOut> answer = r.segments(r.toProxy);
    ASSERT_GE(answer.size(), 1u);
    EXPECT_EQ(answer[0].flags, S | A);
    EXPECT_TRUE(r.rig.conn(ip("172.20.51.253"), 40000, 22)->established);

    // An ACK to a port nobody listens on gets a reset.
    EndpointRig other;
    other.ep->listen(23);
    SegIn stray;
    stray.flags = A;
    stray.ack = 777;
    stray.sport = 40000;
    stray.dport = 23;
    stray.dst = target;
    const uint32_t alias = ip("172.20.51.253");
    const Bytes toTarget = ether(targetMac, gatewayMac, 0x0800, ipv4(alias, target, 6, tcpSegment(alias, stray)));
    other.ep->input(toTarget.data(), toTarget.size());
    const std::vector<SegOut> reset = other.segments(other.toProxy);
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].flags, R);
    EXPECT_EQ(reset[0].seq, 777u);
}

} // namespace
