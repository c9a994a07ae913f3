// The listener and the one client, with real sockets.
#include "components/network/terminal/socket_io.h"

#include "tests/components/network/terminal/terminal_rig.h"
#include "tests/host/bounded_child.h"
#include "tests/host/bounded_wait.h"

#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>

namespace {

using namespace termtest;

// The counters are atomic because the tests poll them while the network thread is running.
struct CountingHandler : SocketIO::EventHandler {
    void onConnect(int) override { ++connects; }
    void onDisconnect() override { ++disconnects; }
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
};

// A SocketIO on its own thread.
struct Running {
    // Everything is set before the thread starts, so `run()` finds its settings complete. The
    // handler is declared before `io`, so it is built earlier and destroyed later than the object
    // that points to it.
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
        // The stop must come before the join, as `run()` goes on until it is told to end. The join
        // is bounded, so a thread that hangs is reported by name.
        io.stop();
        hosttest::joinWithin(thread, "the terminal's network thread after its stop");
    }
    uint16_t port()
    {
        // The port reads 0 until the network thread listens, so a test that connects has to wait
        // here first. If the wait runs out, the answer is 0.
        waitFor([this] { return io.port() != 0; });
        return io.port();
    }
    CountingHandler handler;
    SocketIO io;
    std::thread thread;
};

// Asks the system which port a socket really has, which is the only way to learn it after binding
// to port 0. The answer comes in network byte order and is converted.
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
    // The system picks a free port p, and p + 1 is tried beside it. `next` closes at the end of
    // each turn, so p stays held and p + 1 is free again for the terminal. The bound on p keeps
    // the sum within 16 bits: 65535 + 1 would become 0, which binds to any port at all.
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
    // Compared once the thread has been joined, so nothing can be printed afterwards. The whole
    // text must match: the port in use is not mentioned.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "term: Listening for serial connection on port " + std::to_string(start + 1) + "\n");
}

