// The TCP proxy on a fake world and a scripted host socket: set-up both
// ways, failures, resets, data both ways, timers, options and closing.

#include "tests/components/network/usernet/tcp_rig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace tcptest;

TEST(TcpSetup, AnOutboundSynIsAnsweredOnlyOnceTheHostConnects)
{
    for (uint32_t offload : {0u, 1u}) {
        TcpRig rig(offload);
        SegIn syn;
        syn.flags = S;
        syn.seq = 1000;
        syn.window = 8192;
        syn.options = mssScale(1400, 2);
        rig.in(syn);
        ASSERT_NE(rig.socket(), nullptr);
        EXPECT_EQ(dotted(rig.socket()->address), "203.0.113.5");
        EXPECT_EQ(rig.socket()->port, 80);
        EXPECT_EQ(rig.socket()->bufferSize, 8192 << 2);
        EXPECT_TRUE(rig.out().empty());

        rig.socket()->state = tcp_connected;
        rig.socket()->receiver->on_connected();
        const std::vector<SegOut> synAck = rig.out();
        ASSERT_EQ(synAck.size(), 1u);
        const SegOut& s = synAck[0];
        EXPECT_EQ(s.flags, S | A);
        EXPECT_EQ(s.ack, 1001u);
        EXPECT_EQ(s.src, remote);
        EXPECT_EQ(s.dst, target);
        EXPECT_EQ(s.sport, 80);
        EXPECT_EQ(s.dport, 4000);
        EXPECT_EQ(s.offset, 0x70);
        EXPECT_TRUE(s.checksumOk);
        EXPECT_EQ(s.options, mssScale(1460, offload ? 3 : 0));
        EXPECT_EQ(s.window, offload ? 0x8000 : 0x8000); // 0x40000 >> 3 or 0x8000 >> 0

        Conn* c = rig.conn();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->established);
        SegIn ack;
        ack.seq = 1001;
        ack.ack = s.seq + 1;
        rig.in(ack);
        EXPECT_TRUE(c->established);
        EXPECT_TRUE(rig.out().empty());
    }
}

TEST(TcpSetup, HostConnectFailuresAnswerTheTarget)
{
    struct Case {
        tcp_socket_state state;
        bool reset;
        bool icmp;
    } cases[] = {{tcp_refused, true, false}, {tcp_failed, true, false}, {tcp_unreachable, false, true},
                 {tcp_timed_out, false, false}};
    for (const Case& k : cases) {
        TcpRig rig;
        SegIn syn;
        syn.flags = S;
        syn.seq = 500;
        rig.in(syn);
        rig.socket()->state = k.state;
        rig.socket()->receiver->on_connected();
        EXPECT_EQ(rig.tcp().connections(), 0u) << k.state;
        EXPECT_EQ(rig.world.tcpClosed, 1) << k.state;
        std::vector<Out> sent = rig.world.sent;
        const std::vector<SegOut> segs = rig.out();
        if (k.reset) {
            ASSERT_EQ(segs.size(), 1u);
            EXPECT_EQ(segs[0].flags, R | A);
            EXPECT_EQ(segs[0].seq, 0u);
            EXPECT_EQ(segs[0].ack, 501u);
        } else {
            EXPECT_TRUE(segs.empty());
        }
        if (k.icmp) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].proto(), 1);
            EXPECT_EQ(sent[0].payload().at(0), 3);
            EXPECT_EQ(sent[0].payload().at(1), 1);
        } else if (!k.reset) {
            EXPECT_TRUE(sent.empty());
        }
    }
    // Timed out: the next SYN tries again.
    TcpRig rig;
    SegIn syn;
    syn.flags = S;
    rig.in(syn);
    rig.socket()->state = tcp_timed_out;
    rig.socket()->receiver->on_connected();
    rig.in(syn);
    EXPECT_EQ(rig.world.opened, 2);
    EXPECT_EQ(rig.tcp().connections(), 1u);
}

TEST(TcpSetup, SegmentsWithoutAConnectionAreReset)
{
    struct Case {
        const char* to;
        uint8_t flags;
        uint8_t replyFlags;
        uint32_t replySeq;
        uint32_t replyAck;
    } cases[] = {
        {"172.20.51.20", S, R | A, 0, 78},  {"172.20.51.252", S, R | A, 0, 78}, {"0.0.0.0", S, R | A, 0, 78},
        {"0.1.2.3", S, R | A, 0, 78},       {"203.0.113.5", A, R, 900, 0},
    };
    for (const Case& k : cases) {
        TcpRig rig;
        SegIn s;
        s.flags = k.flags;
        s.seq = 77;
        s.ack = 900;
        s.dst = ip(k.to);
        rig.in(s);
        EXPECT_EQ(rig.world.opened, 0) << k.to;
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u) << k.to;
        EXPECT_EQ(segs[0].flags, k.replyFlags) << k.to;
        EXPECT_EQ(segs[0].seq, k.replySeq) << k.to;
        EXPECT_EQ(segs[0].ack, k.replyAck) << k.to;
        EXPECT_EQ(segs[0].src, ip(k.to));
        EXPECT_EQ(segs[0].window, 0);
    }
}

// A reset is never answered: one for a connection the proxy does not have
// (one it ended, or never had) is dropped without a word, whatever else it
// carries, and opens no host connection.
TEST(TcpSetup, ResetsWithoutAConnectionAreDropped)
{
    struct Case {
        const char* what;
        uint8_t flags;
        const char* to;
        size_t length;
    } cases[] = {
        {"a reset", R, "203.0.113.5", 0},
        {"a reset with an acknowledgement", R | A, "203.0.113.5", 0},
        {"a reset with data", R | A | P, "203.0.113.5", 20},
        {"a reset with a SYN", R | S, "203.0.113.5", 0},
        {"a reset with a FIN", R | F, "203.0.113.5", 0},
        {"a reset to a client address", R, "172.20.51.20", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TcpRig rig;
        SegIn s;
        s.flags = k.flags;
        s.seq = 77;
        s.ack = 900;
        s.dst = ip(k.to);
        s.data = bytes(k.length);
        rig.in(s);
        EXPECT_TRUE(rig.world.sent.empty());
        EXPECT_EQ(rig.world.opened, 0);
        EXPECT_EQ(rig.tcp().connections(), 0u);
    }
    // Nor one that comes after the connection it ended.
    TcpRig rig;
    rig.establish();
    SegIn rst;
    rst.flags = R;
    rst.seq = 1001;
    rig.in(rst);
    ASSERT_EQ(rig.conn(), nullptr);
    rig.in(rst);
    EXPECT_TRUE(rig.world.sent.empty());
}

TEST(TcpSetup, ASynToTheGatewaysPort53GoesToTheHostDnsServer)
{
    TcpRig rig;
    SegIn syn;
    syn.flags = S;
    syn.dst = ip("172.20.51.254");
    syn.dport = 53;
    rig.in(syn);
    ASSERT_NE(rig.socket(), nullptr);
    EXPECT_EQ(dotted(rig.socket()->address), "192.168.1.1");
    EXPECT_EQ(rig.socket()->port, 53);
    rig.socket()->state = tcp_connected;
    rig.socket()->receiver->on_connected();
    const std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].src, ip("172.20.51.254"));
}

TEST(TcpSetup, AForwardedConnectionSendsItsSynAndTheSynAckEstablishesIt)
{
    TcpRig rig;
    FakeTcpSocket* socket = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
    rig.world.tcpSockets.push_back(socket);
    socket->state = tcp_connected;
    UserNetProxy::socket_callback_receiver* r =
        rig.tcp().connect_forwarded(target, 22, ip("172.20.51.253"), 40000, socket);
    ASSERT_NE(r, nullptr);
    socket->receiver = r;
    std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, S);
    EXPECT_EQ(segs[0].ack, 0u);
    EXPECT_EQ(segs[0].options, mssScale(1460, 0));
    SegIn synAck;
    synAck.flags = S | A;
    synAck.seq = 7000;
    synAck.ack = segs[0].seq + 1;
    synAck.dst = ip("172.20.51.253");
    synAck.dport = 40000;
    synAck.sport = 22;
    synAck.options = mssScale(1460, 0);
    rig.in(synAck);
    Conn* c = rig.tcp().find({target, ip("172.20.51.253"), 22, 40000});
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->established);
    segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, A);
    EXPECT_EQ(segs[0].ack, 7001u);
}

