// The telnet terminal's parameters, debug view and client launch.
#include "tests/components/network/terminal/terminal_rig.h"
#include "tests/host/scratch_path.h"

#include "components/network/terminal/telnet_terminal_tuvo.h"
#include "host/ignored_signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using namespace termtest;

// The probe's command line: its path quoted, as a clone's path may hold a
// space, where the command splits its words.
std::string probeCommand(const std::string& arguments)
{
    return "'" + std::string(LAUNCH_PROBE) + "' " + arguments;
}

// The port wraps modulo 65536: 70000 - 65536 = 4464. The search for a free port may move up from
// there, so the check accepts 4464 to 5463 rather than one exact value.
TEST(TelnetTerminal, StartPortKeepsItsLow16Bits)
{
    ke::Params params;
    params["start_port"] = "70000";
    Rig rig(params);
    uint16_t port = rig.boundPort();
    EXPECT_GE(port, 4464);
    EXPECT_LT(port, 4464 + 1000);
}

// A bound port of 0x1234 would read as 0x34 in value[0] and 0x12 in value[1]. The write is turned
// down, returning 5 where the read returned 0, and the port stays as it was.
TEST(TelnetTerminal, PortRegisterReadsTheBoundPortLowByteFirst)
{
    Rig rig;
    TelnetTerminal_TUVO view(rig.terminal(), nullptr);
    uint16_t port = rig.boundPort();
    uint8_t value[8] = {};
    EXPECT_EQ(view.readRegister(TelnetTerminal_TUVO::kPortTag, value, false), 0);
    EXPECT_EQ(value[0], port & 0xFF);
    EXPECT_EQ(value[1], port >> 8);
    EXPECT_EQ(view.writeRegister(TelnetTerminal_TUVO::kPortTag, value, false), 5);
    EXPECT_EQ(rig.terminal().port(), port);
}

TEST(TelnetTerminal, NotStartingTelnetLaunchesNothingAndLeavesCtsOff)
{
    Rig rig;
    // start_telnet is false by the rig's defaults, so even a long run of transmits must start no
    // process.
    for (int i = 0; i < 16383; ++i)
        rig.uart.dataTransmit(0);
    EXPECT_EQ(rig.terminal().launchedProcess(), 0);
    EXPECT_EQ(rig.uart.signalsGet() & 0x02, 0x02) << "CTS flow control off until a client";
    EXPECT_FALSE(rig.terminal().ctsFlowControlOn());
    zv::SocketHandle client = rig.client();
    EXPECT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); })) << "on since the client connected";
}

