// TCP through the whole network on the real scheduler: after DHCP the
// target's TCP (tcptest::TargetTcp) runs over the driver-like master on the
// controller's registers, the host bridge and the user-mode network, to a
// test server on 127.0.0.1 and from a host client through a port forward.

#include "tests/components/network/endtoend/network_rig.h"
#include "tests/components/network/usernet/stack_rig.h"
#include "tests/components/network/usernet/tcp_endpoint.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "components/network/hostbridge/host_bridge_component.h"
#include "framework/debug/tuvo_interface.h"

namespace {

using endtoend::NetworkRig;
using stacktest::Bytes;
using stacktest::ip;
using tcptest::TargetTcp;
using Clock = std::chrono::steady_clock;

uint64_t nowMs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// The product alone repeats every 256 bytes, so the shifted term adds one per 4 KiB to make a lost
// or swapped block visible. With seed 1, byte 0 is 1 and byte 4096 is 2. The whole sequence
// repeats only after 1 MiB, the largest size used here.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 31 + seed + (i >> 12));
    return b;
}

// The target's TCP endpoints on the rig's controller. Frames they send wait
// in an outbox until the driver's pass that received their cause is over.
struct TargetSide : endtoend::FrameSink {
    explicit TargetSide(NetworkRig& r) : rig(r) {}
    // Call this only after the rig is up, since the address is copied into the settings here. The
    // returned reference stays valid as more endpoints are added, because the vector holds
    // pointers. The send callback captures this object, which therefore must not be copied or
    // moved. Initial sequence numbers are 0x1000000 apart: 0x20000000, then 0x21000000.
    TargetTcp& add(bool answerArp)
    {
        TargetTcp::Settings s;
        s.address = rig.address();
        std::memcpy(s.mac, rig.mac().data(), 6);
        std::memcpy(s.gatewayMac, NetworkRig::gatewayMac().data(), 6);
        s.answerArp = answerArp;
        s.initialSequence = 0x20000000u + static_cast<uint32_t>(endpoints.size()) * 0x1000000u;
        endpoints.emplace_back(new TargetTcp(s, [this](const uint8_t* f, size_t n) { outbox.emplace_back(f, f + n); }));
        return *endpoints.back();
    }
    void onFrame(const uint8_t* data, uint32_t length) override
    {
        for (auto& e : endpoints)
            e->input(data, length);
    }
    // One pass: the simulation and the interrupt service, then what the
    // endpoints send.
    void pump()
    {
        rig.step(*this);
        // Frames the rig has set aside in its inbox get the same delivery as those handed straight
        // to onFrame.
        while (!rig.inbox.empty()) {
            const Bytes f = std::move(rig.inbox.front());
            rig.inbox.pop_front();
            onFrame(f.data(), static_cast<uint32_t>(f.size()));
        }
        for (auto& e : endpoints) {
            e->flush();
            e->tick(nowMs());
        }
        while (!outbox.empty()) {
            const Bytes f = std::move(outbox.front());
            outbox.pop_front();
            // A failed assertion leaves only pump, not the test; runUntil then goes on until its
            // condition or its deadline.
            ASSERT_TRUE(rig.send(f));
        }
    }
    // The condition is checked before the first pass, so one that already holds costs nothing. It
    // is evaluated once more for the result, so a condition with side effects, such as one that
    // drains a socket, must stay true when called again. The deadline is looked at between passes
    // and does not interrupt one.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        const Clock::time_point end = Clock::now() + timeout;
        while (!done() && Clock::now() < end)
            pump();
        return done();
    }

    NetworkRig& rig;
    std::vector<std::unique_ptr<TargetTcp>> endpoints;
    std::deque<Bytes> outbox;
};

// A TCP server on 127.0.0.1 for one connection: it sends `out`, collects
// what it receives until end of stream, then closes.
class LoopbackTcpServer {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. This
    // happens before the thread starts, so port() is valid as soon as the constructor returns; 0
    // means that the setup failed.
    explicit LoopbackTcpServer(Bytes out) : out_(std::move(out))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), size) == 0 && ::listen(listener_, 1) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The thread polls with a 50 ms limit, so it notices the stop flag soon. The listener is
    // closed only after the join, because the thread may still be using the descriptor.
    ~LoopbackTcpServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    uint16_t port() const { return port_; }
    bool finished() const { return finished_; }
    // Valid once finished.
    const Bytes& received() const { return in_; }
    size_t sent() const { return sent_; }

