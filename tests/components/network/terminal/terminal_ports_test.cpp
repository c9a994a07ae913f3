// Which port each terminal listens on when several share a start port.
#include "tests/components/network/terminal/terminal_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace termtest;

const char* const kTerminalNames[] = {"host_terminal_0", "host_terminal_1", "secenc_terminal", "extsys_terminal"};

struct SharedStartCase {
    const char* label;
    const char* held;   // where the test holds the start port, or null
    const char* listen; // the terminals' listen_address
};

// Names the case in test listings (and so in ctest's names).
void PrintTo(const SharedStartCase& c, std::ostream* os) { *os << c.label; }

class TerminalPorts : public ::testing::TestWithParam<SharedStartCase> {};

// A port known as soon as the terminal is built, and given in build order:
// the same terminal gets the same port in every run.
TEST_P(TerminalPorts, TerminalsBuiltInARowTakeTheNextFreePortsInThatOrder)
{
    const SharedStartCase& c = GetParam();
    const uint16_t start = freePortRun(5);
    ASSERT_NE(start, 0) << "no five free ports";
    zv::SocketHandle held;
    if (c.held) {
        held = listenOn(start, c.held);
        ASSERT_TRUE(held.valid());
    }
    const uint16_t first = static_cast<uint16_t>(start + (c.held ? 1 : 0));

    ke::Params params;
    params["start_port"] = std::to_string(start);
    params["listen_address"] = c.listen;
    params["quiet"] = "false";
    std::vector<std::unique_ptr<Rig>> terminals;
    std::vector<uint16_t> builtWith; // each one's port right after it was built
    testing::internal::CaptureStdout();
    for (const char* name : kTerminalNames) {
        terminals.emplace_back(new Rig(params, true, name));
        builtWith.push_back(terminals.back()->terminal().port());
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    std::vector<uint16_t> expectedPorts;
    std::string expected;
    for (const char* name : kTerminalNames) {
        expectedPorts.push_back(static_cast<uint16_t>(first + expectedPorts.size()));
        expected += std::string(name) + ": Listening for serial connection on port " +
                    std::to_string(expectedPorts.back()) + "\n";
    }
    EXPECT_EQ(builtWith, expectedPorts);
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(connectLocal(first).valid()) << "the first terminal listens on its port";
}

INSTANTIATE_TEST_SUITE_P(
    Start, TerminalPorts,
    ::testing::Values(SharedStartCase{"Free", nullptr, "127.0.0.1"},
                      SharedStartCase{"HeldOnLoopback", "127.0.0.1", "127.0.0.1"},
                      SharedStartCase{"HeldOnEveryAddress", "0.0.0.0", "127.0.0.1"},
                      SharedStartCase{"FreeTerminalsOnEveryAddress", nullptr, "0.0.0.0"},
                      SharedStartCase{"HeldOnLoopbackTerminalsOnEveryAddress", "127.0.0.1", "0.0.0.0"}),
    [](const ::testing::TestParamInfo<SharedStartCase>& info) { return info.param.label; });

// The first search fails without holding up the build, and the network
// thread goes on searching as before.
TEST(TerminalPortsHeld, AWholeRangeHeldLeavesTheSearchToTheNetworkThread)
{
    HeldRun range = holdPortRun(SocketIO::kPortRange, 20000, 60000);
    if (!range.base)
        GTEST_SKIP() << "no free range of 1000 ports";
    ke::Params params;
    params["start_port"] = std::to_string(range.base);
    params["quiet"] = "false";
    testing::internal::CaptureStdout();
    {
        Rig rig(params);
        EXPECT_EQ(rig.terminal().port(), 0);
        range.sockets[7].close();
        EXPECT_TRUE(waitFor([&] { return rig.terminal().port() != 0; }));
        EXPECT_EQ(rig.terminal().port(), range.base + 7);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "host_terminal_0: Listening for serial connection on port " + std::to_string(range.base + 7) + "\n");
}

} // namespace