// A handshake segment the target sends again, because our answer to it was
// lost, lies below the window: it is answered at once, not only by our
// retransmission timer, or (a forward whose host client waits for the
// target's first word) never.
TEST(TcpSetup, AHandshakeSegmentSentAgainIsAnsweredAgain)
{
    {
        TcpRig rig;
        SegIn syn;
        syn.flags = S;
        syn.seq = 1000;
        syn.options = mssScale(1460, 0);
        rig.in(syn);
        rig.socket()->state = tcp_connected;
        rig.socket()->receiver->on_connected();
        const std::vector<SegOut> first = rig.out(); // lost
        ASSERT_EQ(first.size(), 1u);
        rig.in(syn);
        const std::vector<SegOut> again = rig.out();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].flags, S | A);
        EXPECT_EQ(again[0].seq, first[0].seq);
        EXPECT_EQ(again[0].ack, 1001u);
    }
    {
        TcpRig rig;
        FakeTcpSocket* socket = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
        rig.world.tcpSockets.push_back(socket);
        socket->state = tcp_connected;
        socket->receiver = rig.tcp().connect_forwarded(target, 22, ip("172.20.51.253"), 40000, socket);
        const uint32_t isn = rig.out().at(0).seq;
        SegIn synAck;
        synAck.flags = S | A;
        synAck.seq = 7000;
        synAck.ack = isn + 1;
        synAck.dst = ip("172.20.51.253");
        synAck.dport = 40000;
        synAck.sport = 22;
        synAck.options = mssScale(1460, 0);
        rig.in(synAck);
        ASSERT_EQ(rig.out().size(), 1u); // our ACK, lost
        rig.in(synAck);
        const std::vector<SegOut> again = rig.out();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].flags, A);
        EXPECT_EQ(again[0].seq, isn + 1);
        EXPECT_EQ(again[0].ack, 7001u);
    }
}

// Initial sequence numbers (RFC 6528): those of one pair of ends grow with
// the host clock by one every 64 ns (15,625,000 a second), whichever end
// sends the first SYN, and wrap at 2^32 steps, so a target holding the
// pair's last connection in TIME_WAIT takes a SYN of the next above it;
// another pair's lie elsewhere; the key is each layer's own; the C
// library's rand is left alone.
TEST(TcpSetup, InitialSequencesGrowWithTheClockForEachPairOfEnds)
{
    std::srand(42);
    const int expected = std::rand();
    std::srand(42);
    TcpRig rig;
    rig.at(5);
    const uint32_t first = rig.forward(22, 40000);
    rig.at(1005);
    const uint32_t again = rig.forward(22, 40000); // the one before aborted
    EXPECT_EQ(again - first, 15625000u);
    const uint32_t other = rig.forward(22, 40001);
    EXPECT_NE(other, again);
    EXPECT_NE(other - first, 15625000u);

    SegIn syn;
    syn.flags = S;
    syn.seq = 1000;
    const auto answer = [&] {
        rig.in(syn);
        rig.socket()->state = tcp_connected;
        rig.socket()->receiver->on_connected();
        return rig.out().at(0).seq;
    };
    const uint32_t fromTarget = answer();
    rig.tcp().abort_flow(rig.conn()->key());
    rig.at(3005);
    EXPECT_EQ(answer() - fromTarget, 31250000u);
    rig.tcp().abort_flow(rig.conn()->key());

    // Later forwards of the first pair, each replacing the one before: how
    // far their numbers lie from the first's.
    const struct {
        uint64_t milliseconds, nanoseconds;
        uint32_t moved;
    } later[] = {
        {3005, 63, 46875000u}, // 3 s, and less than a step more
        {3005, 64, 46875001u},
        {60005, 0, 937500000u},  // a minute, past 2^32 ns
        {300005, 0, 392532704u}, // 300 s: 4,687,500,000 wrapped at 2^32
    };
    for (const auto& t : later) {
        rig.at(t.milliseconds);
        rig.world.nanoseconds = t.nanoseconds;
        rig.out(); // SYNs sent again meanwhile
        EXPECT_EQ(rig.forward(22, 40000) - first, t.moved) << t.milliseconds << " ms + " << t.nanoseconds << " ns";
    }
    EXPECT_EQ(std::rand(), expected);

    Tcp::sequence_generator one, two;
    EXPECT_NE(std::memcmp(one.key, two.key, sizeof one.key), 0);
    const Tcp::connection_key ends{target, remote, 22, 40000};
    EXPECT_NE(one.initial_sequence(ends, 0), two.initial_sequence(ends, 0));
}

TEST(TcpLimits, The257thConnectionIsRefused)
{
    TcpRig rig;
    for (uint16_t port = 1; port <= Tcp::maxConnections; ++port) {
        SegIn syn;
        syn.flags = S;
        syn.sport = port;
        rig.in(syn);
    }
    EXPECT_EQ(rig.tcp().connections(), Tcp::maxConnections);
    rig.out();
    SegIn syn;
    syn.flags = S;
    syn.sport = 9999;
    syn.seq = 10;
    rig.in(syn);
    EXPECT_EQ(rig.tcp().connections(), Tcp::maxConnections);
    const std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, R | A);
    EXPECT_EQ(segs[0].ack, 11u);
    // A forward accepted beyond the bound is closed at once.
    FakeTcpSocket* socket = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
    rig.world.tcpSockets.push_back(socket);
    const int closed = rig.world.tcpClosed;
    EXPECT_EQ(rig.tcp().connect_forwarded(target, 22, ip("172.20.51.253"), 1, socket), nullptr);
    EXPECT_EQ(rig.world.tcpClosed, closed + 1);
    // Refused, not served and ended: the host client reads a reset.
    EXPECT_EQ(rig.world.tcpClosedWithReset, 1);
}

// A full table of connections closed both ways gives the oldest of them up
// to a new SYN or forward: its host socket closes cleanly, nothing goes to
// its target, and the others stay. Only with none closed so is the new
// one refused.
TEST(TcpLimits, AFullTableGivesTheOldestConnectionClosedBothWaysToANewOne)
{
    enum class Stage { open, targetClosed, closedBothWays };
    struct Case {
        const char* what;
        Stage (*stage)(uint16_t port); // of the connection from each port 1..256
        bool forward;                  // the new connection is a forward, else a SYN
        uint16_t given;                // whose slot goes, 0 for none: refused
    } cases[] = {
        {"all closed both ways, a SYN", [](uint16_t) { return Stage::closedBothWays; }, false, 256},
        {"all closed both ways, a forward", [](uint16_t) { return Stage::closedBothWays; }, true, 256},
        {"one closed both ways among open ones",
         [](uint16_t port) { return port == 100 ? Stage::closedBothWays : Stage::open; }, false, 100},
        {"all closed by the target alone, a SYN", [](uint16_t) { return Stage::targetClosed; }, false, 0},
        {"all closed by the target alone, a forward", [](uint16_t) { return Stage::targetClosed; }, true, 0},
    };
    auto row = [](const Case& k) {
        TcpRig rig;
        for (uint16_t port = 1; port <= Tcp::maxConnections; ++port) {
            // Closed in the reverse order of the ports: the last port's first.
            rig.world.clock = 1000 + Tcp::maxConnections - port;
            SegIn syn;
            syn.flags = S;
            syn.sport = port;
            syn.seq = 1000;
            syn.options = mssScale(1460, 0);
            rig.in(syn);
            FakeTcpSocket* s = rig.socket();
            s->state = tcp_connected;
            s->receiver->on_connected();
            const uint32_t isn = rig.out().at(0).seq;
            const Stage stage = k.stage(port);
            SegIn ack;
            ack.sport = port;
            ack.seq = 1001;
            ack.ack = isn + 1;
            rig.in(ack);
            if (stage == Stage::closedBothWays) {
                rig.hostSends({}, 0); // our FIN
                ack.ack += 1;
            }
            if (stage != Stage::open) {
                ack.flags = A | F;
                rig.in(ack);
            }
            ASSERT_EQ(static_cast<Conn*>(s->receiver)->close_armed, stage == Stage::closedBothWays) << port;
            rig.out();
        }
        ASSERT_EQ(rig.tcp().connections(), Tcp::maxConnections);
        const int resetsBefore = rig.world.tcpClosedWithReset;
        if (k.forward) {
            FakeTcpSocket* socket = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
            rig.world.tcpSockets.push_back(socket);
            socket->state = tcp_connected;
            // A refused socket is deleted at once.
            UserNetProxy::socket_callback_receiver* r =
                rig.tcp().connect_forwarded(target, 22, ip("172.20.51.253"), 40000, socket);
            EXPECT_EQ(r != nullptr, k.given != 0);
            if (r != nullptr)
                socket->receiver = r;
        } else {
            SegIn syn;
            syn.flags = S;
            syn.sport = 9999;
            syn.seq = 10;
            rig.in(syn);
            EXPECT_EQ(rig.conn(remote, 80, 9999) != nullptr, k.given != 0);
        }
        EXPECT_EQ(rig.tcp().connections(), Tcp::maxConnections);
        const std::vector<SegOut> segs = rig.out();
        if (k.given != 0) {
            EXPECT_EQ(rig.world.tcpClosed, 1);
            EXPECT_EQ(rig.world.tcpClosedWithReset, resetsBefore);
            for (const SegOut& seg : segs)
                EXPECT_EQ(seg.flags & R, 0);
        } else if (k.forward) {
            EXPECT_EQ(rig.world.tcpClosedWithReset, resetsBefore + 1); // the refused one
        } else {
            ASSERT_EQ(segs.size(), 1u);
            EXPECT_EQ(segs[0].flags, R | A);
            EXPECT_EQ(segs[0].ack, 11u);
        }
        for (uint16_t port = 1; port <= Tcp::maxConnections; ++port)
            EXPECT_EQ(rig.conn(remote, 80, port) == nullptr, port == k.given) << port;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        row(k);
    }
}