private:
    void run()
    {
        pollfd p = {listener_, POLLIN, 0};
        while (!stop_ && ::poll(&p, 1, 50) == 0) {
        }
        if (stop_)
            return;
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0)
            return;
        uint8_t buffer[65536];
        bool eof = false;
        while (!stop_ && !eof) {
            // POLLOUT is asked for only while bytes remain. An idle socket is nearly always
            // writable, so asking for it later would turn the loop into a busy wait.
            pollfd q = {peer, static_cast<short>(POLLIN | (sent_ < out_.size() ? POLLOUT : 0)), 0};
            if (::poll(&q, 1, 50) <= 0)
                continue;
            if ((q.revents & POLLOUT) && sent_ < out_.size()) {
                const ssize_t n = ::send(peer, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL);
                if (n > 0)
                    sent_ += static_cast<size_t>(n);
            }
            // Hang-up and error also go through recv, which tells a real end from a passing EAGAIN
            // or EINTR. The end of the peer's stream stops the loop even if part of the output is
            // unsent.
            if (q.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
                if (n > 0)
                    in_.insert(in_.end(), buffer, buffer + n);
                else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    eof = true;
            }
        }
        ::close(peer);
        // Set last, after the final write to the received bytes: a reader that sees this atomic
        // flag true may then read them without a lock. The early returns above leave it false.
        finished_ = true;
    }

    Bytes out_;
    Bytes in_;
    std::atomic<size_t> sent_{0};
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false}, finished_{false};
    std::thread thread_;
};

TEST(TcpEndToEnd, OneMebibyteEachWayToAServerOn127001AndTheTargetsCloseEndsBoth)
{
    NetworkRig rig;
    ASSERT_TRUE(rig.bringUp());
    ASSERT_EQ(stacktest::dotted(rig.address()), "172.20.51.1");
    const Bytes up = pattern(1 << 20, 1), down = pattern(1 << 20, 2);
    LoopbackTcpServer server(down);
    ASSERT_NE(server.port(), 0);

    TargetSide side(rig);
    TargetTcp& tcp = side.add(true);
    tcp.connect(ip("127.0.0.1"), server.port(), 40000);
    ASSERT_TRUE(side.runUntil([&] { return tcp.established(); }));
    // 1460 is a 1500-byte Ethernet payload less 20 bytes each of IP and TCP header.
    EXPECT_EQ(tcp.peerMss(), 1460u);

    tcp.write(up.data(), up.size());
    Bytes got;
    // Both directions run at once. Each pass moves the received bytes out and consumes them;
    // without the consume, the next pass would append the same bytes again. The wait ends when the
    // whole download is in and nothing sent is left unacknowledged.
    ASSERT_TRUE(side.runUntil([&] {
        got.insert(got.end(), tcp.received().begin(), tcp.received().end());
        tcp.consume(tcp.received().size());
        return got.size() >= down.size() && tcp.unacknowledged() == 0;
    })) << "received " << got.size() << ", unacknowledged " << tcp.unacknowledged();
    EXPECT_TRUE(got == down) << "the host's MiB arrived intact";

    // The target closes: the host reads end of stream, closes, and the
    // target receives its FIN.
    tcp.close();
    ASSERT_TRUE(side.runUntil([&] { return tcp.closed(); }));
    EXPECT_FALSE(tcp.wasReset());
    // The server thread owns its received bytes until it reports finished, so this wait has to
    // come before the comparison.
    ASSERT_TRUE(side.runUntil([&] { return server.finished(); }));
    EXPECT_TRUE(server.received() == up) << "the target's MiB arrived intact (" << server.received().size() << ")";
    EXPECT_EQ(tcp.counters().badFrames, 0u);

    const endtoend::SmscDriver::Counters& c = rig.driver().counters();
    EXPECT_EQ(c.transmitFailures, 0u);
    EXPECT_EQ(c.badReceiveStatus, 0u);
    EXPECT_EQ(c.accessErrors, 0u);
}

