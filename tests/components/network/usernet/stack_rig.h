#pragma once
// The protocol stack against a fake world: frames to the target and dumps
// recorded, a settable clock, scripted UDP sockets (or real ones of a
// UserNetWorld for servers on 127.0.0.1). Frames are made by a builder of
// the tests' own, with layouts and checksums written here.

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/network/usernet/arp_layer.h"
#include "components/network/usernet/dhcpv4_server.h"
#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/host_tcp_socket.h"
#include "components/network/usernet/host_udp_socket.h"
#include "components/network/usernet/icmpv4_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/socket_callback_receiver.h"
#include "components/network/usernet/tcp_layer.h"
#include "components/network/usernet/udp_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"
#include "components/network/usernet/user_net_world.h"

namespace stacktest {

using Bytes = std::vector<uint8_t>;

inline uint32_t ip(const char* text)
{
    in_addr a;
    inet_pton(AF_INET, text, &a);
    return ntohl(a.s_addr);
}

inline std::string dotted(uint32_t a)
{
    char text[INET_ADDRSTRLEN];
    in_addr x;
    x.s_addr = htonl(a);
    inet_ntop(AF_INET, &x, text, sizeof text);
    return text;
}

// ---- the builder ----
inline void be16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void be32(Bytes& b, uint32_t v)
{
    be16(b, static_cast<uint16_t>(v >> 16));
    be16(b, static_cast<uint16_t>(v));
}
inline uint16_t get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
inline uint32_t get32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(get16(b, at)) << 16 | get16(b, at + 2);
}
inline void set16(Bytes& b, size_t at, uint16_t v)
{
    b.at(at) = static_cast<uint8_t>(v >> 8);
    b.at(at + 1) = static_cast<uint8_t>(v);
}
inline uint16_t sum(const uint8_t* p, size_t n, uint32_t s = 0)
{
    for (size_t i = 0; i + 1 < n; i += 2)
        s += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
    if (n % 2)
        s += static_cast<uint32_t>(p[n - 1] << 8);
    while (s >> 16)
        s = (s & 0xFFFF) + (s >> 16);
    return static_cast<uint16_t>(~s);
}
inline uint16_t pseudoSum(uint32_t src, uint32_t dst, uint8_t proto, const Bytes& seg)
{
    Bytes all;
    be32(all, src);
    be32(all, dst);
    all.push_back(0);
    all.push_back(proto);
    be16(all, static_cast<uint16_t>(seg.size()));
    all.insert(all.end(), seg.begin(), seg.end());
    return sum(all.data(), all.size());
}

const Bytes targetMac = {0x02, 0, 0, 0, 0, 0x10};
const Bytes broadcastMac = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const Bytes gatewayMac = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};

