/*
 * Checks the socket helpers against the real kernel, on loopback and on local socket pairs, so no
 * outside network is needed. Address parsing is driven by a table, while the handle, wait and
 * connect cases each make their own descriptors. Those go into handles that close them at scope
 * end.
 */
#include "host/socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct AddressCase {
    const char* text;
    bool valid;
    uint32_t hostOrder;
};

TEST(Socket, ParsesDottedIPv4Only)
{
    const AddressCase cases[] = {
        {"127.0.0.1", true, 0x7F000001},  {"0.0.0.0", true, 0},         {"255.255.255.255", true, 0xFFFFFFFF},
        {"10.1.2.3", true, 0x0A010203},   {"256.0.0.1", false, 0},      {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},          {"localhost", false, 0},      {"", false, 0},
        {" 1.2.3.4", false, 0},           {"1.2.3.4 ", false, 0},       {"1..3.4", false, 0},
        {"0001.2.3.4", false, 0},
    };
    for (const AddressCase& c : cases) {
        uint32_t address = 0xDEAD;
        EXPECT_EQ(zv::parseIPv4(c.text, address), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(ntohl(address), c.hostOrder) << c.text;
            EXPECT_EQ(zv::ipv4Text(address), c.text);
        }
    }
}

TEST(Socket, HandleClosesAndMovesItsDescriptor)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    zv::SocketHandle peer(fds[1]);
    {
        zv::SocketHandle first(fds[0]);
        // Only the moved-to handle may close the descriptor at the brace; the peer then reads end
        // of file, 0, where a leaked end would give -1.
        zv::SocketHandle second(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_EQ(second.get(), fds[0]);
    }
    char byte;
    // Without waiting: an end left open would hold the case.
    EXPECT_EQ(::recv(peer.get(), &byte, 1, MSG_DONTWAIT), 0) << "the other end was closed once";
}

TEST(Socket, PollWaitTimesOutAndReportsReadiness)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    zv::SocketHandle a(fds[0]), b(fds[1]);
    pollfd p{a.get(), POLLIN, 0};
    auto start = std::chrono::steady_clock::now();
    // The timeout counts nanoseconds: 20000000 is 20 ms, checked below with 1 ms of slack.
    EXPECT_EQ(zv::pollWait(&p, 1, 20000000), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
    ::send(b.get(), "x", 1, MSG_NOSIGNAL);
    EXPECT_EQ(zv::pollWait(&p, 1, 1000000000), 1);
    EXPECT_TRUE(p.revents & POLLIN);
}

TEST(Socket, ConnectToAClosedPortFailsWithErrno)
{
    zv::SocketHandle listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname reads back before the close gives
    // it up.
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
    listener.close();
    // Cleared so that an older error can't pass for the refusal.
    errno = 0;
    EXPECT_FALSE(zv::connectTcp(htonl(INADDR_LOOPBACK), ntohs(address.sin_port)).valid());
    EXPECT_EQ(errno, ECONNREFUSED);
}

} // namespace