// With a client already there at the first UART access, the launch is given up for good: accesses
// after that client has left start nothing either.
TEST(TelnetTerminal, AClientConnectedBeforeTheFirstAccessMeansNoLaunch)
{
    ke::Params params;
    params["start_telnet"] = "true";
    params["terminal_command"] = probeCommand("%port");
    Rig rig(params);
    zv::SocketHandle client = rig.client();
    rig.uart.dataTransmit('a');
    client.close();
    // The terminal notices the close in its own time. Without this wait the next access could
    // still find a connected client and prove nothing.
    waitFor([&] { return !rig.terminal().socketConnected(); });
    rig.uart.dataTransmit('b');
    rig.uart.dataReceive();
    EXPECT_EQ(rig.terminal().launchedProcess(), 0);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words reach the probe as separate arguments with no shell between, so $(id) and ;x arrive as
// plain text. Only the first %port is replaced; the second comes through unchanged.
TEST(TelnetTerminal, LaunchSplitsTheCommandBeforeReplacingItsKeywords)
{
    std::string out = hosttest::scratchPath("launch_probe.txt");
    // The launched process inherits the environment, so the output path must be set before the
    // first UART access.
    setenv("LAUNCH_PROBE_OUT", out.c_str(), 1);
    ke::Params params;
    params["start_telnet"] = "true";
    params["terminal_command"] = probeCommand("%port %title %port $(id) ;x");
    Rig rig(params);
    uint16_t port = rig.boundPort();
    rig.uart.dataReceive();
    pid_t child = rig.terminal().launchedProcess();
    ASSERT_GT(child, 0);
    rig.uart.dataReceive();
    rig.uart.dataTransmit('a');
    EXPECT_EQ(rig.terminal().launchedProcess(), child) << "one launch";
    // Once the child is reaped it has ended, so its output file is complete and can be compared.
    ASSERT_TRUE(waitFor([&] { return rig.terminal().reapClient(); }));
    EXPECT_EQ(readAll(out), std::to_string(port) + "\nhost_terminal_0\n%port\n$(id)\n;x\n");
    std::remove(out.c_str());
}

// The program ignores SIGXFSZ and SIGPIPE for itself; the client it starts
// gets them at their default, as from a shell.
TEST(TelnetTerminal, TheClientStartsWithTheIgnoredSignalsAtTheirDefault)
{
    std::string out = hosttest::scratchPath("launch_probe_signals.txt");
    setenv("LAUNCH_PROBE_OUT", out.c_str(), 1);
    setenv("LAUNCH_PROBE_SIGNALS", "1", 1);
    // ignoreProgramSignals changes the whole test process, so the earlier dispositions are kept
    // here and put back at the end.
    struct sigaction beforeXfsz {}, beforePipe {};
    sigaction(SIGXFSZ, nullptr, &beforeXfsz);
    sigaction(SIGPIPE, nullptr, &beforePipe);
    // An ignored signal stays ignored across exec, so without a reset in the launch the probe
    // would not report the default.
    zv::ignoreProgramSignals();
    ke::Params params;
    params["start_telnet"] = "true";
    params["terminal_command"] = probeCommand("%port");
    {
        Rig rig(params);
        const uint16_t port = rig.boundPort();
        rig.uart.dataReceive();
        ASSERT_GT(rig.terminal().launchedProcess(), 0);
        ASSERT_TRUE(waitFor([&] { return rig.terminal().reapClient(); }));
        EXPECT_EQ(readAll(out), std::to_string(port) + "\nSIGXFSZ default\nSIGPIPE default\n");
    }
    sigaction(SIGXFSZ, &beforeXfsz, nullptr);
    sigaction(SIGPIPE, &beforePipe, nullptr);
    unsetenv("LAUNCH_PROBE_SIGNALS");
    std::remove(out.c_str());
}

// The port is known only once the rig has bound it, so expected holds a placeholder that the test
// replaces. An empty command selects the default one.
struct CommandCase {
    const char* command;
    const char* listen;
    std::vector<std::string> expected; // "<port>" stands for the bound port
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << (c.command[0] ? c.command : "the default command") << " on " << c.listen;
}

class TelnetTerminalCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(TelnetTerminalCommand, VectorForTheBoundPort)
{
    ke::Params params;
    params["terminal_command"] = GetParam().command;
    params["listen_address"] = GetParam().listen;
    Rig rig(params);
    std::string port = std::to_string(rig.boundPort());
    std::vector<std::string> expected = GetParam().expected;
    for (std::string& word : expected)
        if (word == "<port>")
            word = port;
    EXPECT_EQ(rig.terminal().clientCommand(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TelnetTerminalCommand,
    ::testing::Values(
        CommandCase{"", "127.0.0.1", {"xterm", "-T", "host_terminal_0", "-e", "telnet", "127.0.0.1", "<port>"}},
        CommandCase{"", "0.0.0.0", {"xterm", "-T", "host_terminal_0", "-e", "telnet", "127.0.0.1", "<port>"}},
        CommandCase{"client %title", "127.0.0.1",
                    {"xterm", "-T", "host_terminal_0", "-e", "telnet", "127.0.0.1", "<port>"}},
        CommandCase{"client 'a b' %port", "127.0.0.1", {"client", "a b", "<port>"}}));

TEST(TelnetTerminal, ListenAddressThatIsNotDottedIPv4WarnsAndUsesLoopback)
{
    ke::Params params;
    params["listen_address"] = "localhost";
    // Capture has to start before the rig is built, since the warning comes while it is set up.
    // Joining both streams accepts the warning on either.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Rig rig(params);
    std::string text = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("listen_address"), std::string::npos) << text;
    EXPECT_NE(text.find("localhost"), std::string::npos) << text;
    EXPECT_TRUE(connectLocal(rig.boundPort()).valid());
}

} // namespace