// The debug view's text register "actualUserNetPorts". The view declares
// its register in the bridge's init phase, which the rig leaves out.
std::string actualUserNetPorts(HostBridgeComponent& bridge)
{
    bridge.getControlPort().init();
    ke::Component::TUVOMap map;
    bridge.populateTUVOMap(map, "");
    for (auto& entry : map) {
        // Entries that are not such a view, or whose register 0 cannot be read as text, are passed
        // over, and the first readable one wins. The fallback text cannot equal a port list, so a
        // comparison with one fails visibly.
        zv::TUVOInterface* view = dynamic_cast<zv::TUVOInterface*>(entry.second);
        std::string text;
        if (view != nullptr && view->RegisterReadString(0, text, false) == 0)
            return text;
    }
    return "<unreadable>";
}

// A free port on 127.0.0.1 whose next port is free too, held by a listener
// so that the forward has to move past it.
int occupyPort(uint16_t& port)
{
    // The kernel picks the first port and a short-lived probe tests the one after it. If 50000 is
    // picked and 50001 can be bound, the socket on 50000 is returned listening and the caller must
    // close it. Otherwise both sockets are closed and another port is tried, up to 50 times before
    // -1.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(held, reinterpret_cast<sockaddr*>(&a), size);
        ::getsockname(held, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        a.sin_port = htons(static_cast<uint16_t>(port + 1));
        // The range check matters because 65535 + 1 wraps to 0, and binding to port 0 succeeds on
        // whatever port the kernel chooses.
        const bool nextFree = port < 65535 && ::bind(probe, reinterpret_cast<sockaddr*>(&a), size) == 0;
        ::close(probe);
        if (nextFree && ::listen(held, 1) == 0)
            return held;
        ::close(held);
    }
    return -1;
}

TEST(TcpEndToEnd, AHostClientOnAForwardReachesTheTargetsListenerAndTheHostsCloseEndsBoth)
{
    uint16_t taken = 0;
    const int held = occupyPort(taken);
    ASSERT_GE(held, 0);
    endtoend::PlatformOptions options;
    options.ports = "127.0.0.1:" + std::to_string(taken) + "=7000";
    NetworkRig rig(options);
    ASSERT_TRUE(rig.bringUp());
    const uint16_t bound = static_cast<uint16_t>(taken + 1);
    EXPECT_EQ(actualUserNetPorts(rig.bridge()), std::to_string(bound) + "=7000");
    ::close(held);

    TargetSide side(rig);
    TargetTcp& listener = side.add(true);
    listener.listen(7000);

    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(bound);
    // This blocking connect can return while no pass is running, because the host kernel completes
    // the handshake for a listening socket. The target's own handshake happens only in the passes
    // that follow.
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_TRUE(side.runUntil([&] { return listener.established(); }));
    EXPECT_EQ(stacktest::dotted(listener.remoteAddress()), "172.20.51.253") << "the host alias";

    const Bytes hello = pattern(3000, 7);
    ASSERT_EQ(::send(client, hello.data(), hello.size(), 0), static_cast<ssize_t>(hello.size()));
    ASSERT_TRUE(side.runUntil([&] { return listener.received().size() >= hello.size(); }));
    EXPECT_TRUE(listener.received() == hello);
    const Bytes answer = pattern(5000, 9);
    listener.write(answer.data(), answer.size());
    Bytes back;
    // The same thread drives the simulation and reads the client socket, so the read must not
    // block: waiting in recv would stop the passes that bring the data. An empty socket gives -1
    // and is tried again on the next pass.
    ASSERT_TRUE(side.runUntil([&] {
        uint8_t buffer[8192];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            back.insert(back.end(), buffer, buffer + n);
        return back.size() >= answer.size();
    }));
    EXPECT_TRUE(back == answer);

    // The host closes: the target sees the FIN, closes its side, and the
    // host client reads end of stream.
    ::shutdown(client, SHUT_WR);
    // Only the client's sending side was shut down, so it can still read the end of the target's
    // stream below.
    ASSERT_TRUE(side.runUntil([&] { return listener.peerClosed(); }));
    listener.close();
    bool hostEof = false;
    // The two ends may finish in different passes, so the host's end of stream is remembered once
    // seen and the socket is not read again.
    ASSERT_TRUE(side.runUntil([&] {
        uint8_t buffer[64];
        hostEof = hostEof || ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) == 0;
        return hostEof && listener.closed();
    }));
    EXPECT_FALSE(listener.wasReset());
    ::close(client);
}

} // namespace
