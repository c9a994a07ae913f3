// The listener and the one client, with real sockets.
#include "components/network/terminal/socket_io.h"

#include "tests/components/network/terminal/terminal_rig.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>

namespace {

using namespace termtest;

struct CountingHandler : SocketIO::EventHandler {
    void onConnect(int) override { ++connects; }
    void onDisconnect() override { ++disconnects; }
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
};

// A SocketIO on its own thread.
struct Running {
    explicit Running(uint16_t start, bool quiet = false, uint32_t address = htonl(INADDR_LOOPBACK))
        : io("term", 64)
    {
        io.setStartPort(start);
        io.setQuiet(quiet);
        io.setListenAddress(address);
        io.setHandler(&handler);
        thread = std::thread([this] { io.run(); });
    }
    ~Running()
    {
        io.stop();
        thread.join();
    }
    uint16_t port()
    {
        waitFor([this] { return io.port() != 0; });
        return io.port();
    }
    CountingHandler handler;
    SocketIO io;
    std::thread thread;
};

uint16_t portOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TEST(SocketIO, StartPortInUseTakesTheNextAndSaysSo)
{
    // Two adjacent free ports: hold the first.
    zv::SocketHandle held;
    uint16_t start = 0;
    for (int attempt = 0; attempt < 50 && !start; ++attempt) {
        zv::SocketHandle probe = listenOn(0);
        uint16_t p = portOf(probe.get());
        zv::SocketHandle next = listenOn(static_cast<uint16_t>(p + 1));
        if (p < 65000 && next.valid()) {
            held = std::move(probe);
            start = p;
        }
    }
    ASSERT_NE(start, 0);
    testing::internal::CaptureStdout();
    {
        Running running(start);
        EXPECT_EQ(running.port(), start + 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "term: Listening for serial connection on port " + std::to_string(start + 1) + "\n");
}

TEST(SocketIO, QuietIsSilentAndStartZeroNamesTheChosenPort)
{
    testing::internal::CaptureStdout();
    uint16_t chosen;
    {
        Running running(0);
        chosen = running.port();
    }
    EXPECT_NE(chosen, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "term: Listening for serial connection on port " + std::to_string(chosen) + "\n");
    testing::internal::CaptureStdout();
    {
        Running running(0, true);
        running.port();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SocketIO, ASecondClientReplacesTheFirstAndGetsThePendingOutput)
{
    Running running(0, true);
    zv::SocketHandle first = connectLocal(running.port());
    ASSERT_TRUE(waitFor([&] { return running.handler.connects == 1; }));
    zv::SocketHandle second = connectLocal(running.port());
    ASSERT_TRUE(waitFor([&] { return running.handler.connects == 2; }));
    EXPECT_EQ(running.handler.disconnects, 1);
    EXPECT_TRUE(receive(first.get(), 1, 200).empty()) << "the first one was closed";

    second.close();
    ASSERT_TRUE(waitFor([&] { return !running.io.isConnected(); }));
    uint8_t text[3] = {'a', 'b', 'c'};
    running.io.transmitRing().write(text, 3);
    zv::SocketHandle third = connectLocal(running.port());
    EXPECT_EQ(receive(third.get(), 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(running.handler.disconnects, 2);
}

// A non-loopback IPv4 address of this host, or 0.
uint32_t hostAddress()
{
    ifaddrs* list = nullptr;
    uint32_t found = 0;
    if (getifaddrs(&list) != 0)
        return 0;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next)
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && !(a->ifa_flags & IFF_LOOPBACK))
            found = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
    freeifaddrs(list);
    return found;
}

TEST(SocketIO, TheDefaultAddressRefusesOtherInterfaces)
{
    uint32_t address = hostAddress();
    if (!address)
        GTEST_SKIP() << "no non-loopback IPv4 interface";
    {
        Running loopback(0, true);
        EXPECT_FALSE(zv::connectTcp(address, loopback.port()).valid());
    }
    Running every(0, true, htonl(INADDR_ANY));
    EXPECT_TRUE(zv::connectTcp(address, every.port()).valid());
}

TEST(SocketIO, ARangeHeldWholePrintsNothingAndBindsOnceAPortFrees)
{
    // Bind 1000 consecutive ports from a free start.
    HeldRun range = holdPortRun(SocketIO::kPortRange, 20000, 60000);
    std::vector<zv::SocketHandle>& held = range.sockets;
    const uint16_t start = range.base;
    if (!start)
        GTEST_SKIP() << "no free range of 1000 ports";
    testing::internal::CaptureStdout();
    {
        Running running(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(running.io.port(), 0);
        clockid_t clock;
        timespec used{};
        ASSERT_EQ(pthread_getcpuclockid(running.thread.native_handle(), &clock), 0);
        clock_gettime(clock, &used);
        EXPECT_LT(used.tv_sec * 1000 + used.tv_nsec / 1000000, 150) << "waits between passes, no spinning";
        held[500].close();
        EXPECT_TRUE(waitFor([&] { return running.io.port() != 0; }, 4000));
        EXPECT_EQ(running.io.port(), start + 500);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "term: Listening for serial connection on port " + std::to_string(start + 500) + "\n");
}

} // namespace
