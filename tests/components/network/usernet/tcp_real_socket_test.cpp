// The TCP proxy over real host sockets on 127.0.0.1: the handshake on a
// real connect, data and urgent bytes both ways, and closing.

#include "tests/components/network/usernet/socket_rig.h"
#include "tests/components/network/usernet/tcp_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using namespace tcptest;
using sockettest::LocalListener;
using sockettest::roundsUntil;

std::vector<SegOut> segmentsUntil(UserNetWorld& real, TcpRig& rig, size_t count)
{
    std::vector<SegOut> got;
    roundsUntil(real, [&] {
        for (const SegOut& s : rig.out())
            got.push_back(s);
        return got.size() >= count;
    });
    return got;
}

// The target's SYN (sequence 100, MSS 1460, no scaling) to `port` on
// 127.0.0.1.
SegIn synToLoopback(uint16_t port)
{
    SegIn syn;
    syn.flags = S;
    syn.seq = 100;
    syn.dst = ip("127.0.0.1");
    syn.dport = port;
    syn.options = mssScale(1460, 0);
    return syn;
}

TEST(TcpRealSockets, DataAndUrgentBytesBothWaysThenCloseFromTheHost)
{
    UserNetWorld real(nullptr);
    TcpRig rig;
    rig.world.real = &real;
    LocalListener server;
    ASSERT_TRUE(server.bound);
    const uint32_t loop = ip("127.0.0.1");

    rig.in(synToLoopback(server.port));
    std::vector<SegOut> segs = segmentsUntil(real, rig, 1);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, S | A);
    const uint32_t isn = segs[0].seq;
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    SegIn data;
    data.dst = loop;
    data.dport = server.port;
    data.seq = 101;
    data.ack = isn + 1;
    data.flags = A | P;
    data.data = {'a', 'b', 'c'};
    rig.in(data);
    data.seq = 104;
    data.flags = A | P | U;
    data.urgent = 2;
    data.data = {'d', '!'};
    rig.in(data);
    Conn* c = rig.conn(loop, server.port, 4000);
    ASSERT_NE(c, nullptr);
    roundsUntil(real, [&] { return c->send_fill == 0; });
    char text[8] = {};
    ASSERT_TRUE(roundsUntil(real, [&] {
        pollfd p{peer, POLLIN | POLLPRI, 0};
        return ::poll(&p, 1, 10) > 0;
    }));
    // The urgent byte is the last one written with it.
    EXPECT_EQ(::recv(peer, text, sizeof text, 0), 4);
    EXPECT_EQ(std::string(text, 4), "abcd");
    char oob = 0;
    EXPECT_EQ(::recv(peer, &oob, 1, MSG_OOB), 1);
    EXPECT_EQ(oob, '!');

    ASSERT_EQ(::send(peer, "xyz", 3, 0), 3);
    ASSERT_EQ(::send(peer, "U", 1, MSG_OOB), 1);
    Bytes stream;
    bool urgentSeen = false;
    roundsUntil(real, [&] {
        for (const SegOut& s : rig.out()) {
            stream.insert(stream.end(), s.data.begin(), s.data.end());
            urgentSeen = urgentSeen || (s.flags & U) != 0;
        }
        return stream.size() >= 4 && urgentSeen;
    });
    EXPECT_EQ(stream, (Bytes{'x', 'y', 'z', 'U'}));
    EXPECT_TRUE(urgentSeen);

    SegIn ack = data;
    ack.flags = A;
    ack.urgent = 0;
    ack.data = {};
    ack.seq = 106;
    ack.ack = isn + 1 + 4;
    rig.in(ack);
    // End of stream from the host (a shut sending side, so nothing unread
    // turns the close into a reset).
    ::shutdown(peer, SHUT_WR);
    bool fin = false;
    roundsUntil(real, [&] {
        for (const SegOut& s : rig.out())
            fin = fin || (s.flags & F) != 0;
        return fin;
    });
    EXPECT_TRUE(fin);
    ASSERT_EQ(rig.conn(loop, server.port, 4000), c);
    EXPECT_TRUE(c->host_eof);
    // The target's FIN shuts the host socket: the peer reads its end.
    SegIn finIn = ack;
    finIn.flags = A | F;
    finIn.ack = isn + 1 + 5;
    rig.in(finIn);
    EXPECT_TRUE(c->fin_acked);
    EXPECT_TRUE(c->close_armed);
    char end = 0;
    ASSERT_TRUE(roundsUntil(real, [&] {
        pollfd p{peer, POLLIN, 0};
        return ::poll(&p, 1, 10) > 0;
    }));
    EXPECT_EQ(::recv(peer, &end, 1, 0), 0);
    ::close(peer);
}

