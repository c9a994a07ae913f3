// The four serial behaviours as a UART drives them, with a real client.
#include "tests/components/network/terminal/terminal_rig.h"
#include "tests/framework/fresh_process.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

using namespace termtest;

TEST(RawTerminal, UnboundBeforeInit)
{
    // The false leaves the initialising to the test: the UART's receive line is bound by `init()`,
    // not by building the terminal.
    Rig rig(ke::Params(), false);
    EXPECT_TRUE(rig.uart.dataReceive.isUnbound());
    rig.control.init();
    EXPECT_FALSE(rig.uart.dataReceive.isUnbound());
}

TEST(RawTerminal, NetworkThreadIsNamed)
{
    Rig rig;
    rig.boundPort();
    bool found = false;
    DIR* tasks = opendir("/proc/self/task");
    ASSERT_NE(tasks, nullptr);
    // Each numbered entry is one thread of this process, and its `comm` holds the thread's name.
    // The "." entry has no such file and leaves the name empty; ".." leads to the process's own
    // `comm`, which does no harm to the search.
    while (dirent* entry = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        found = found || name == "ZM Telnet";
    }
    closedir(tasks);
    EXPECT_TRUE(found);
}

// Lowers the address-space limit to what is mapped now and `room` more,
// which a thread's stack does not fit in; puts the limit back at the end.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t room)
    {
        getrlimit(RLIMIT_AS, &saved_);
        // The first number in `statm` is the mapped size in pages, while the limit counts bytes,
        // hence the page size: 50000 pages of 4096 bytes make 204800000, and `room` comes on top.
        unsigned long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit lowered = saved_;
        // Only the soft limit goes down. The hard one stays as it was, so the destructor may raise
        // the soft limit again without privileges.
        lowered.rlim_cur = pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + room;
        setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};

