#pragma once
// The TCP proxy on the fake world: segments from the target built here,
// segments to it taken apart, the host socket scripted, the clock set.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/components/network/usernet/stack_rig.h"

namespace tcptest {

using namespace stacktest;
using Tcp = UserNetProxy::TCP<UserNetProxy::IPv4>;
using Conn = Tcp::connection;

enum : uint8_t { F = 1, S = 2, R = 4, P = 8, A = 16, U = 32 };

const uint32_t target = ip("172.20.51.10");
const uint32_t remote = ip("203.0.113.5");

struct SegIn {
    uint8_t flags = A;
    uint32_t seq = 0;
    uint32_t ack = 0;
    Bytes data;
    uint16_t window = 0xFFFF;
    Bytes options;
    uint16_t urgent = 0;
    uint32_t dst = remote;
    uint16_t dport = 80;
    uint16_t sport = 4000;
    int dataOffset = -1; // else the header's length in words as written
    int checksumDelta = 0;
};

inline Bytes tcpSegment(uint32_t src, const SegIn& s)
{
    Bytes t;
    be16(t, s.sport);
    be16(t, s.dport);
    be32(t, s.seq);
    be32(t, s.ack);
    const int offset = s.dataOffset >= 0 ? s.dataOffset : static_cast<int>(5 + (s.options.size() + 3) / 4);
    t.push_back(static_cast<uint8_t>(offset << 4));
    t.push_back(s.flags);
    be16(t, s.window);
    be16(t, 0);
    be16(t, s.urgent);
    Bytes options = s.options;
    if (s.dataOffset < 0)
        while (options.size() % 4)
            options.push_back(0);
    t.insert(t.end(), options.begin(), options.end());
    t.insert(t.end(), s.data.begin(), s.data.end());
    set16(t, 16, static_cast<uint16_t>(pseudoSum(src, s.dst, 6, t) + s.checksumDelta));
    return t;
}

// A segment to the target taken apart.
struct SegOut {
    uint32_t src = 0, dst = 0;
    uint16_t sport = 0, dport = 0;
    uint32_t seq = 0, ack = 0;
    uint8_t offset = 0, flags = 0;
    uint16_t window = 0, urgent = 0;
    Bytes options, data;
    bool checksumOk = false;
};

inline SegOut parse(const Out& o)
{
    SegOut s;
    const Bytes t = o.payload();
    s.src = o.src4();
    s.dst = o.dst4();
    s.sport = get16(t, 0);
    s.dport = get16(t, 2);
    s.seq = get32(t, 4);
    s.ack = get32(t, 8);
    s.offset = t.at(12);
    s.flags = t.at(13);
    s.window = get16(t, 14);
    s.urgent = get16(t, 18);
    const size_t header = static_cast<size_t>(s.offset >> 4) * 4;
    s.options.assign(t.begin() + 20, t.begin() + static_cast<long>(header));
    s.data.assign(t.begin() + static_cast<long>(header), t.end());
    s.checksumOk = pseudoSum(s.src, s.dst, 6, t) == 0;
    return s;
}

inline Bytes mssScale(uint16_t mss, uint8_t scale)
{
    return {2, 4, static_cast<uint8_t>(mss >> 8), static_cast<uint8_t>(mss), 3, 3, scale, 0};
}

inline Bytes bytes(size_t n, uint8_t first = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

struct TcpRig : StackRig {
    explicit TcpRig(uint32_t offload = 0, std::vector<std::string> opts = {})
        : StackRig({ip("192.168.1.1")}, offload)
    {
        options = std::move(opts);
        learn(target);
    }
    Tcp& tcp() { return stack.tcp(); }
    void in(const SegIn& s) { StackRig::in(ipFrame(target, s.dst, 6, tcpSegment(target, s))); }
    // The TCP segments sent since the last call.
    std::vector<SegOut> out()
    {
        std::vector<SegOut> segments;
        for (const Out& o : world.sent)
            if (o.type() == 0x0800 && o.proto() == 6)
                segments.push_back(parse(o));
        world.sent.clear();
        return segments;
    }
    FakeTcpSocket* socket() { return world.tcpSockets.empty() ? nullptr : world.tcpSockets.back(); }
    Conn* conn(uint32_t dst = remote, uint16_t dport = 80, uint16_t sport = 4000)
    {
        return tcp().find({target, dst, sport, dport});
    }
    // Moves the clock and fires every deadline due, as the world would.
    void at(uint64_t time)
    {
        world.clock = time;
        for (int round = 0; round < 4; ++round) {
            for (const auto& entry : std::vector<FakeTcpSocket*>(world.tcpSockets)) {
                Conn* c = static_cast<Conn*>(entry->receiver);
                uint64_t deadline = 0;
                if (c->next_deadline(deadline) && deadline <= time)
                    c->on_timer();
            }
            for (const auto& entry : std::vector<FakeTcpSocket*>(world.tcpSockets)) {
                Conn* c = static_cast<Conn*>(entry->receiver);
                if (c->wants_write())
                    c->on_writable();
            }
        }
    }
    // The outbound handshake to remote:80; answers our initial sequence.
    uint32_t establish(uint32_t targetSeq = 1000, uint16_t mss = 1460)
    {
        SegIn syn;
        syn.flags = S;
        syn.seq = targetSeq;
        syn.options = mssScale(mss, 0);
        in(syn);
        socket()->state = tcp_connected;
        socket()->receiver->on_connected();
        const std::vector<SegOut> synAck = out();
        const uint32_t isn = synAck.at(0).seq;
        SegIn ack;
        ack.seq = targetSeq + 1;
        ack.ack = isn + 1;
        in(ack);
        out();
        return isn;
    }
    // A forward's connection to the target's `targetPort` from
    // `from`:`fromPort`, its host socket connected; answers the number of
    // the SYN it sent.
    uint32_t forward(uint16_t targetPort = 22, uint16_t fromPort = 80, uint32_t from = remote)
    {
        FakeTcpSocket* s = new FakeTcpSocket(&world, nullptr, 0, 0, 0);
        world.tcpSockets.push_back(s);
        s->state = tcp_connected;
        s->receiver = tcp().connect_forwarded(target, targetPort, from, fromPort, s);
        return out().at(0).seq;
    }
    // The host delivers bytes; the world calls the connection.
    void hostSends(const Bytes& data, int32_t state = 1, bool urgent = false)
    {
        FakeTcpSocket* s = socket();
        s->reads.push_back({data, state, urgent});
        // Readable while bytes wait, as long as the connection reads.
        for (int round = 0; round < 64 && !s->reads.empty(); ++round) {
            Conn* c = static_cast<Conn*>(s->receiver);
            if (!c->wants_read())
                break;
            c->on_readable(urgent);
            if (socket() != s)
                break; // deleted with its connection
        }
    }
};

} // namespace tcptest