inline Bytes ether(const Bytes& dst, const Bytes& src, uint16_t type, const Bytes& payload)
{
    Bytes f = dst;
    f.insert(f.end(), src.begin(), src.end());
    be16(f, type);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

inline Bytes arp(uint16_t op, const Bytes& smac, uint32_t sip, const Bytes& tmac, uint32_t tip, uint8_t hlen = 6)
{
    Bytes p;
    be16(p, 1);
    be16(p, 0x0800);
    p.push_back(hlen);
    p.push_back(4);
    be16(p, op);
    p.insert(p.end(), smac.begin(), smac.end());
    be32(p, sip);
    p.insert(p.end(), tmac.begin(), tmac.end());
    be32(p, tip);
    return p;
}

struct IpOpts {
    uint8_t ttl = 64;
    uint16_t id = 1;
    uint16_t frag = 0;
    int version = 4;
    int ihl = 5;
    int checksumDelta = 0;
    int totalDelta = 0;
};

inline Bytes ipv4(uint32_t src, uint32_t dst, uint8_t proto, const Bytes& payload, IpOpts o = IpOpts())
{
    Bytes h;
    h.push_back(static_cast<uint8_t>(o.version << 4 | o.ihl));
    h.push_back(0);
    be16(h, static_cast<uint16_t>(o.ihl * 4 + static_cast<int>(payload.size()) + o.totalDelta));
    be16(h, o.id);
    be16(h, o.frag);
    h.push_back(o.ttl);
    h.push_back(proto);
    be16(h, 0);
    be32(h, src);
    be32(h, dst);
    while (static_cast<int>(h.size()) < o.ihl * 4)
        h.push_back(1);
    set16(h, 10, static_cast<uint16_t>(sum(h.data(), h.size()) + o.checksumDelta));
    h.insert(h.end(), payload.begin(), payload.end());
    return h;
}

inline Bytes udp(uint32_t src, uint32_t dst, uint16_t sport, uint16_t dport, const Bytes& data,
                 bool checksum = true)
{
    Bytes u;
    be16(u, sport);
    be16(u, dport);
    be16(u, static_cast<uint16_t>(8 + data.size()));
    be16(u, 0);
    u.insert(u.end(), data.begin(), data.end());
    if (checksum)
        set16(u, 6, pseudoSum(src, dst, 17, u));
    return u;
}

inline Bytes echo(uint16_t id, uint16_t seq, const Bytes& data, uint8_t type = 8)
{
    Bytes m = {type, 0, 0, 0};
    be16(m, id);
    be16(m, seq);
    m.insert(m.end(), data.begin(), data.end());
    set16(m, 2, sum(m.data(), m.size()));
    return m;
}

inline Bytes ipFrame(uint32_t src, uint32_t dst, uint8_t proto, const Bytes& payload, IpOpts o = IpOpts())
{
    return ether(gatewayMac, targetMac, 0x0800, ipv4(src, dst, proto, payload, o));
}

inline Bytes udpFrame(uint32_t src, uint32_t dst, uint16_t sport, uint16_t dport, const Bytes& data)
{
    return ipFrame(src, dst, 17, udp(src, dst, sport, dport, data));
}

// A sent frame taken apart.
struct Out {
    Bytes f;
    Bytes dst() const { return Bytes(f.begin(), f.begin() + 6); }
    uint16_t type() const { return get16(f, 12); }
    Bytes ip() const { return Bytes(f.begin() + 14, f.end()); }
    uint32_t src4() const { return get32(f, 26); }
    uint32_t dst4() const { return get32(f, 30); }
    uint8_t proto() const { return f.at(23); }
    uint16_t total() const { return get16(f, 16); }
    uint16_t fragField() const { return get16(f, 20); }
    Bytes payload() const { return Bytes(f.begin() + 34, f.end()); }
};

// ---- the fake world ----
struct FakeUdpSocket;
struct FakeTcpSocket;

struct FakeWorld : UserNetProxy::real_world_interface {
    UserNetProxy::host_tcp_socket* open_tcp_socket(uint32_t address, uint16_t port,
                                                   UserNetProxy::socket_callback_receiver* receiver,
                                                   int32_t bufferSize) override;
    UserNetProxy::host_udp_socket* open_udp_socket(UserNetProxy::socket_callback_receiver* receiver) override;
    uint64_t current_time() override { return clock; }
    uint64_t host_nanoseconds() override { return clock * 1000000u + nanoseconds; }
    bool send_to_target(const uint8_t* data, int32_t length) override
    {
        if (sentLimit != 0 && sent.size() >= sentLimit)
            throw std::runtime_error("more than " + std::to_string(sentLimit) + " frames to the target at once");
        sent.push_back({Bytes(data, data + length)});
        return true;
    }
    void dump_packet(const uint8_t*, int32_t, const char* label) override { dumps.push_back(label); }

    uint64_t clock = 0;
    // The host clock's nanoseconds past `clock`'s millisecond.
    uint64_t nanoseconds = 0;
    std::vector<Out> sent;
    // Frames `sent` may hold, 0 for any number: a send path that never
    // ends then fails its case instead of filling memory.
    size_t sentLimit = 0;
    std::vector<std::string> dumps;
    std::vector<FakeUdpSocket*> sockets; // live ones
    std::vector<FakeTcpSocket*> tcpSockets; // live ones
    // How the host TCP sockets were closed; shared, so that a case which
    // ends the rig (and the network with it) can still read it.
    struct TcpCloses {
        int closed = 0;
        int withReset = 0; // of them, closes that reset the peer
    };
    std::shared_ptr<TcpCloses> tcpCloses = std::make_shared<TcpCloses>();
    int& tcpClosed = tcpCloses->closed;
    int& tcpClosedWithReset = tcpCloses->withReset;
    int opened = 0;
    // Real host sockets instead of scripted ones.
    UserNetWorld* real = nullptr;
};

struct FakeUdpSocket : UserNetProxy::host_udp_socket {
    struct Datagram {
        uint32_t address;
        uint16_t port;
        Bytes data;
    };
    FakeUdpSocket(FakeWorld* w, UserNetProxy::socket_callback_receiver* r) : world(w), receiver(r) {}
    ~FakeUdpSocket() override
    {
        for (size_t i = 0; i < world->sockets.size(); ++i)
            if (world->sockets[i] == this)
                world->sockets.erase(world->sockets.begin() + static_cast<long>(i));
    }
    void send_to(uint32_t address, uint16_t port, const uint8_t* data, int32_t length) override
    {
        sentTo.push_back({ntohl(address), port, Bytes(data, data + length)});
    }
    int32_t receive_from(uint32_t& address, uint16_t& port, uint8_t* buffer, int32_t capacity) override
    {
        if (inbox.empty())
            return 0;
        Datagram d = inbox.front();
        inbox.pop_front();
        address = htonl(d.address);
        port = d.port;
        const int32_t n = static_cast<int32_t>(d.data.size()) < capacity ? static_cast<int32_t>(d.data.size())
                                                                          : capacity;
        if (n > 0) // an empty datagram has no bytes to copy (and may hold no buffer)
            std::memcpy(buffer, d.data.data(), static_cast<size_t>(n));
        return n;
    }
    // A datagram from a host peer, handed to the flow at once.
    void deliver(uint32_t address, uint16_t port, const Bytes& data)
    {
        inbox.push_back({address, port, data});
        receiver->on_readable(false);
    }
    FakeWorld* world;
    UserNetProxy::socket_callback_receiver* receiver;
    std::vector<Datagram> sentTo;
    std::deque<Datagram> inbox;
};

inline UserNetProxy::host_udp_socket* FakeWorld::open_udp_socket(UserNetProxy::socket_callback_receiver* receiver)
{
    ++opened;
    if (real != nullptr)
        return real->open_udp_socket(receiver);
    FakeUdpSocket* s = new FakeUdpSocket(this, receiver);
    sockets.push_back(s);
    return s;
}

// A host TCP socket whose state, reads and write results the test sets.
struct FakeTcpSocket : UserNetProxy::host_tcp_socket {
    struct Read {
        Bytes data;
        int32_t state = 1; // after the data: 1 open, 0 end of stream, -1 error
        bool urgent = false; // the last byte is the urgent one
    };
    FakeTcpSocket(FakeWorld* w, UserNetProxy::socket_callback_receiver* r, uint32_t a, uint16_t p, int32_t b)
        : world(w), receiver(r), address(a), port(p), bufferSize(b)
    {
    }
    ~FakeTcpSocket() override
    {
        ++world->tcpClosed;
        for (size_t i = 0; i < world->tcpSockets.size(); ++i)
            if (world->tcpSockets[i] == this)
                world->tcpSockets.erase(world->tcpSockets.begin() + static_cast<long>(i));
    }
    tcp_socket_state status() override { return state; }
    int32_t receive(uint8_t* buffer, int32_t capacity, bool* urgent, int32_t& stateOut) override
    {
        ++receiveCalls;
        stateOut = 1;
        if (reads.empty())
            return 0;
        Read& r = reads.front();
        const int32_t n = std::min<int32_t>(capacity, static_cast<int32_t>(r.data.size()));
        if (n > 0)
            std::memcpy(buffer, r.data.data(), static_cast<size_t>(n));
        if (n < static_cast<int32_t>(r.data.size())) {
            r.data.erase(r.data.begin(), r.data.begin() + n);
            return n;
        }
        stateOut = r.state;
        if (urgent != nullptr && r.urgent)
            *urgent = true;
        reads.pop_front();
        return n;
    }
    int32_t send(const uint8_t* data, int32_t length, bool urgent, int32_t& stateOut) override
    {
        ++sendCalls;
        if (sendError) {
            state = tcp_failed;
            stateOut = -1;
            return 0;
        }
        stateOut = 1;
        const int32_t n = std::min(length, sendCapacity);
        written.insert(written.end(), data, data + n);
        if (urgent)
            urgentWrites.push_back(n);
        return n;
    }
    void shutdown_send() override { shutAtWritten.push_back(static_cast<int32_t>(written.size())); }
    void close_with_reset() override
    {
        ++world->tcpClosedWithReset;
        state = tcp_failed;
    }

    FakeWorld* world;
    UserNetProxy::socket_callback_receiver* receiver;
    uint32_t address;
    uint16_t port;
    int32_t bufferSize;
    tcp_socket_state state = tcp_connecting;
    // A forward's socket, accepted connected: the world never calls its
    // receiver's on_connected.
    bool accepted = false;
    std::deque<Read> reads;
    int32_t sendCapacity = 1 << 30;
    bool sendError = false;
    Bytes written;
    std::vector<int32_t> urgentWrites;
    std::vector<int32_t> shutAtWritten;
    int receiveCalls = 0;
    int sendCalls = 0;
};

inline UserNetProxy::host_tcp_socket* FakeWorld::open_tcp_socket(uint32_t address, uint16_t port,
                                                                 UserNetProxy::socket_callback_receiver* receiver,
                                                                 int32_t bufferSize)
{
    ++opened;
    if (real != nullptr)
        return real->open_tcp_socket(address, port, receiver, bufferSize);
    FakeTcpSocket* s = new FakeTcpSocket(this, receiver, ntohl(address), port, bufferSize);
    tcpSockets.push_back(s);
    return s;
}

// A stack on 172.20.51.0/24 (unless told otherwise) with the gateway's MAC.
struct StackRig {
    explicit StackRig(const std::vector<uint32_t>& dns = {ip("192.168.1.1")}, uint32_t offload = 0,
                      const char* network = "172.20.51.0", int prefix = 24)
        : stack(&world, &options, offload)
    {
        stack.ipv4().set_subnet(ip(network), prefix);
        stack.ethernet().set_own_mac(gatewayMac.data());
        stack.ethernet().limit_mtu(65568);
        for (uint32_t s : dns)
            stack.ipv4().add_dns_server(s);
        // A key of the rig's own: each case's sequence numbers are the same
        // from run to run.
        for (uint8_t i = 0; i < sizeof stack.tcp().sequences().key; ++i)
            stack.tcp().sequences().key[i] = static_cast<uint8_t>(0xA5 ^ i);
    }
    void in(const Bytes& frame) { stack.etherin(frame.data(), static_cast<int32_t>(frame.size())); }
    // Makes the target's MAC known for `address`.
    void learn(uint32_t address = ip("172.20.51.10"))
    {
        in(ether(broadcastMac, targetMac, 0x0806, arp(2, targetMac, address, broadcastMac, ip("172.20.51.254"))));
        world.sent.clear();
    }
    bool dumped(const std::string& label) const
    {
        for (const std::string& d : world.dumps)
            if (d == label)
                return true;
        return false;
    }
    FakeWorld world;
    std::vector<std::string> options;
    UserNetProxy::layer_stack stack;
};

} // namespace stacktest