// A terminal whose network thread cannot start has announced its listener
// already: it closes it and says so, naming itself, and the failure still
// reaches whoever builds it. In a fresh process, where no ended thread left
// a stack to be used again.
TEST(RawTerminal, ANetworkThreadThatCannotStartClosesTheAnnouncedListenerAndSaysSo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the address-space limit would take the sanitizer's shadow memory too";
#endif
    // Found before the child starts and copied into it, so both know the port. The run is free
    // again by then, and the terminal can take it.
    const uint16_t start = freePortRun(1);
    ASSERT_NE(start, 0);
    testsupport::expectInFreshProcess([start] {
        ke::Params params;
        params["quiet"] = "false";
        params["start_port"] = std::to_string(start);
        testing::internal::CaptureStdout();
        bool raised = false;
        {
            // One MiB is left, enough for small allocations but not for a thread's usual stack.
            // The limit ends with this block, before the output is collected and the port tried.
            const AddressSpaceLimit limit(1 << 20);
            // `std::thread` throws `std::system_error` when the system gives it no thread. The rig
            // is built inside the try, so the exception must come out of its constructor to be
            // counted.
            try {
                Rig rig(params);
            } catch (const std::system_error&) {
                raised = true;
            }
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string port = std::to_string(start);
        const std::string announced = "host_terminal_0: Listening for serial connection on port " + port + "\n";
        const std::string said = "ERROR: host_terminal_0: the network thread \"ZM Telnet\" could not start (";
        const std::string closed = "); no longer listening on port " + port + "\n";
        // Only both ends of the output are fixed. Between them stands the system's reason, whose
        // words vary, so it is not compared; the strict "greater than" asks that it is not empty.
        const bool saysSo = printed.compare(0, announced.size() + said.size(), announced + said) == 0 &&
                            printed.size() > announced.size() + said.size() + closed.size() &&
                            printed.compare(printed.size() - closed.size(), closed.size(), closed) == 0;
        // Taking the port anew shows that the listener was really closed, not just reported
        // closed.
        const bool free = listenOn(start, "127.0.0.1").valid();
        if (!raised || !saysSo || !free)
            std::fprintf(stderr, "raised %d, free %d, printed:\n%s", raised, free, printed.c_str());
        return raised && saysSo && free ? 0 : 1;
    });
}

TEST(RawTerminal, ClientBytesReachTheUartOneByOne)
{
    Rig rig;
    // 0x1000 means that no character waits. It lies above 0xFF, so no received byte can be
    // mistaken for it.
    EXPECT_EQ(rig.uart.dataReceive(), 0x1000u);
    zv::SocketHandle client = rig.client();
    sendBytes(client.get(), {0x61, 0x62});
    uint16_t first = 0x1000;
    // Receiving takes the byte out, so the condition keeps what it got; asking again after the
    // wait would already give the second byte.
    waitFor([&] { return (first = rig.uart.dataReceive()) != 0x1000; });
    EXPECT_EQ(first, 0x61u);
    EXPECT_EQ(rig.uart.dataReceive(), 0x62u);
    EXPECT_EQ(rig.uart.dataReceive(), 0x1000u);
}

TEST(RawTerminal, TransmitKeepsTheLowByteAndAFullRingDropsTheOldest)
{
    Rig rig;
    // Only 0x41 of 0x1F41 is kept. With the loop's 16383 bytes that makes 16384 writes into a ring
    // that holds 16383, so 0x41 is dropped. What is left starts at 1 and ends at 16383 & 0xFF,
    // which is 0xFF.
    rig.uart.dataTransmit(0x1F41);
    for (uint32_t i = 1; i < 16384; ++i)
        rig.uart.dataTransmit(static_cast<uint16_t>(i & 0xFF));
    EXPECT_TRUE(rig.terminal().dataWasLost()) << "the 16384th byte dropped the oldest";
    zv::SocketHandle client = rig.client();
    std::vector<uint8_t> got = receive(client.get(), 16383);
    ASSERT_EQ(got.size(), 16383u);
    EXPECT_EQ(got.front(), 1u) << "0x41 was the oldest";
    EXPECT_EQ(got.back(), 16383u & 0xFF);
}

TEST(RawTerminal, FirstLineByteAndRts)
{
    Rig rig;
    EXPECT_EQ(rig.uart.signalsGet(), 0x0Eu);
    // 0x2F sets bits 0 to 3 and bit 5. The low four still read as 0x0E, so bit 0 does not come
    // through, and with bit 5 the result is 0x2E.
    rig.uart.signalsSet(0x2F);
    EXPECT_EQ(rig.uart.signalsGet(), 0x2Eu) << "bit 5 set, the terminal's low bits kept";
}

TEST(RawTerminal, CtsFollowsTheRingOnlyWithFlowControl)
{
    Rig without;
    // 16383 bytes fill the ring to the last place without dropping one.
    for (int i = 0; i < 16383; ++i)
        without.uart.dataTransmit(0);
    EXPECT_EQ(without.uart.signalsGet() & 0x02, 0x02) << "no flow control: CTS always set";

    ke::Params params;
    params["start_telnet"] = "true";
    // The command names a program that does not exist, so the only client to connect is the test's
    // own.
    params["terminal_command"] = "/nonexistent/terminal-client %port";
    Rig with(params);
    for (int i = 0; i < 16383; ++i)
        with.uart.dataTransmit(0);
    EXPECT_EQ(with.uart.signalsGet() & 0x02, 0) << "full ring, flow control on";
    zv::SocketHandle client = with.client();
    ASSERT_FALSE(receive(client.get(), 1).empty());
    EXPECT_TRUE(waitFor([&] { return (with.uart.signalsGet() & 0x02) != 0; })) << "a byte went: CTS again";
}

struct WarningCase {
    const char* quiet;
    bool warns;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << "quiet=" << c.quiet; }

class RawTerminalLoss : public ::testing::TestWithParam<WarningCase> {};

// Each case runs the same loss with `quiet` on or off. The standard error output is compared as a
// whole, so a second warning at the second connect would fail it as surely as a missing one.
TEST_P(RawTerminalLoss, WarnsOnceAtTheFirstConnectAfterALoss)
{
    ke::Params params;
    params["quiet"] = GetParam().quiet;
    testing::internal::CaptureStderr();
    {
        Rig rig(params);
        // 16394 writes into room for 16383 lose eleven bytes, yet one warning is expected, not one
        // for each.
        for (int i = 0; i < 16384 + 10; ++i)
            rig.uart.dataTransmit(0x30);
        { zv::SocketHandle first = rig.client(); }
        // The terminal must have seen the first client go; otherwise the second would replace it
        // instead of connecting afresh.
        waitFor([&] { return !rig.terminal().socketConnected(); });
        zv::SocketHandle second = rig.client();
        rig.control.terminate();
    }
    std::string text = testing::internal::GetCapturedStderr();
    const std::string warning = "host_terminal_0: warning: lost data because CTS flow control was disabled (now "
                                "enabling CTS flow control)";
    EXPECT_EQ(text, GetParam().warns ? warning : std::string());
}

INSTANTIATE_TEST_SUITE_P(Quiet, RawTerminalLoss, ::testing::Values(WarningCase{"false", true}, WarningCase{"true", false}));

} // namespace