// After the target's SYN a reset is taken only at the next sequence
// number expected, the closed window's edge included; one elsewhere in the
// window is answered with an acknowledgement there, which a target that
// did reset answers with a reset at that number; any other is dropped.
// Nothing of a reset that is not taken is stored.
TEST(TcpReset, AcceptanceEitherSideOfTheWindow)
{
    const uint32_t limit = 300; // the window we offer, less what is buffered
    struct Case {
        const char* what;
        uint32_t buffered; // the target's bytes held for the host, not yet acknowledged
        uint32_t seqDelta; // from the next sequence number expected (1001 + buffered)
        bool deletes;
        bool answered;
    } after[] = {
        {"at the next number", 0, 0, true, false},
        {"at the next number, bytes unacknowledged", 3, 0, true, false},
        {"at the closed window's edge", limit, 0, true, false},
        {"at the last acknowledgement sent, below the next number", 3, static_cast<uint32_t>(-3), false, false},
        {"one below", 0, static_cast<uint32_t>(-1), false, false},
        {"one past the next number", 0, 1, false, true},
        {"at the window's last number", 3, limit - 3 - 1, false, true},
        {"at the window's end", 3, limit - 3, false, false},
        {"past a closed window", limit, 1, false, false},
        {"half the sequence space away", 0, 0x80000000u, false, false},
        {"half the sequence space away, bytes unacknowledged", 3, 0x80000000u, false, false},
    };
    for (const Case& k : after) {
        SCOPED_TRACE(k.what);
        TcpRig rig(0, {"tcp.send_buffer", std::to_string(limit)});
        const uint32_t isn = rig.establish();
        if (k.buffered != 0) {
            SegIn data;
            data.seq = 1001;
            data.ack = isn + 1;
            data.data = bytes(k.buffered);
            rig.in(data); // buffered, its acknowledgement delayed
        }
        EXPECT_TRUE(rig.out().empty());
        const uint32_t next = 1001 + k.buffered;
        SegIn rst;
        rst.flags = R;
        rst.seq = next + k.seqDelta;
        rst.data = bytes(1);
        rig.in(rst);
        EXPECT_EQ(rig.conn() == nullptr, k.deletes);
        // The host peer learns of the reset as a reset, not as an end.
        EXPECT_EQ(rig.world.tcpClosedWithReset, k.deletes ? 1 : 0);
        const std::vector<SegOut> segs = rig.out();
        if (k.answered) {
            ASSERT_EQ(segs.size(), 1u);
            EXPECT_EQ(segs[0].flags, A);
            EXPECT_EQ(segs[0].seq, isn + 1);
            EXPECT_EQ(segs[0].ack, next);
            EXPECT_EQ(segs[0].window, limit - k.buffered);
            EXPECT_TRUE(segs[0].data.empty());
        } else {
            EXPECT_TRUE(segs.empty());
        }
        if (!k.deletes) {
            ASSERT_NE(rig.conn(), nullptr);
            EXPECT_EQ(rig.conn()->send_fill, k.buffered);
        }
    }
    // Before syn_received (a forward's SYN sent): 1 <= ack - snd_una <= recv_fill + 1.
    struct Before {
        int32_t ackDelta;
        uint8_t flags;
        bool deletes;
    } before[] = {{1, R | A, true}, {0, R | A, false}, {2, R | A, false}, {1, R, false}};
    for (const Before& k : before) {
        TcpRig rig;
        FakeTcpSocket* socket = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
        rig.world.tcpSockets.push_back(socket);
        socket->state = tcp_connected;
        socket->receiver = rig.tcp().connect_forwarded(target, 22, remote, 80, socket);
        const uint32_t isn = rig.out().at(0).seq;
        SegIn rst;
        rst.flags = k.flags;
        rst.sport = 22;
        rst.ack = static_cast<uint32_t>(isn + k.ackDelta);
        rig.in(rst);
        EXPECT_EQ(rig.tcp().connections() == 0, k.deletes) << k.ackDelta;
        EXPECT_EQ(rig.world.tcpClosedWithReset, k.deletes ? 1 : 0) << k.ackDelta;
    }
}

// Our SYN sent (a forward's), the target's not yet known: a segment is
// taken only when its acknowledgement is of our SYN alone (RFC 9293
// 3.10.7.3). Any other acknowledgement, as a target's TIME_WAIT answers a
// new SYN of the same ends with its old one, is answered with a reset at
// that number, unless the segment is a reset, and nothing of it is taken:
// no SYN, window, MSS or data; the right SYN-ACK after it opens the
// connection as if it had not come. A bare acknowledgement of our SYN
// carries nothing to take either.
struct SynSentCase {
    uint8_t flags;
    int32_t ackDelta; // from our SYN's number
    enum { refused, dropped, opens, resets } outcome;
};

void runSynSentCase(const SynSentCase& k)
{
    TcpRig rig;
    const uint32_t iss = rig.forward();
    SegIn segment;
    segment.flags = k.flags;
    segment.sport = 22;
    segment.seq = 5000;
    segment.ack = static_cast<uint32_t>(iss + k.ackDelta);
    segment.window = 1234;
    segment.options = mssScale(700, 0);
    segment.data = bytes(5);
    rig.in(segment);
    std::vector<SegOut> segs = rig.out();
    Conn* c = rig.conn(remote, 80, 22);
    if (k.outcome == SynSentCase::resets) {
        EXPECT_EQ(c, nullptr);
        EXPECT_TRUE(segs.empty());
        EXPECT_EQ(rig.world.tcpClosedWithReset, 1);
        return;
    }
    ASSERT_NE(c, nullptr);
    if (k.outcome == SynSentCase::opens) {
        EXPECT_TRUE(c->established);
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].flags, A);
        EXPECT_EQ(segs[0].ack, 5006u);
        return;
    }
    if (k.outcome == SynSentCase::refused) {
        // The reset, then our SYN again at once.
        ASSERT_EQ(segs.size(), 2u);
        EXPECT_EQ(segs[0].flags, R);
        EXPECT_EQ(segs[0].seq, segment.ack);
        EXPECT_EQ(segs[0].ack, 0u);
        EXPECT_EQ(segs[0].sport, 80);
        EXPECT_EQ(segs[0].dport, 22);
        EXPECT_TRUE(segs[0].data.empty());
        EXPECT_EQ(segs[1].flags, S);
        EXPECT_EQ(segs[1].seq, iss);
    } else {
        EXPECT_TRUE(segs.empty());
    }
    EXPECT_FALSE(c->established);
    EXPECT_FALSE(c->syn_received);
    EXPECT_EQ(c->send_fill, 0u);
    EXPECT_EQ(rig.world.tcpClosedWithReset, 0);

    SegIn synAck;
    synAck.flags = S | A;
    synAck.sport = 22;
    synAck.seq = 7000;
    synAck.ack = iss + 1;
    synAck.window = 0x2000;
    synAck.options = mssScale(1000, 0);
    rig.in(synAck);
    segs = rig.out();
    ASSERT_EQ(rig.conn(remote, 80, 22), c);
    EXPECT_TRUE(c->established);
    EXPECT_EQ(c->peer_window, 0x2000u);
    EXPECT_EQ(c->peer_mss, 1000u);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, A);
    EXPECT_EQ(segs[0].seq, iss + 1);
    EXPECT_EQ(segs[0].ack, 7001u);
    EXPECT_TRUE(rig.socket()->written.empty());
}

TEST(TcpSynSent, OnlyAnAcknowledgementOfOurSynIsTaken)
{
    const SynSentCase cases[] = {
        {A, -1, SynSentCase::refused},     {A, 0, SynSentCase::refused},
        {A, 1, SynSentCase::dropped},      {A, 2, SynSentCase::refused},
        {S | A, -1, SynSentCase::refused}, {S | A, 0, SynSentCase::refused},
        {S | A, 1, SynSentCase::opens},    {S | A, 2, SynSentCase::refused},
        {R | A, -1, SynSentCase::dropped}, {R | A, 0, SynSentCase::dropped},
        {R | A, 1, SynSentCase::resets},   {R | A, 2, SynSentCase::dropped},
    };
    for (const SynSentCase& k : cases) {
        SCOPED_TRACE("flags " + std::to_string(k.flags) + ", acknowledging our SYN's number " +
                     (k.ackDelta < 0 ? "" : "+") + std::to_string(k.ackDelta));
        runSynSentCase(k);
    }
}