TEST(SocketIO, QuietIsSilentAndStartZeroNamesTheChosenPort)
{
    testing::internal::CaptureStdout();
    uint16_t chosen;
    {
        Running running(0);
        // Kept outside the block, because the expected text needs the port after the terminal is
        // gone.
        chosen = running.port();
    }
    EXPECT_NE(chosen, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "term: Listening for serial connection on port " + std::to_string(chosen) + "\n");
    testing::internal::CaptureStdout();
    {
        Running running(0, true);
        // Waiting for the port makes sure the moment of the announcement has passed; without it
        // the silence would prove nothing.
        running.port();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SocketIO, ASecondClientReplacesTheFirstAndGetsThePendingOutput)
{
    Running running(0, true);
    zv::SocketHandle first = connectLocal(running.port());
    // The first client must be in place before the second comes, or the counts below would not
    // show a replacement.
    ASSERT_TRUE(waitFor([&] { return running.handler.connects == 1; }));
    zv::SocketHandle second = connectLocal(running.port());
    ASSERT_TRUE(waitFor([&] { return running.handler.connects == 2; }));
    EXPECT_EQ(running.handler.disconnects, 1);
    EXPECT_TRUE(receive(first.get(), 1, 200).empty()) << "the first one was closed";

    second.close();
    // The bytes are to be written while nobody is connected, so that only the ring can hold them
    // for the third client.
    ASSERT_TRUE(waitFor([&] { return !running.io.isConnected(); }));
    uint8_t text[3] = {'a', 'b', 'c'};
    running.io.transmitRing().write(text, 3);
    zv::SocketHandle third = connectLocal(running.port());
    EXPECT_EQ(receive(third.get(), 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
    // One for the first client, which was replaced, and one for the second, which closed; the
    // third is still connected.
    EXPECT_EQ(running.handler.disconnects, 2);
}

// A non-loopback IPv4 address of this host, or 0.
uint32_t hostAddress()
{
    // The address stays in network byte order, as the callers pass it on. An interface may have no
    // address, so the pointer is tested before its family. The number is copied out before the
    // list is freed.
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
        // The port is right and only the address differs, so a refusal comes from the loopback
        // binding. The wildcard terminal below accepts the same address, which shows that the
        // address can be reached.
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
        // Time enough for searches that must all fail, as every port of the range is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(running.io.port(), 0);
        clockid_t clock;
        timespec used{};
        // This clock counts the thread's processor time, not the time passed. A thread that
        // searched without pause would use up most of the 300 ms, twice the allowed 150.
        ASSERT_EQ(pthread_getcpuclockid(running.thread.native_handle(), &clock), 0);
        clock_gettime(clock, &used);
        EXPECT_LT(used.tv_sec * 1000 + used.tv_nsec / 1000000, 150) << "waits between passes, no spinning";
        // Entry 500 holds port start + 500. It becomes the one free port of the range, so the
        // terminal must end up there; the longer wait leaves room for the next pass.
        held[500].close();
        EXPECT_TRUE(waitFor([&] { return running.io.port() != 0; }, 4000));
        EXPECT_EQ(running.io.port(), start + 500);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "term: Listening for serial connection on port " + std::to_string(start + 500) + "\n");
}

// Every descriptor taken, as under a tight `ulimit -n`: the limit set just
// above the highest one open, the rest filled with /dev/null. Close one of
// them to let the next socket through.
std::vector<zv::SocketHandle> takeEveryDescriptor()
{
    // Starts at 2 so that the standard streams count even if the directory cannot be read. Entries
    // that are not numbers, "." and "..", turn into 0 and change nothing.
    int highest = 2;
    if (DIR* open = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(open))
            highest = std::max(highest, std::atoi(entry->d_name));
        ::closedir(open);
    }
    // With 20 as the highest descriptor the limit is 28, so numbers up to 27 can be used and the
    // loop below ends soon. The hard limit goes down too and an ordinary process cannot raise it
    // again, so call this only in a child process.
    const rlimit tight = {rlim_t(highest) + 8, rlim_t(highest) + 8};
    std::vector<zv::SocketHandle> held;
    if (::setrlimit(RLIMIT_NOFILE, &tight) != 0)
        return held;
    // Each open takes the lowest free number, so gaps are filled as well, until the limit makes it
    // fail. The handles own the descriptors: dropping one frees exactly one place. An empty result
    // means the limit could not be set.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        held.emplace_back(fd);
    return held;
}

// The network thread's processor time so far, in milliseconds.
long cpuMilliseconds(std::thread& thread)
{
    // Seconds and nanoseconds are joined into milliseconds: 1 s and 250000000 ns give 1250. A
    // clock that cannot be read gives -1, which stays below any limit a caller waits for.
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return used.tv_sec * 1000 + used.tv_nsec / 1000000;
}

// No socket to be had (no descriptor left): the terminal says once, with
// the system's reason, that it does not listen, and goes on trying quietly
// until one frees; then it listens and says so. Quiet says neither.
TEST(SocketIO, WithNoSocketToBeHadItSaysOnceThatItDoesNotListen)
{
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        // The lowered limit ends with the child and leaves the other tests alone. Its exit code
        // tells the step that failed: 10 no descriptors could be taken, 11 it listened all the
        // same, 12 it never listened after one was freed.
        const hosttest::ChildOutput child = hosttest::outputOfABoundedChild([quiet] {
            SocketIO io("term", 64);
            io.setStartPort(0);
            io.setQuiet(quiet);
            std::vector<zv::SocketHandle> held = takeEveryDescriptor();
            if (held.empty())
                ::_exit(10);
            // Built, and searched again by the network thread: said once.
            if (io.listenFirst() || io.listenFirst())
                ::_exit(11);
            std::thread network([&io] { io.run(); });
            // Closes one descriptor, just enough for the listening socket.
            held.pop_back();
            const bool listening = waitFor([&io] { return io.port() != 0; });
            // The child alone knows the port the system chose. It goes out on standard error,
            // apart from the terminal's own lines, and the parent builds the expected text from
            // it.
            std::fprintf(stderr, "%u", static_cast<unsigned>(io.port()));
            io.stop();
            network.join();
            ::_exit(listening ? 0 : 12);
        });
        ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
        EXPECT_EQ(child.out, quiet ? std::string()
                                   : "term: Not listening for serial connection: Too many open files\n"
                                     "term: Listening for serial connection on port " +
                                         child.err + "\n");
    }
}

// A client that comes while no descriptor is left for it waits in the
// queue; the network thread waits too, instead of spinning on the ready
// listener, and serves it once a descriptor frees.
TEST(SocketIO, AClientWithNoDescriptorLeftForItWaitsWithoutSpinning)
{
    const int code = hosttest::exitCodeOfABoundedChild([] {
        SocketIO io("term", 64);
        io.setStartPort(0);
        io.setQuiet(true);
        if (!io.listenFirst())
            ::_exit(10);
        // The client's socket has to exist before the descriptors run out, since none could be
        // made afterwards.
        zv::SocketHandle client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        std::vector<zv::SocketHandle> held = takeEveryDescriptor();
        if (held.empty() || !client.valid())
            ::_exit(11);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(io.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Connecting works before anyone accepts: the system completes it and queues the client on
        // the listener. The network thread thus finds a client waiting from its start.
        if (::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(12);
        std::thread network([&io] { io.run(); });
        // A spinning thread passes this in a few tenths of a second.
        const bool spun = waitFor([&network] { return cpuMilliseconds(network) > 300; }, 1500);
        // One place is free now, and accepting the queued client takes it.
        held.pop_back();
        const bool served = waitFor([&io] { return io.isConnected(); });
        io.stop();
        network.join();
        ::_exit(spun ? 13 : served ? 0 : 14);
    });
    EXPECT_EQ(code, 0) << "13: it spun; 14: the client was never served";
}

} // namespace
