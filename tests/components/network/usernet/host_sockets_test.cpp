// The world's host sockets against real local sockets: connect results,
// receive and send states, event selection and the order of dispatch.

#include "tests/components/network/usernet/socket_rig.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <memory>

namespace {

using namespace sockettest;

bool logged(const Receiver& r, const std::string& entry)
{
    return std::find(r.log->begin(), r.log->end(), entry) != r.log->end();
}

TEST(HostSockets, AClosedPortIsRefusedAtTheConnectCompletion)
{
    UserNetWorld world(nullptr);
    Receiver r;
    std::unique_ptr<UserNetProxy::host_tcp_socket> s(world.open_tcp_socket(loopback(), closedPort(), &r, 8192));
    ASSERT_TRUE(roundsUntil(world, [&] { return logged(r, "r:connected"); }));
    EXPECT_EQ(s->status(), tcp_refused);
    EXPECT_EQ(r.own.size(), 1u);
}

struct Connected : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(server.bound);
        socket.reset(static_cast<zolvar_tcp_socket*>(world.open_tcp_socket(loopback(), server.port, &r, 4096)));
        ASSERT_TRUE(roundsUntil(world, [&] { return socket->status() != tcp_connecting; }));
        ASSERT_EQ(socket->status(), tcp_connected);
        peer = server.accept();
        ASSERT_GE(peer, 0);
        r.own.clear();
    }
    void TearDown() override
    {
        socket.reset();
        if (peer >= 0)
            ::close(peer);
    }

    UserNetWorld world{nullptr};
    LocalListener server;
    Receiver r;
    std::unique_ptr<zolvar_tcp_socket> socket;
    int peer = -1;
};