// Our SYN goes again at once after the first reset only: a target that
// answers every SYN with a wrong acknowledgement gets the rest from the
// timer, which counted the early one.
TEST(TcpSynSent, OurSynGoesAgainAtOnceOnlyAfterTheFirstReset)
{
    TcpRig rig;
    const uint32_t iss = rig.forward();
    SegIn old;
    old.sport = 22;
    old.seq = 5000;
    old.ack = 900;
    rig.at(100);
    rig.in(old);
    ASSERT_EQ(rig.out().size(), 2u);
    rig.at(200);
    rig.in(old);
    std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, R);
    EXPECT_EQ(segs[0].seq, 900u);
    rig.at(100 + 6000 - 1);
    EXPECT_TRUE(rig.out().empty());
    rig.at(100 + 6000);
    segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, S);
    EXPECT_EQ(segs[0].seq, iss);
}

TEST(TcpData, TargetDataReachesTheHostAfterTheForwardWaitOrAtOnceWithPush)
{
    TcpRig rig;
    rig.establish();
    FakeTcpSocket* s = rig.socket();
    SegIn data;
    data.seq = 1001;
    data.data = bytes(10);
    rig.world.clock = 100;
    rig.in(data);
    rig.at(107);
    EXPECT_TRUE(s->written.empty());
    rig.at(108);
    EXPECT_EQ(s->written, bytes(10));

    data.seq = 1011;
    data.flags = A | P;
    data.data = bytes(5, 50);
    rig.in(data);
    rig.at(108);
    EXPECT_EQ(s->written.size(), 15u);
}

// Data on the target's SYN (Fast Open without a cookie, or a small stack's
// habit) begins one past the SYN's sequence number: the SYN-ACK
// acknowledges all of it and the host reads it in order before what
// follows, a FIN on the same SYN after it.
TEST(TcpData, DataOnTheTargetsSynFollowsItsSequenceNumber)
{
    struct Case {
        const char* what;
        uint8_t flags;
        Bytes after; // the target's next segment, at 1005
        Bytes host;  // what the host reads
    } cases[] = {
        {"data", S, {'E', 'F', 'G', 'H'}, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        {"data and a FIN", S | F, {}, {'A', 'B', 'C', 'D'}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TcpRig rig;
        SegIn syn;
        syn.flags = k.flags;
        syn.seq = 1000;
        syn.options = mssScale(1460, 0);
        syn.data = {'A', 'B', 'C', 'D'};
        rig.in(syn);
        FakeTcpSocket* s = rig.socket();
        ASSERT_NE(s, nullptr);
        s->state = tcp_connected;
        s->receiver->on_connected();
        std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].flags, S | A);
        EXPECT_EQ(segs[0].ack, 1005u);
        const bool fin = (k.flags & F) != 0;
        SegIn next;
        next.flags = static_cast<uint8_t>(A | (k.after.empty() ? 0 : P));
        next.seq = fin ? 1006 : 1005;
        next.ack = segs[0].seq + 1;
        next.data = k.after;
        rig.in(next);
        rig.at(100);
        EXPECT_EQ(s->written, k.host);
        EXPECT_EQ(s->shutAtWritten, fin ? std::vector<int32_t>{4} : std::vector<int32_t>{});
        segs = rig.out();
        ASSERT_FALSE(segs.empty());
        EXPECT_EQ(segs.back().ack, 1001u + k.host.size() + (fin ? 1 : 0));
    }
}

// A SYN on a connection whose SYN came already is a challenge: answered
// with an acknowledgement of where we are, its data not taken, nothing of
// the connection changed (its options, the target's window), and the
// stream goes on in order after it.
TEST(TcpData, ASynOnAnOpenConnectionIsAnsweredAndTakesNothing)
{
    struct Case {
        const char* what;
        uint8_t flags;
        uint32_t seq; // the target's next number is 1003
        Bytes data;
    } cases[] = {
        {"its data at the next number", S, 1002, {'P', 'Q'}},
        {"at the next number", S, 1003, {'P', 'Q'}},
        {"with an acknowledgement", S | A, 1003, {'P', 'Q'}},
        {"with a FIN", S | F, 1002, {'P', 'Q'}},
        {"within the window, past the next number", S, 1100, {'P', 'Q'}},
        {"without data", S, 1003, {}},
        {"the first SYN again", S, 1000, {}},
    };
    // A row's failed assertion ends that row alone.
    auto row = [](const Case& k) {
        TcpRig rig;
        const uint32_t isn = rig.establish();
        FakeTcpSocket* s = rig.socket();
        Conn* c = rig.conn();
        SegIn data;
        data.seq = 1001;
        data.ack = isn + 1;
        data.data = {'x', 'y'};
        rig.in(data); // held for the forward wait
        ASSERT_TRUE(rig.out().empty());
        SegIn syn;
        syn.flags = k.flags;
        syn.seq = k.seq;
        syn.ack = isn + 1;
        syn.window = 7;
        syn.options = mssScale(100, 5);
        syn.data = k.data;
        rig.in(syn);
        ASSERT_EQ(rig.conn(), c);
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].flags, A);
        EXPECT_EQ(segs[0].seq, isn + 1);
        EXPECT_EQ(segs[0].ack, 1003u);
        EXPECT_TRUE(segs[0].data.empty());
        EXPECT_EQ(c->send_fill, 2u);
        EXPECT_EQ(c->peer_mss, 1460u);
        EXPECT_EQ(c->peer_window, 0xFFFFu);
        EXPECT_FALSE(c->fin_received);
        SegIn more;
        more.flags = A | P;
        more.seq = 1003;
        more.ack = isn + 1;
        more.data = {'z'};
        rig.in(more);
        rig.at(0);
        EXPECT_EQ(s->written, (Bytes{'x', 'y', 'z'}));
        EXPECT_TRUE(s->shutAtWritten.empty());
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        row(k);
    }
}

TEST(TcpData, DataThatUsesUpTheOfferedWindowIsWrittenWithoutWaiting)
{
    // The target can send nothing more before our acknowledgement, and that
    // waits for the write: holding the bytes for the forward wait would stall.
    TcpRig rig(0, {"tcp.send_buffer", "4000"});
    rig.establish();
    FakeTcpSocket* s = rig.socket();
    Conn* c = rig.conn();
    ASSERT_EQ(c->advertised_window, 4000u);
    SegIn data;
    data.seq = 1001;
    data.data = bytes(1460);
    rig.world.clock = 100;
    rig.in(data);
    data.seq += 1460;
    rig.in(data);
    rig.at(100);
    EXPECT_TRUE(s->written.empty()) << "window left: the forward wait holds";
    data.seq += 1460;
    data.data = bytes(1080, 20);
    rig.in(data);
    rig.at(100);
    EXPECT_EQ(s->written.size(), 4000u);
    // The window update goes at once.
    const std::vector<SegOut> segs = rig.out();
    ASSERT_FALSE(segs.empty());
    EXPECT_EQ(segs.back().ack, 5001u);
    EXPECT_EQ(segs.back().window, 4000u);
}

TEST(TcpData, AcknowledgementsAreDelayedUnlessDackIsOff)
{
    {
        TcpRig rig;
        rig.establish();
        SegIn data;
        data.seq = 1001;
        data.flags = A | P;
        data.data = bytes(10);
        rig.world.clock = 1000;
        rig.in(data);
        EXPECT_TRUE(rig.out().empty());
        rig.at(1017);
        EXPECT_TRUE(rig.out().empty());
        rig.at(1018);
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].ack, 1011u);
    }
    {
        // The next outgoing segment carries the acknowledgement.
        TcpRig rig;
        const uint32_t isn = rig.establish();
        SegIn data;
        data.seq = 1001;
        data.flags = A | P;
        data.data = bytes(10);
        rig.in(data);
        rig.hostSends(bytes(4));
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].ack, 1011u);
        EXPECT_EQ(segs[0].seq, isn + 1);
        EXPECT_EQ(segs[0].data, bytes(4));
        EXPECT_EQ(segs[0].flags, A | P);
        rig.at(100);
        EXPECT_TRUE(rig.out().empty());
    }
    {
        TcpRig rig(0, {"tcp.dack", "off"});
        rig.establish();
        SegIn data;
        data.seq = 1001;
        data.data = bytes(10);
        rig.in(data);
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].ack, 1011u);
    }
}

TEST(TcpData, HostDataGoesInSegmentsAndAcknowledgementsFreeIt)
{
    TcpRig rig;
    const uint32_t isn = rig.establish(1000, 1000);
    Conn* c = rig.conn();
    EXPECT_EQ(c->recv_limit, 3000u);
    rig.hostSends(bytes(2500));
    // Each read goes out at once, in segments of at most the peer's MSS.
    std::vector<SegOut> segs = rig.out();
    Bytes stream;
    for (const SegOut& s : segs) {
        EXPECT_LE(s.data.size(), 1000u);
        EXPECT_EQ(s.seq, isn + 1 + stream.size());
        stream.insert(stream.end(), s.data.begin(), s.data.end());
    }
    EXPECT_EQ(stream, bytes(2500));
    EXPECT_EQ(segs.back().flags, A | P);
    SegIn ack;
    ack.seq = 1001;
    ack.ack = isn + 1 + 1000;
    rig.in(ack);
    EXPECT_EQ(c->recv_fill, 1500u);
    EXPECT_EQ(c->send_next, 1500u);
    EXPECT_EQ(c->snd_una, isn + 1001);
    EXPECT_EQ(c->recv_buffer[0], static_cast<uint8_t>(1000));
}