TEST(TcpRealSockets, ARefusedConnectResetsTheTarget)
{
    UserNetWorld real(nullptr);
    TcpRig rig;
    rig.world.real = &real;
    SegIn syn;
    syn.flags = S;
    syn.seq = 9;
    syn.dst = ip("127.0.0.1");
    syn.dport = sockettest::closedPort();
    rig.in(syn);
    const std::vector<SegOut> segs = segmentsUntil(real, rig, 1);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].flags, R | A);
    EXPECT_EQ(segs[0].ack, 10u);
    EXPECT_EQ(rig.tcp().connections(), 0u);
}

// An established connection to a listener on 127.0.0.1 with the target's
// bytes `sent` written to the host socket; answers our initial sequence
// and the accepted peer (-1 when the handshake failed).
int establishedWithBytesAtThePeer(UserNetWorld& real, TcpRig& rig, LocalListener& server, const Bytes& sent,
                                  uint32_t& isn)
{
    const uint32_t loop = ip("127.0.0.1");
    rig.in(synToLoopback(server.port));
    const std::vector<SegOut> synAck = segmentsUntil(real, rig, 1);
    if (synAck.size() != 1 || synAck[0].flags != (S | A))
        return -1;
    isn = synAck[0].seq;
    const int peer = server.accept();
    SegIn data;
    data.dst = loop;
    data.dport = server.port;
    data.seq = 101;
    data.ack = isn + 1;
    data.flags = A | P;
    data.data = sent;
    rig.in(data);
    Conn* c = rig.conn(loop, server.port, 4000);
    if (peer < 0 || c == nullptr || !roundsUntil(real, [&] { return c->send_fill == 0; }))
        return -1;
    return peer;
}