TEST_F(Connected, NoDataIsZeroAndOpenAnOrderlyCloseIsEndOfStream)
{
    uint8_t buffer[64];
    int32_t state = -7;
    EXPECT_EQ(socket->receive(buffer, sizeof buffer, nullptr, state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(::send(peer, "hello", 5, 0), 5);
    r.wantsRead = true;
    r.onReadable = [&](bool) {
        int32_t st = 0;
        const int32_t n = socket->receive(buffer, sizeof buffer, nullptr, st);
        r.log->push_back("got " + std::to_string(n) + " state " + std::to_string(st));
        if (st == 0)
            r.wantsRead = false;
    };
    ASSERT_TRUE(roundsUntil(world, [&] { return logged(r, "got 5 state 1"); }));
    ::close(peer);
    peer = -1;
    ASSERT_TRUE(roundsUntil(world, [&] { return logged(r, "got 0 state 0"); }));
    EXPECT_EQ(socket->status(), tcp_connected);
}

TEST_F(Connected, AnUrgentByteComesAfterTheNormalOnes)
{
    ASSERT_EQ(::send(peer, "ab", 2, 0), 2);
    ASSERT_EQ(::send(peer, "U", 1, MSG_OOB), 1);
    r.wantsRead = true;
    std::string seen;
    r.onReadable = [&](bool urgent) {
        uint8_t buffer[16];
        bool flag = false;
        int32_t st = 0;
        const int32_t n = socket->receive(buffer, sizeof buffer, urgent ? &flag : nullptr, st);
        seen.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        if (flag)
            seen += "!";
    };
    ASSERT_TRUE(roundsUntil(world, [&] { return seen.find('!') != std::string::npos; }));
    EXPECT_TRUE(logged(r, "r:urgent"));
    EXPECT_EQ(seen.back(), '!');
    EXPECT_EQ(seen.substr(seen.size() - 2), "U!");
}

TEST_F(Connected, AWouldBlockSendWaitsForTheSocketToReportWritable)
{
    std::vector<uint8_t> chunk(65536, 0x42);
    int32_t state = 0;
    int64_t total = 0;
    for (int i = 0; i < 10000 && !socket->writeBlocked; ++i) {
        const int32_t n = socket->send(chunk.data(), static_cast<int32_t>(chunk.size()), false, state);
        EXPECT_EQ(state, 1);
        total += n;
    }
    ASSERT_TRUE(socket->writeBlocked);
    EXPECT_EQ(socket->send(chunk.data(), 100, false, state), 0);
    EXPECT_EQ(state, 1);

    r.wantsWrite = true;
    r.onWritable = [&] { r.wantsWrite = false; };
    // Blocked: the wait is not cut short, and without a report nothing is handed.
    std::vector<pollfd> fds;
    EXPECT_EQ(world.prepare(fds, -1), -1);
    EXPECT_TRUE(fds[0].events & POLLOUT);
    world.record(fds); // poll reported nothing
    world.dispatchAll();
    EXPECT_FALSE(logged(r, "r:writable"));
    EXPECT_TRUE(socket->writeBlocked);
    // The peer drains: the socket reports it can write again.
    ::fcntl(peer, F_SETFL, O_NONBLOCK);
    int64_t drained = 0;
    while (drained < total) {
        const ssize_t n = ::recv(peer, chunk.data(), chunk.size(), 0);
        if (n <= 0)
            break;
        drained += n;
    }
    ASSERT_TRUE(roundsUntil(world, [&] { return logged(r, "r:writable"); }));
    EXPECT_FALSE(socket->writeBlocked);
}

TEST_F(Connected, AnUnblockedWriterIsServedInTheSameRound)
{
    r.wantsWrite = true;
    r.onWritable = [&] { r.wantsWrite = false; };
    std::vector<pollfd> fds;
    EXPECT_EQ(world.prepare(fds, -1), 0); // no sleep
    world.record(fds);
    world.dispatchAll();
    EXPECT_EQ(r.own, std::vector<std::string>({"r:writable"}));
}

TEST(HostSockets, EveryHandedEventStartsTheWalkAgainAtTheHead)
{
    LocalListener server;
    UserNetWorld world(nullptr);
    std::vector<std::string> log;
    Receiver older("older", &log), newer("newer", &log);
    std::unique_ptr<UserNetProxy::host_tcp_socket> a(world.open_tcp_socket(loopback(), server.port, &older, 4096));
    std::unique_ptr<UserNetProxy::host_tcp_socket> b(world.open_tcp_socket(loopback(), server.port, &newer, 4096));
    ASSERT_TRUE(roundsUntil(world, [&] { return a->status() == tcp_connected && b->status() == tcp_connected; }));
    log.clear();
    older.wantsWrite = newer.wantsWrite = true;
    newer.onWritable = [&] { newer.wantsWrite = false; };
    older.onWritable = [&] {
        older.wantsWrite = false;
        newer.wantsWrite = !logged(newer, "again");
        log.push_back("again");
    };
    std::vector<pollfd> fds;
    world.prepare(fds, -1);
    world.record(fds);
    world.dispatchAll();
    EXPECT_EQ(log, std::vector<std::string>({"newer:writable", "older:writable", "again", "newer:writable"}));
}

// A receiver may delete its own socket in the event it is handed (a flow
// that ends, a refused connection): the walk goes on from the head without
// touching the deleted one (checked under the sanitizer build).
TEST(HostSockets, AReceiverMayDeleteItsSocketInItsEvent)
{
    LocalListener peer(0, SOCK_DGRAM);
    ASSERT_TRUE(peer.bound);
    UserNetWorld world(nullptr);
    std::vector<std::string> log;
    Receiver older("older", &log), newer("newer", &log);
    std::unique_ptr<UserNetProxy::host_udp_socket> a(world.open_udp_socket(&older));
    std::unique_ptr<UserNetProxy::host_udp_socket> b(world.open_udp_socket(&newer));
    // Each sends once; the peer answers both, so both become readable in one round.
    for (UserNetProxy::host_udp_socket* s : {a.get(), b.get()}) {
        s->send_to(loopback(), peer.port, reinterpret_cast<const uint8_t*>("x"), 1);
        sockaddr_in from;
        socklen_t size = sizeof from;
        uint8_t byte;
        ASSERT_EQ(::recvfrom(peer.fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &size), 1);
        ASSERT_EQ(::sendto(peer.fd, "y", 1, 0, reinterpret_cast<sockaddr*>(&from), size), 1);
    }
    older.wantsRead = newer.wantsRead = true;
    older.onReadable = [&](bool) { a.reset(); };
    newer.onReadable = [&](bool) { b.reset(); };
    ASSERT_TRUE(roundsUntil(world, [&] { return a == nullptr && b == nullptr; }));
    EXPECT_EQ(log, std::vector<std::string>({"newer:readable", "older:readable"}));
    EXPECT_EQ(world.udpHead(), nullptr);
}

TEST(HostSockets, ADeadlineReachedGivesTheTimerAndBoundsTheWait)
{
    LocalListener server;
    UserNetWorld world(nullptr);
    Receiver r;
    std::unique_ptr<UserNetProxy::host_tcp_socket> s(world.open_tcp_socket(loopback(), server.port, &r, 4096));
    ASSERT_TRUE(roundsUntil(world, [&] { return s->status() == tcp_connected; }));
    r.hasDeadline = true;
    r.deadline = world.current_time() + 30;
    std::vector<pollfd> fds;
    const int64_t wait = world.prepare(fds, -1);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 30);
    world.poll(-1, nullptr, 0);
    EXPECT_GE(world.current_time(), r.deadline);
    EXPECT_TRUE(logged(r, "r:timer"));
}

TEST(HostSockets, AUdpSocketWhoseBindFailedIgnoresSendTo)
{
    LocalListener held(0, SOCK_DGRAM);
    ASSERT_TRUE(held.bound);
    UserNetWorld world(nullptr);
    Receiver r;
    zolvar_udp_socket failed(&world, &r, loopback(), held.port);
    EXPECT_EQ(failed.handle, -1);
    EXPECT_EQ(world.udpHead(), nullptr);
    failed.send_to(loopback(), held.port, reinterpret_cast<const uint8_t*>("x"), 1);
    uint8_t byte;
    EXPECT_LT(::recv(held.fd, &byte, 1, MSG_DONTWAIT), 0);

    // A working one reaches the same port and reads the answer back.
    std::unique_ptr<UserNetProxy::host_udp_socket> ok(world.open_udp_socket(&r));
    ok->send_to(loopback(), held.port, reinterpret_cast<const uint8_t*>("x"), 1);
    sockaddr_in from;
    socklen_t size = sizeof from;
    ASSERT_EQ(::recvfrom(held.fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &size), 1);
    ASSERT_EQ(::sendto(held.fd, "yz", 2, 0, reinterpret_cast<sockaddr*>(&from), size), 2);
    r.wantsRead = true;
    ASSERT_TRUE(roundsUntil(world, [&] { return logged(r, "r:readable"); }));
    uint8_t buffer[8];
    uint32_t address = 0;
    uint16_t port = 0;
    EXPECT_EQ(ok->receive_from(address, port, buffer, sizeof buffer), 2);
    EXPECT_EQ(address, loopback());
    EXPECT_EQ(port, held.port);
}

TEST(HostSockets, TheWorldDeletesTheSocketsLeft)
{
    LocalListener server;
    Receiver r;
    {
        UserNetWorld world(nullptr);
        world.open_tcp_socket(loopback(), server.port, &r, 4096);
        world.open_udp_socket(&r);
        EXPECT_NE(world.tcpHead(), nullptr);
        EXPECT_NE(world.udpHead(), nullptr);
    }
    SUCCEED(); // no leak or crash (checked under the sanitizer build)
}

} // namespace