// The target's MSS is the step the host's stream goes out in, and every
// segment must move it: an option too small to carry data (0 above all,
// which stood the send loop still) is raised to 64 bytes, the ordinary
// ones are kept, first sends and retransmissions alike.
TEST(TcpData, EverySegmentCarriesDataWhateverTheTargetsMss)
{
    struct Case {
        uint16_t mss;
        uint32_t step;
    } cases[] = {{0, 64}, {1, 64}, {40, 64}, {63, 64}, {64, 64}, {536, 536}, {1460, 1460}};
    const Bytes reply = bytes(3000);
    // A row's failed assertion ends that row alone.
    auto row = [&](const Case& k) {
        TcpRig rig;
        rig.world.sentLimit = 10000;
        const uint32_t isn = rig.establish(1000, k.mss);
        Bytes stream;
        size_t largest = 0;
        // A batch of segments, in order from `from` on, none empty and none
        // beyond the step.
        auto take = [&](const std::vector<SegOut>& segs, size_t from) {
            size_t at = from;
            for (const SegOut& s : segs) {
                EXPECT_EQ(s.seq, isn + 1 + at);
                EXPECT_FALSE(s.data.empty());
                EXPECT_LE(s.data.size(), k.step);
                largest = std::max(largest, s.data.size());
                if (at == stream.size())
                    stream.insert(stream.end(), s.data.begin(), s.data.end());
                at += s.data.size();
            }
            return !segs.empty();
        };
        ASSERT_NO_THROW(rig.hostSends(reply));
        ASSERT_TRUE(take(rig.out(), 0));
        // Nothing acknowledged: the retransmission goes in the same steps.
        ASSERT_NO_THROW(rig.at(3000));
        ASSERT_TRUE(take(rig.out(), 0));
        // Each acknowledgement of all sent brings the next.
        for (int round = 0; round < 100 && stream.size() < reply.size(); ++round) {
            SegIn ack;
            ack.seq = 1001;
            ack.ack = static_cast<uint32_t>(isn + 1 + stream.size());
            const size_t from = stream.size();
            ASSERT_NO_THROW(rig.in(ack));
            if (!take(rig.out(), from))
                break;
        }
        EXPECT_EQ(stream, reply);
        EXPECT_EQ(largest, k.step);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("MSS " + std::to_string(k.mss));
        row(k);
    }
}

// A segment of an MSS beyond what one IPv4 datagram holds would overrun
// the datagram: the step is cut to 65495 bytes, and each datagram sent,
// however fragmented, holds at most 65515 bytes after its header.
TEST(TcpData, AnMssBeyondOneDatagramIsCutToIt)
{
    TcpRig rig(0, {"tcp.recv_buffer", "256k"});
    const uint32_t isn = rig.establish(1000, 65535);
    // All of it waits behind a closed window, then goes at once.
    SegIn ack;
    ack.seq = 1001;
    ack.ack = isn + 1;
    ack.window = 0;
    rig.in(ack);
    rig.hostSends(bytes(70000));
    rig.out();
    ack.window = 0xFFFF;
    rig.in(ack);
    std::map<uint16_t, size_t> datagrams; // IP payload by identification
    for (const Out& o : rig.world.sent) {
        ASSERT_EQ(o.type(), 0x0800);
        datagrams[get16(o.f, 18)] += o.total() - 20u;
    }
    ASSERT_FALSE(datagrams.empty());
    size_t largest = 0;
    for (const auto& d : datagrams)
        largest = std::max(largest, d.second);
    EXPECT_EQ(largest, 20u + 65495u);
}

TEST(TcpWindow, OutOfWindowSegmentsStoreNothingAndAreAcknowledged)
{
    struct Case {
        const char* what;
        uint32_t seq;
        size_t n;
        uint32_t stored;
    } cases[] = {{"wholly old", 995, 6, 0}, {"beyond a gap", 1002, 4, 0}, {"partly old", 998, 6, 3}};
    for (const Case& k : cases) {
        TcpRig rig;
        rig.establish();
        SegIn data;
        data.seq = k.seq;
        data.data = bytes(k.n);
        rig.in(data);
        EXPECT_EQ(rig.conn()->send_fill, k.stored) << k.what;
        const std::vector<SegOut> segs = rig.out();
        if (k.stored == 0) {
            ASSERT_EQ(segs.size(), 1u) << k.what;
            EXPECT_EQ(segs[0].ack, 1001u) << k.what;
        } else {
            EXPECT_EQ(rig.conn()->send_buffer[0], 3) << k.what;
        }
    }
    // A full buffer.
    TcpRig rig(0, {"tcp.send_buffer", "300"});
    rig.establish();
    SegIn data;
    data.seq = 1001;
    data.data = bytes(400);
    rig.in(data);
    EXPECT_EQ(rig.conn()->send_fill, 300u);
    rig.out();
    data.seq = 1301;
    data.data = bytes(1);
    rig.in(data);
    EXPECT_EQ(rig.conn()->send_fill, 300u);
    EXPECT_EQ(rig.out().size(), 1u);
}

// A segment that touches no part of the receive window (a keepalive or a
// window probe one below it, data beyond it) is answered with an
// acknowledgement of the next number expected at our next sequence number,
// with the window we offer now, and is otherwise dropped: a target whose
// last window update was lost learns from its probe that the window opened.
// A FIN counts only right after all the data before it.
TEST(TcpWindow, SegmentsOutsideTheWindowAreAnsweredWithWhereWeAre)
{
    const uint32_t limit = 300;
    struct Case {
        const char* what;
        uint32_t buffered; // the target's bytes held first
        uint32_t written;  // of them, taken by the host since (its window update lost)
        uint32_t seqDelta; // from the next sequence number expected
        uint32_t length;
        uint8_t flags;
        uint16_t window; // offered in the answer
    } cases[] = {
        {"a keepalive", 0, 0, static_cast<uint32_t>(-1), 0, A, limit},
        {"a keepalive with a byte", 0, 0, static_cast<uint32_t>(-1), 1, A, limit},
        {"a window probe into the closed window", limit, 0, static_cast<uint32_t>(-1), 0, A, 0},
        {"a window probe after the lost window update", limit, limit, static_cast<uint32_t>(-1), 0, A, limit},
        {"a probe with a byte at the closed window's edge", limit, 0, 0, 1, A, 0},
        {"bytes held sent again", 10, 0, static_cast<uint32_t>(-10), 10, A | P, limit - 10},
        {"data and a FIN beyond the window", 0, 0, limit, 10, A | P | F, limit},
        {"a FIN beyond a gap", 0, 0, 5, 0, A | F, limit},
        {"data half the sequence space away", 0, 0, 0x80000000u, 10, A | P, limit},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TcpRig rig(0, {"tcp.send_buffer", std::to_string(limit)});
        const uint32_t isn = rig.establish();
        rig.socket()->sendCapacity = static_cast<int32_t>(k.written);
        if (k.buffered != 0) {
            SegIn data;
            data.seq = 1001;
            data.ack = isn + 1;
            data.data = bytes(k.buffered);
            rig.in(data);
            rig.at(1); // written when it used up the window
        }
        rig.out(); // its acknowledgement and window update, lost
        Conn* c = rig.conn();
        ASSERT_EQ(c->send_fill, k.buffered - k.written);
        const uint32_t next = 1001 + k.buffered;
        SegIn s;
        s.flags = k.flags;
        s.seq = next + k.seqDelta;
        s.ack = isn + 1;
        s.window = 0xFFFF;
        s.data = bytes(k.length, 0xA0);
        rig.in(s);
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].flags, A);
        EXPECT_EQ(segs[0].seq, isn + 1);
        EXPECT_EQ(segs[0].ack, next);
        EXPECT_EQ(segs[0].window, k.window);
        EXPECT_TRUE(segs[0].data.empty());
        // Nothing stored, and the host's stream goes on.
        EXPECT_EQ(c->send_fill, k.buffered - k.written);
        EXPECT_EQ(rig.socket()->written.size(), k.written);
        EXPECT_TRUE(rig.socket()->shutAtWritten.empty());
        EXPECT_FALSE(c->fin_received);
        // The connection still takes the next bytes in order.
        SegIn more;
        more.flags = A | P;
        more.seq = next;
        more.ack = isn + 1;
        more.data = {'m'};
        rig.in(more);
        EXPECT_EQ(c->send_fill, k.buffered - k.written + (k.buffered == k.written + limit ? 0u : 1u));
    }
}

TEST(TcpWindow, BuffersGrowByFourFrom256)
{
    TcpRig rig;
    rig.establish();
    Conn* c = rig.conn();
    EXPECT_EQ(c->send_buffer.size(), 256u);
    EXPECT_EQ(c->recv_buffer.size(), 256u);
    SegIn data;
    data.seq = 1001;
    data.data = bytes(300);
    rig.in(data);
    EXPECT_EQ(c->send_buffer.size(), 1024u);
    data.seq = 1301;
    data.data = bytes(1400);
    rig.in(data);
    EXPECT_EQ(c->send_buffer.size(), 4096u);
    rig.hostSends(bytes(256));
    EXPECT_EQ(c->recv_buffer.size(), 256u);
    rig.hostSends(bytes(10));
    EXPECT_EQ(c->recv_buffer.size(), 1024u);
}