// A reset crosses the proxy as a reset either way: the target's reset
// closes the host socket abortively, so the host peer reads ECONNRESET
// rather than the end of a stream that was cut; a host peer that closes
// with data unread (which makes its kernel reset) resets the target at
// once, at the sequence number it expects.
TEST(TcpRealSockets, AResetCrossesAsAResetEitherWay)
{
    const Bytes sent = {'a', 'b', 'c'};
    {
        UserNetWorld real(nullptr);
        TcpRig rig;
        rig.world.real = &real;
        LocalListener server;
        ASSERT_TRUE(server.bound);
        uint32_t isn = 0;
        const int peer = establishedWithBytesAtThePeer(real, rig, server, sent, isn);
        ASSERT_GE(peer, 0);
        SegIn rst;
        rst.flags = R;
        rst.seq = 104;
        rst.dst = ip("127.0.0.1");
        rst.dport = server.port;
        rig.in(rst);
        EXPECT_EQ(rig.tcp().connections(), 0u);
        // What had reached the peer may still be read; then the reset.
        pollfd p{peer, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        char buffer[16];
        ssize_t n;
        while ((n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        }
        EXPECT_EQ(n, -1);
        EXPECT_EQ(errno, ECONNRESET);
        ::close(peer);
    }
    {
        UserNetWorld real(nullptr);
        TcpRig rig;
        rig.world.real = &real;
        LocalListener server;
        ASSERT_TRUE(server.bound);
        uint32_t isn = 0;
        const int peer = establishedWithBytesAtThePeer(real, rig, server, sent, isn);
        ASSERT_GE(peer, 0);
        ::close(peer); // the bytes unread: the peer's kernel resets
        // A delayed acknowledgement of the bytes may come first.
        std::vector<SegOut> segs;
        roundsUntil(real, [&] {
            for (const SegOut& s : rig.out())
                segs.push_back(s);
            return !segs.empty() && (segs.back().flags & R) != 0;
        });
        ASSERT_FALSE(segs.empty());
        EXPECT_EQ(segs.back().flags, R | A);
        EXPECT_EQ(segs.back().seq, isn + 1);
        EXPECT_EQ(segs.back().ack, 104u);
        EXPECT_EQ(rig.tcp().connections(), 0u);
    }
}

// A reset from the target anywhere but at the next sequence number it is
// expected to send leaves the connection as it was: the host peer is not
// reset, and a byte still crosses each way. One elsewhere inside the
// window is answered with an acknowledgement there.
TEST(TcpRealSockets, AResetOffTheNextSequenceNumberLeavesTheHostPeerConnected)
{
    const Bytes sent = {'a', 'b', 'c'};
    const uint32_t next = 104; // after the handshake's 101 and the three bytes
    const uint32_t loop = ip("127.0.0.1");
    struct Case {
        const char* name;
        bool acknowledged; // the three bytes, before the reset
        uint32_t seq;
        bool answered;
    } cases[] = {
        {"half the sequence space away", true, next + 0x80000000u, false},
        {"half the sequence space away, the bytes unacknowledged", false, next + 0x80000000u, false},
        {"one below, the bytes unacknowledged", false, next - 1, false},
        {"inside the window, past its start", true, next + 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UserNetWorld real(nullptr);
        TcpRig rig;
        rig.world.real = &real;
        LocalListener server;
        ASSERT_TRUE(server.bound);
        uint32_t isn = 0;
        const int peer = establishedWithBytesAtThePeer(real, rig, server, sent, isn);
        ASSERT_GE(peer, 0);
        rig.out();
        if (k.acknowledged) {
            rig.world.clock += 1000; // the delayed acknowledgement's time
            rig.conn(loop, server.port, 4000)->on_timer();
            const std::vector<SegOut> ack = rig.out();
            ASSERT_EQ(ack.size(), 1u);
            ASSERT_EQ(ack[0].ack, next);
        }
        SegIn rst;
        rst.flags = R;
        rst.seq = k.seq;
        rst.dst = loop;
        rst.dport = server.port;
        rig.in(rst);
        ASSERT_EQ(rig.tcp().connections(), 1u);
        const std::vector<SegOut> answer = rig.out();
        if (k.answered) {
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_EQ(answer[0].flags, A);
            EXPECT_EQ(answer[0].seq, isn + 1);
            EXPECT_EQ(answer[0].ack, next);
        } else {
            EXPECT_TRUE(answer.empty());
        }

        SegIn data;
        data.dst = loop;
        data.dport = server.port;
        data.seq = next;
        data.ack = isn + 1;
        data.flags = A | P;
        data.data = {'t'};
        rig.in(data);
        ASSERT_EQ(::send(peer, "h", 1, MSG_NOSIGNAL), 1);
        Bytes toTarget;
        Bytes atPeer;
        int peerError = 0;
        roundsUntil(real, [&] {
            for (const SegOut& s : rig.out())
                toTarget.insert(toTarget.end(), s.data.begin(), s.data.end());
            uint8_t buffer[16];
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                atPeer.insert(atPeer.end(), buffer, buffer + n);
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                peerError = errno;
            return peerError != 0 || (!toTarget.empty() && atPeer.size() >= 4);
        });
        EXPECT_EQ(peerError, 0) << std::strerror(peerError);
        EXPECT_EQ(atPeer, (Bytes{'a', 'b', 'c', 't'}));
        EXPECT_EQ(toTarget, (Bytes{'h'}));
        EXPECT_EQ(rig.tcp().connections(), 1u);
        ::close(peer);
    }
}

// Reads `fd` until its stream ends, within 10 s; answers 0 for a clean
// end, else the error (ETIMEDOUT when nothing ended it).
int readToTheEnd(int fd, Bytes& got)
{
    for (int waits = 0; waits < 1000; ++waits) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 10);
        uint8_t buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            got.insert(got.end(), buffer, buffer + n);
        if (n == 0)
            return 0;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return errno;
    }
    return ETIMEDOUT;
}

// However the proxy lets a connection go, the host peer reads a reset
// unless both sides had closed and every byte had crossed. The peer reads
// slowly: the target's bytes still wait in the proxy's host socket when
// the connection goes, so a clean end must deliver every one of them
// (an abortive close would drop them), and a cut one must not pass for
// whole.
TEST(TcpRealSockets, ACutStreamResetsTheHostPeerAClosedOneEndsCleanly)
{
    enum class End { seventhTimeOut, abortFlow, networkDestroyed, closeTimer };
    struct Case {
        const char* name;
        bool closedBothWays;
        End end;
    } cases[] = {
        {"open, the seventh time-out", false, End::seventhTimeOut},
        {"open, abort_flow", false, End::abortFlow},
        {"open, the network goes", false, End::networkDestroyed},
        {"closed both ways, the network goes", true, End::networkDestroyed},
        {"closed both ways, the close timer", true, End::closeTimer},
    };
    const Bytes sent = bytes(30000, 9);
    const uint32_t loop = ip("127.0.0.1");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UserNetWorld real(nullptr);
        std::unique_ptr<TcpRig> rig(new TcpRig);
        rig->world.real = &real;
        LocalListener server;
        ASSERT_TRUE(server.bound);
        // The accepted peer's receive buffer: far less than the stream.
        const int small = 1024;
        ::setsockopt(server.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        uint32_t isn = 0;
        const int peer = establishedWithBytesAtThePeer(real, *rig, server, sent, isn);
        ASSERT_GE(peer, 0);
        Conn* c = rig->conn(loop, server.port, 4000);
        ASSERT_NE(c, nullptr);
        const Tcp::connection_key key = c->key();
        std::vector<SegOut> segs;
        auto collect = [&](uint8_t flag) {
            return roundsUntil(real, [&] {
                for (const SegOut& s : rig->out())
                    segs.push_back(s);
                for (const SegOut& s : segs)
                    if ((s.flags & flag) != 0)
                        return true;
                return false;
            });
        };
        if (k.closedBothWays) {
            ::shutdown(peer, SHUT_WR);
            ASSERT_TRUE(collect(F));
            SegIn fin;
            fin.dst = loop;
            fin.dport = server.port;
            fin.seq = static_cast<uint32_t>(101 + sent.size());
            fin.ack = isn + 1 + 1;
            fin.flags = A | F;
            rig->in(fin);
            ASSERT_TRUE(c->close_armed);
        } else {
            // The peer's bytes go to the target, which never acknowledges.
            ASSERT_EQ(::send(peer, "xyz", 3, 0), 3);
            ASSERT_TRUE(collect(P));
        }
        switch (k.end) {
        case End::seventhTimeOut:
            for (int step = 0; step < 400 && rig->tcp().find(key) != nullptr; ++step) {
                rig->world.clock += 1000;
                c->on_timer();
            }
            break;
        case End::abortFlow:
            rig->tcp().abort_flow(key);
            break;
        case End::networkDestroyed:
            rig.reset();
            break;
        case End::closeTimer:
            rig->world.clock += 120000;
            c->on_timer();
            break;
        }
        if (rig != nullptr) {
            ASSERT_EQ(rig->tcp().find(key), nullptr);
        }
        Bytes got;
        const int end = readToTheEnd(peer, got);
        ::close(peer);
        ASSERT_LE(got.size(), sent.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin()));
        if (k.closedBothWays) {
            EXPECT_EQ(end, 0) << std::strerror(end);
            EXPECT_EQ(got.size(), sent.size());
        } else {
            EXPECT_EQ(end, ECONNRESET) << std::strerror(end) << " after " << got.size() << " bytes";
        }
    }
}

} // namespace