TEST(TcpWindow, AFullReceiveLimitStopsReadingUntilTheTargetAcknowledges)
{
    TcpRig rig(0, {"tcp.recv_buffer", "1000"});
    const uint32_t isn = rig.establish();
    Conn* c = rig.conn();
    rig.hostSends(bytes(1000));
    EXPECT_EQ(c->recv_fill, 1000u);
    EXPECT_FALSE(c->wants_read());
    SegIn ack;
    ack.seq = 1001;
    ack.ack = isn + 1 + 500;
    rig.in(ack);
    EXPECT_TRUE(c->wants_read());
}

TEST(TcpTimers, RetransmissionsBackOffAndTheSeventhTimeOutDeletes)
{
    TcpRig rig;
    const uint32_t isn = rig.establish();
    rig.hostSends(bytes(100));
    ASSERT_EQ(rig.out().size(), 1u);
    uint64_t t = 0;
    for (uint64_t interval : {3000u, 6000u, 12000u, 24000u, 48000u, 96000u}) {
        rig.at(t + interval - 1);
        EXPECT_TRUE(rig.out().empty()) << interval;
        t += interval;
        rig.at(t);
        const std::vector<SegOut> segs = rig.out();
        ASSERT_EQ(segs.size(), 1u) << interval;
        EXPECT_EQ(segs[0].seq, isn + 1);
        EXPECT_EQ(segs[0].data.size(), 100u);
    }
    rig.at(t + 192000 - 1);
    EXPECT_NE(rig.conn(), nullptr);
    rig.at(t + 192000);
    EXPECT_EQ(rig.conn(), nullptr);
    EXPECT_TRUE(rig.out().empty());
}

TEST(TcpTimers, ZeroWindowProbesEvery100Ms)
{
    TcpRig rig;
    const uint32_t isn = rig.establish();
    rig.world.clock = 1000;
    SegIn zero;
    zero.seq = 1001;
    zero.ack = isn + 1;
    zero.window = 0;
    rig.in(zero);
    rig.at(1099);
    EXPECT_TRUE(rig.out().empty());
    rig.at(1100);
    std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_TRUE(segs[0].data.empty()); // nothing waits: a pure acknowledgement
    rig.hostSends(bytes(10, 7));
    EXPECT_TRUE(rig.out().empty());
    rig.at(1200);
    segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].seq, isn);
    EXPECT_EQ(segs[0].data, Bytes{7});
}

TEST(TcpClose, TheTargetsFinWaitsForBufferedDataThenIsAcknowledged)
{
    TcpRig rig;
    rig.establish();
    FakeTcpSocket* s = rig.socket();
    SegIn data;
    data.seq = 1001;
    data.flags = A | F;
    data.data = bytes(20);
    rig.in(data);
    EXPECT_TRUE(s->shutAtWritten.empty());
    EXPECT_TRUE(rig.out().empty());
    rig.at(8);
    ASSERT_EQ(s->shutAtWritten.size(), 1u);
    EXPECT_EQ(s->shutAtWritten[0], 20);
    const std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].ack, 1022u);
}

// Nothing after the target's FIN is taken, whether the FIN went to the host
// already or waits behind bytes the host has not taken: data at the number
// after it, or a segment overlapping it, is only answered. The host reads
// the bytes before the FIN, then its end, and nothing is reset.
TEST(TcpClose, NothingAfterTheTargetsFinIsTaken)
{
    struct Case {
        const char* what;
        size_t before;   // the target's bytes with its FIN, from 1001
        bool held;       // the host takes none of them until the end
        uint32_t seq;    // the segment after the FIN
        size_t length;
    } cases[] = {
        {"after the FIN forwarded", 0, false, 1002, 2},
        {"at the FIN's number, the FIN held", 10, true, 1011, 2},
        {"overlapping the FIN forwarded", 10, false, 1006, 10},
        {"overlapping the FIN held", 10, true, 1006, 10},
        {"the FIN's segment again with more", 10, false, 1001, 15},
    };
    // A row's failed assertion ends that row alone.
    auto row = [](const Case& k) {
        TcpRig rig;
        const uint32_t isn = rig.establish();
        FakeTcpSocket* s = rig.socket();
        if (k.held)
            s->sendCapacity = 0;
        SegIn fin;
        fin.flags = A | P | F;
        fin.seq = 1001;
        fin.ack = isn + 1;
        fin.data = bytes(k.before);
        rig.in(fin);
        rig.at(0);
        EXPECT_EQ(s->shutAtWritten.size(), k.held ? 0u : 1u);
        rig.out();
        SegIn after;
        after.flags = A | P;
        after.seq = k.seq;
        after.ack = isn + 1;
        after.data = bytes(k.length, 0xA0);
        rig.in(after);
        s->sendCapacity = 1 << 30;
        rig.at(0);
        ASSERT_EQ(rig.conn(), static_cast<Conn*>(s->receiver));
        EXPECT_EQ(s->written, bytes(k.before));
        EXPECT_EQ(s->shutAtWritten, std::vector<int32_t>{static_cast<int32_t>(k.before)});
        EXPECT_EQ(rig.conn()->send_fill, 0u);
        const std::vector<SegOut> segs = rig.out();
        ASSERT_FALSE(segs.empty());
        for (const SegOut& seg : segs)
            EXPECT_EQ(seg.flags & R, 0);
        EXPECT_EQ(segs.back().ack, 1001u + k.before + 1);
        EXPECT_EQ(rig.world.tcpClosedWithReset, 0);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        row(k);
    }
}

TEST(TcpClose, HostEndOfStreamSendsFinAfterTheLastByteAndBothFinsArmTheCloseTimer)
{
    TcpRig rig;
    const uint32_t isn = rig.establish();
    Conn* c = rig.conn();
    rig.hostSends(bytes(5), 0);
    std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, A | P | F);
    EXPECT_EQ(segs[0].data.size(), 5u);
    SegIn fin;
    fin.seq = 1001;
    fin.flags = A | F;
    fin.ack = isn + 1 + 6;
    rig.world.clock = 500;
    rig.in(fin);
    EXPECT_TRUE(c->fin_acked);
    EXPECT_TRUE(c->fin_forwarded);
    EXPECT_TRUE(c->close_armed);
    EXPECT_EQ(c->close_deadline, 120500u);
    segs = rig.out();
    ASSERT_FALSE(segs.empty());
    EXPECT_EQ(segs.back().ack, 1002u);
    rig.at(120499);
    EXPECT_NE(rig.conn(), nullptr);
    rig.at(120500);
    EXPECT_EQ(rig.conn(), nullptr);
    // A connection closed both ways ends its host socket cleanly.
    EXPECT_EQ(rig.world.tcpClosedWithReset, 0);
}

// The target lost our last data segment, which carried the FIN: it
// acknowledges what came before, and answers every further segment beyond
// the gap at once with the same acknowledgement, as Linux does. Answering
// each of those with the FIN again never ends and keeps the retransmission
// back; the timer sends the lost bytes and the FIN again instead.
TEST(TcpClose, DataLostBeforeOurFinComesAgainFromTheTimerNotFromEachDuplicateAck)
{
    TcpRig rig;
    const uint32_t isn = rig.establish();
    const Bytes reply = bytes(300);
    rig.hostSends(reply, 0); // 256 bytes fill the first buffer, then 44 and the end
    std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].data.size(), 256u);
    EXPECT_EQ(segs[1].data.size(), 44u);
    EXPECT_EQ(segs[1].flags, A | P | F);

    SegIn partial;
    partial.seq = 1001;
    partial.ack = isn + 1 + 256;
    rig.world.clock = 10;
    rig.in(partial);
    size_t answers = 0;
    for (int i = 0; i < 20; ++i) {
        segs = rig.out();
        if (segs.empty())
            break;
        answers += segs.size();
        rig.world.clock += 1;
        rig.in(partial);
    }
    EXPECT_EQ(answers, 0u) << "duplicate acknowledgements were answered with the FIN again";

    rig.at(10 + 3000 - 1);
    EXPECT_TRUE(rig.out().empty());
    rig.at(10 + 3000);
    segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].seq, isn + 1 + 256);
    EXPECT_EQ(segs[0].data, Bytes(reply.begin() + 256, reply.end()));
    EXPECT_EQ(segs[0].flags, A | P | F);
    SegIn all = partial;
    all.ack = isn + 1 + 301;
    rig.in(all);
    EXPECT_TRUE(rig.conn()->fin_acked);
}

// A host socket that fails (the host peer reset the connection, or closed
// it with data unread) resets the target at once, whether it is found
// reading or writing: a target that has sent everything, FIN too, would
// otherwise wait for ever. The reset carries the sequence number the target
// expects next (after all we sent, acknowledged or not), or it would be
// dropped as out of the window.
TEST(TcpClose, HostErrorsResetTheTargetAtOnceAtItsNextSequence)
{
    struct Case {
        const char* name;
        bool whileWriting; // the error comes from a send, else from a receive
        size_t hostBytesSent;  // our data the target had, before the error
        size_t hostBytesAcked; // of it, acknowledged by the target
        bool targetFin;        // the target's FIN came (and went to the host)
    } cases[] = {
        {"receive, nothing sent", false, 0, 0, false},
        {"receive, after the target's FIN", false, 0, 0, true},
        {"receive, data unacknowledged", false, 700, 0, false},
        {"receive, data partly acknowledged", false, 700, 300, false},
        {"send, nothing sent", true, 0, 0, false},
        {"send, data partly acknowledged", true, 700, 300, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TcpRig rig;
        const uint32_t isn = rig.establish();
        if (k.hostBytesSent > 0) {
            rig.hostSends(bytes(k.hostBytesSent));
            rig.out();
        }
        uint32_t targetNext = 1001;
        if (k.hostBytesAcked > 0 || k.targetFin) {
            SegIn ack;
            ack.seq = targetNext;
            ack.ack = static_cast<uint32_t>(isn + 1 + k.hostBytesAcked);
            ack.flags = static_cast<uint8_t>(A | (k.targetFin ? F : 0));
            rig.in(ack);
            rig.out();
            if (k.targetFin) {
                EXPECT_EQ(rig.socket()->shutAtWritten.size(), 1u);
                targetNext += 1;
            }
        }
        if (k.whileWriting) {
            rig.socket()->sendError = true;
            SegIn data;
            data.seq = targetNext;
            data.ack = static_cast<uint32_t>(isn + 1 + k.hostBytesAcked);
            data.flags = A | P;
            data.data = bytes(3);
            rig.in(data);
            rig.at(0);
        } else {
            rig.hostSends({}, -1);
        }
        EXPECT_EQ(rig.conn(), nullptr);
        const std::vector<SegOut> segs = rig.out();
        EXPECT_EQ(segs.size(), 1u);
        if (segs.size() != 1)
            continue;
        EXPECT_EQ(segs[0].flags, R | A);
        EXPECT_EQ(segs[0].seq, isn + 1 + k.hostBytesSent);
        EXPECT_EQ(segs[0].ack, targetNext);
    }
}

// However a connection goes, its host socket is closed cleanly only when
// both sides had closed and every byte had crossed (the close timer's
// case). Any other end cuts the stream, and the host peer is told so by a
// reset rather than a FIN that would make a cut stream look whole: a
// reset from the target, the seventh retransmission time-out, `abort_flow`
// and the end of the network alike. None of these sends the target
// anything: it reset, it does not answer, or it said it cannot be reached.
TEST(TcpClose, OnlyAConnectionClosedBothWaysEndsItsHostSocketCleanly)
{
    enum class Stage {
        open,            // established, our data unacknowledged
        hostClosed,      // the host's end of stream and our FIN acknowledged; the target's side open
        targetClosed,    // the target's FIN forwarded; the host's side open
        targetFinQueued, // the target's FIN behind data the host socket has not taken
        finsCrossed,     // both FINs, ours (with data) not yet acknowledged
        closedBothWays,  // both FINs, each acknowledged, every byte across
        forwardSynSent,  // a forward accepted, the target never answered our SYN
    };
    enum class End { targetReset, seventhTimeOut, abortFlow, networkDestroyed, closeTimer };
    struct Case {
        const char* name;
        Stage stage;
        End end;
        bool reset; // the host socket closed abortively
    } cases[] = {
        {"open, the target resets", Stage::open, End::targetReset, true},
        {"closed both ways, the target resets", Stage::closedBothWays, End::targetReset, false},
        {"open, the seventh time-out", Stage::open, End::seventhTimeOut, true},
        {"FINs crossed, the seventh time-out", Stage::finsCrossed, End::seventhTimeOut, true},
        {"forward's SYN, the seventh time-out", Stage::forwardSynSent, End::seventhTimeOut, true},
        {"open, abort_flow", Stage::open, End::abortFlow, true},
        {"closed both ways, abort_flow", Stage::closedBothWays, End::abortFlow, false},
        {"open, the network goes", Stage::open, End::networkDestroyed, true},
        {"host closed, the network goes", Stage::hostClosed, End::networkDestroyed, true},
        {"target closed, the network goes", Stage::targetClosed, End::networkDestroyed, true},
        {"target's FIN queued, the network goes", Stage::targetFinQueued, End::networkDestroyed, true},
        {"FINs crossed, the network goes", Stage::finsCrossed, End::networkDestroyed, true},
        {"forward's SYN, the network goes", Stage::forwardSynSent, End::networkDestroyed, true},
        {"closed both ways, the network goes", Stage::closedBothWays, End::networkDestroyed, false},
        {"closed both ways, the close timer", Stage::closedBothWays, End::closeTimer, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<TcpRig> rig(new TcpRig);
        const std::shared_ptr<FakeWorld::TcpCloses> closes = rig->world.tcpCloses;
        Tcp::connection_key key{target, remote, 4000, 80};
        if (k.stage == Stage::forwardSynSent) {
            FakeTcpSocket* socket = new FakeTcpSocket(&rig->world, nullptr, 0, 0, 0);
            rig->world.tcpSockets.push_back(socket);
            socket->state = tcp_connected;
            socket->receiver = rig->tcp().connect_forwarded(target, 22, remote, 80, socket);
            key = {target, remote, 22, 80};
        } else {
            const uint32_t isn = rig->establish();
            const bool hostEnds = k.stage == Stage::hostClosed || k.stage == Stage::finsCrossed ||
                                  k.stage == Stage::closedBothWays;
            rig->hostSends(bytes(5), hostEnds ? 0 : 1);
            SegIn in;
            in.seq = 1001;
            in.ack = isn + 1;
            if (k.stage == Stage::hostClosed || k.stage == Stage::closedBothWays)
                in.ack = isn + 1 + 6; // the data and our FIN
            if (k.stage != Stage::open && k.stage != Stage::hostClosed)
                in.flags = A | F;
            if (k.stage == Stage::targetFinQueued) {
                rig->socket()->sendCapacity = 0;
                in.data = bytes(20);
            }
            rig->in(in);
        }
        rig->out();
        Conn* c = rig->tcp().find(key);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->close_armed, k.stage == Stage::closedBothWays);
        ASSERT_EQ(closes->closed, 0);
        std::vector<SegOut> segs;
        switch (k.end) {
        case End::targetReset: {
            SegIn rst;
            rst.flags = R;
            rst.seq = c->rcv_base;
            rig->in(rst);
            break;
        }
        case End::seventhTimeOut:
            for (uint64_t t = 1000; rig->tcp().find(key) != nullptr && t <= 400000; t += 1000) {
                rig->at(t);
                for (const SegOut& s : rig->out())
                    segs.push_back(s);
            }
            break;
        case End::abortFlow:
            rig->tcp().abort_flow(key);
            break;
        case End::networkDestroyed:
            rig.reset();
            break;
        case End::closeTimer:
            rig->at(rig->world.clock + 120000);
            break;
        }
        if (rig != nullptr) {
            EXPECT_EQ(rig->tcp().find(key), nullptr);
            for (const SegOut& s : rig->out())
                segs.push_back(s);
            for (const SegOut& s : segs)
                EXPECT_EQ(s.flags & R, 0) << "a reset to the target";
        }
        EXPECT_EQ(closes->closed, 1);
        EXPECT_EQ(closes->withReset, k.reset ? 1 : 0);
    }
}

TEST(TcpClose, UrgentDataBothWays)
{
    TcpRig rig;
    const uint32_t isn = rig.establish();
    rig.hostSends(bytes(4), 1, true);
    std::vector<SegOut> segs = rig.out();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_TRUE(segs[0].flags & U);
    EXPECT_EQ(segs[0].urgent, 4);
    (void)isn;
    SegIn data;
    data.seq = 1001;
    data.flags = A | P | U;
    data.urgent = 3;
    data.data = bytes(6);
    rig.in(data);
    rig.at(0);
    ASSERT_EQ(rig.socket()->urgentWrites, std::vector<int32_t>{3});
    EXPECT_EQ(rig.socket()->written.size(), 6u);
}

// Windows are scaled only when both SYNs carry the window-scale option
// (RFC 7323 2.2): to a target's SYN without it the SYN-ACK offers none and
// both windows go unscaled, ours capped at 0xFFFF; a forward's SYN offers
// the option and scaling follows the target's SYN-ACK. The window of a SYN
// itself is never scaled.
TEST(TcpOptions, WindowsAreScaledOnlyWhenBothSynsCarryTheOption)
{
    const Bytes mssOnly = {2, 4, 0x05, 0xB4};
    struct Case {
        const char* what;
        bool forward;       // we send the SYN, else the target does
        Bytes targetOptions; // on the target's SYN or SYN-ACK
        Bytes ourOptions;    // on ours
        uint16_t synWindow;  // our SYN's or SYN-ACK's window field
        uint16_t ackWindow;  // our window field once the handshake is over
        size_t firstReach;   // host bytes sent on the target's handshake window
        size_t laterReach;   // and once an acknowledgement gave it again
    } cases[] = {
        {"a SYN without the option", false, mssOnly, mssOnly, 0xFFFF, 0xFFFF, 2000, 2000},
        {"a SYN with shift 0", false, mssScale(1460, 0), mssScale(1460, 3), 0x8000, 32766, 2000, 2000},
        {"a SYN with shift 2", false, mssScale(1460, 2), mssScale(1460, 3), 0x8000, 32766, 8000, 8000},
        {"a forward, its SYN-ACK without the option", true, mssOnly, mssScale(1460, 3), 0x8000, 0xFFFF, 2000, 2000},
        {"a forward, its SYN-ACK with shift 2", true, mssScale(1460, 2), mssScale(1460, 3), 0x8000, 32766, 2000,
         8000},
    };
    // A row's failed assertion ends that row alone.
    auto row = [](const Case& k) {
        // 256 KiB to offer, a shift of 3; room to send 10000 bytes at once.
        TcpRig rig(1, {"tcp.dack", "off", "tcp.recv_limit", "64k"});
        SegIn from; // the target's segments of this connection
        uint32_t isn = 0;
        std::vector<SegOut> segs;
        if (k.forward) {
            from.sport = 22;
            from.dport = 40000;
            from.dst = ip("172.20.51.253");
            FakeTcpSocket* socket = new FakeTcpSocket(&rig.world, nullptr, 0, 0, 0);
            rig.world.tcpSockets.push_back(socket);
            socket->state = tcp_connected;
            socket->receiver = rig.tcp().connect_forwarded(target, 22, from.dst, 40000, socket);
            segs = rig.out();
            ASSERT_EQ(segs.size(), 1u);
            isn = segs[0].seq;
            SegIn synAck = from;
            synAck.flags = S | A;
            synAck.seq = 1000;
            synAck.ack = isn + 1;
            synAck.window = 2000;
            synAck.options = k.targetOptions;
            rig.in(synAck);
            rig.out();
        } else {
            SegIn syn = from;
            syn.flags = S;
            syn.seq = 1000;
            syn.options = k.targetOptions;
            rig.in(syn);
            rig.socket()->state = tcp_connected;
            rig.socket()->receiver->on_connected();
            segs = rig.out();
            ASSERT_EQ(segs.size(), 1u);
            isn = segs[0].seq;
            SegIn ack = from;
            ack.seq = 1001;
            ack.ack = isn + 1;
            ack.window = 2000;
            rig.in(ack);
        }
        EXPECT_EQ(segs[0].options, k.ourOptions);
        EXPECT_EQ(segs[0].window, k.synWindow);
        ASSERT_TRUE(static_cast<Conn*>(rig.socket()->receiver)->established);

        // How far the host's bytes go on the target's window, and the
        // window we offer beside them.
        size_t reach = 0;
        uint16_t window = 0;
        auto sent = [&] {
            for (const SegOut& seg : rig.out()) {
                reach = std::max<size_t>(reach, seg.seq + seg.data.size() - (isn + 1));
                window = seg.window;
            }
            return reach;
        };
        rig.hostSends(bytes(10000));
        EXPECT_EQ(sent(), k.firstReach);
        // The target's bytes, with its window again: answered at once
        // (no delayed acknowledgement here).
        SegIn data = from;
        data.flags = A | P;
        data.seq = 1001;
        data.ack = isn + 1;
        data.window = 2000;
        data.data = bytes(10);
        rig.in(data);
        EXPECT_EQ(sent(), k.laterReach);
        EXPECT_EQ(window, k.ackWindow);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        row(k);
    }
}

TEST(TcpOptions, SizesDackAndWaits)
{
    struct Case {
        std::vector<std::string> options;
        uint32_t recvLimit, sendLimit, scale, recvLimitField;
        bool dack;
        uint64_t delay, wait;
    } cases[] = {
        {{}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.recv_buffer", "100"}, 256, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.recv_buffer", "4g"}, 0x8000, 0x8000, 0, 0, true, 18, 8}, // beyond 32 bits
        {{"tcp.recv_buffer", "2g"}, 0x20000000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.recv_buffer", "1g"}, 0x20000000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.send_buffer", "1g"}, 0x8000, 0x20000000, 14, 0, true, 18, 8},
        {{"tcp.send_buffer", "5g"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.send_buffer", "64k"}, 0x8000, 0x10000, 1, 0, true, 18, 8},
        {{"tcp.send_buffer", "-5"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.dack", "false"}, 0x8000, 0x8000, 0, 0, false, 18, 8},
        {{"tcp.dack", "0"}, 0x8000, 0x8000, 0, 0, false, 18, 8},
        {{"tcp.dack", "25"}, 0x8000, 0x8000, 0, 0, true, 25, 8},
        {{"tcp.dack", "x"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.dack", "off", "tcp.dack", "t"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.dack", "25", "tcp.dack", "on"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.forward_wait", "30"}, 0x8000, 0x8000, 0, 0, true, 18, 30},
        {{"tcp.forward_wait", "0"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
        {{"tcp.recv_limit", "3g"}, 0x8000, 0x8000, 0, 0xC0000000u, true, 18, 8},
        {{"tcp.recv_buffer", "300", "tcp.recv_buffer", "500"}, 500, 0x8000, 0, 0, true, 18, 8},
        {{"TCP.DACK", "off"}, 0x8000, 0x8000, 0, 0, true, 18, 8},
    };
    for (const Case& k : cases) {
        TcpRig rig(0, k.options);
        SegIn syn;
        syn.flags = S;
        rig.in(syn);
        Conn* c = rig.conn();
        ASSERT_NE(c, nullptr);
        const std::string what = k.options.empty() ? "none" : k.options[0] + "=" + k.options[1];
        EXPECT_EQ(c->recv_buffer_limit, k.recvLimit) << what;
        EXPECT_EQ(c->send_buffer_limit, k.sendLimit) << what;
        EXPECT_EQ(c->window_scale, k.scale) << what;
        if (k.recvLimitField != 0) {
            EXPECT_EQ(c->recv_limit, k.recvLimitField) << what;
        }
        EXPECT_EQ(c->dack_enabled, k.dack) << what;
        EXPECT_EQ(c->dack_delay, k.delay) << what;
        EXPECT_EQ(c->forward_wait, k.wait) << what;
    }
    TcpRig large(4);
    SegIn syn;
    syn.flags = S;
    large.in(syn);
    EXPECT_EQ(large.conn()->recv_buffer_limit, 0x40000u);
    EXPECT_EQ(large.conn()->segment_size, 65464u);
    EXPECT_EQ(large.conn()->recv_limit, 0x40000u);
}

TEST(TcpDropped, MalformedAndBroadcastSegments)
{
    struct Case {
        const char* what;
        SegIn s;
        bool frameDropped; // the decoding failure ends the frame
    };
    std::vector<Case> cases;
    SegIn bad;
    bad.flags = S;
    bad.checksumDelta = 1;
    cases.push_back({"bad checksum", bad, false});
    SegIn low;
    low.flags = S;
    low.dataOffset = 4;
    cases.push_back({"offset below 5", low, false});
    SegIn broadcast;
    broadcast.flags = S;
    broadcast.dst = ip("172.20.51.255");
    cases.push_back({"subnet broadcast", broadcast, false});
    broadcast.dst = ip("255.255.255.255");
    cases.push_back({"broadcast", broadcast, false});
    SegIn truncated;
    truncated.flags = S;
    truncated.options = {2, 4, 5};
    truncated.dataOffset = 6;
    truncated.data = {};
    cases.push_back({"truncated options", truncated, true});
    for (const Case& k : cases) {
        TcpRig rig;
        rig.in(k.s);
        EXPECT_EQ(rig.world.opened, 0) << k.what;
        EXPECT_TRUE(rig.out().empty()) << k.what;
    }
    // A data offset past the end reads only the bytes there.
    TcpRig rig;
    SegIn past;
    past.flags = S;
    past.options = mssScale(1000, 0);
    past.dataOffset = 15;
    rig.in(past);
    ASSERT_NE(rig.conn(), nullptr);
    EXPECT_EQ(rig.conn()->peer_mss, 1000u);
}

TEST(TcpAbort, AbortFlowDeletesTheConnection)
{
    TcpRig rig;
    rig.establish();
    rig.tcp().abort_flow({target, remote, 4000, 80});
    EXPECT_EQ(rig.tcp().connections(), 0u);
    EXPECT_EQ(rig.world.tcpClosed, 1);
    // The flow was cut: its host peer sees a reset.
    EXPECT_EQ(rig.world.tcpClosedWithReset, 1);
    rig.tcp().abort_flow({target, remote, 4000, 80});
    EXPECT_TRUE(rig.out().empty());
}

} // namespace
