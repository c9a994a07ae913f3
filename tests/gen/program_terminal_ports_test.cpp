// Where the program's four terminals listen, from one run to the next: a
// user who connects to a port must reach the same UART every time.
#include "tests/gen/another_user.h"
#include "tests/gen/program_runner.h"

#include "tests/components/network/terminal/held_ports.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

struct ProgramTerminal {
    const char* parameter; // the instance path of its parameters
    const char* printed;   // its name in the listening message
};

const ProgramTerminal k_program_terminals[] = {{"host.host_terminal_0", "host:host_terminal_0"},
                                               {"host.host_terminal_1", "host:host_terminal_1"},
                                               {"se.secenc_terminal", "se:secenc_terminal"},
                                               {"extsys0.extsys_terminal", "extsys0:extsys_terminal"}};

// The printed name of each terminal and the port it says it listens on.
using ListeningPorts = std::map<std::string, int>;

struct PortsRun {
    ListeningPorts ports;
    program_result result;
};

// One headless run in which every terminal searches from `start` (and
// launches no client); `command` starts the program (the program alone, or
// setpriv and its arguments), as `given` says.
PortsRun runWithStartPort(uint16_t start, const std::vector<std::string>& terminalParameters = {},
                          const std::vector<std::string>& command = {VELMORA_PROGRAM},
                          const programtest::given_streams& given = {})
{
    std::vector<std::string> arguments(command.begin(), command.end());
    arguments.insert(arguments.end(), {"--simlimit", "0.001"});
    std::vector<std::string> parameters = {"start_port=" + std::to_string(start), "start_telnet=false"};
    parameters.insert(parameters.end(), terminalParameters.begin(), terminalParameters.end());
    for (const ProgramTerminal& t : k_program_terminals)
        for (const std::string& p : parameters)
            arguments.insert(arguments.end(), {"-C", std::string(t.parameter) + "." + p});
    const std::string program = arguments.front();
    arguments.erase(arguments.begin());

    PortsRun run;
    run.result = run_program(program, arguments, {"SDL_VIDEODRIVER=dummy"}, given);
    std::istringstream lines(run.result.out);
    const std::string prefix = "IoT_Velmora.";
    const std::string listening = ": Listening for serial connection on port ";
    for (std::string line; std::getline(lines, line);) {
        const std::string::size_type at = line.find(listening);
        if (line.rfind(prefix, 0) == 0 && at != std::string::npos)
            run.ports[line.substr(prefix.size(), at - prefix.size())] = std::stoi(line.substr(at + listening.size()));
    }
    return run;
}

// Whether the four terminals took exactly the ports `first` to `first` + 3:
// when another program took one of them meanwhile, the run shows nothing.
bool tookTheFourPortsFrom(const ListeningPorts& ports, int first)
{
    std::vector<bool> seen(4, false);
    for (const ProgramTerminal& t : k_program_terminals) {
        auto it = ports.find(t.printed);
        if (it == ports.end() || it->second < first || it->second > first + 3 || seen[it->second - first])
            return false;
        seen[it->second - first] = true;
    }
    return true;
}

std::string describe(const PortsRun& run)
{
    return "exit " + std::to_string(run.result.exit_code) + "\n" + run.result.out + run.result.err;
}

TEST(ProgramTerminalPorts, IdenticalRunsGiveEachTerminalTheSamePort)
{
    std::string lastDisturbed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint16_t start = termtest::freePortRun(5);
        ASSERT_NE(start, 0) << "no five free ports";
        std::vector<ListeningPorts> runs;
        for (int i = 0; i < 6; ++i) {
            PortsRun run = runWithStartPort(start);
            ASSERT_EQ(run.result.exit_code, 0) << describe(run);
            if (!tookTheFourPortsFrom(run.ports, start)) {
                lastDisturbed = describe(run);
                break;
            }
            runs.push_back(run.ports);
        }
        if (runs.size() < 6)
            continue;
        for (const ListeningPorts& ports : runs)
            EXPECT_EQ(ports, runs.front());
        EXPECT_EQ(runs.front()["host:host_terminal_0"], start);
        EXPECT_EQ(runs.front()["host:host_terminal_1"], start + 1);
        return;
    }
    FAIL() << "the terminals never took the four ports from their start port; last run:\n" << lastDisturbed;
}

// A start port is read as a 32-bit number and the search starts at its low
// 16 bits: one 65536 above a free run of ports lands the terminals on it.
TEST(ProgramTerminalPorts, AStartPortPast16BitsSearchesFromItsLow16Bits)
{
    std::string lastDisturbed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint16_t start = termtest::freePortRun(5);
        ASSERT_NE(start, 0) << "no five free ports";
        const PortsRun run = runWithStartPort(start, {"start_port=" + std::to_string(start + 65536u)});
        ASSERT_EQ(run.result.exit_code, 0) << describe(run);
        if (tookTheFourPortsFrom(run.ports, start))
            return;
        lastDisturbed = describe(run);
    }
    FAIL() << "the terminals never took the four ports from the start port's low 16 bits; last run:\n"
           << lastDisturbed;
}

struct HeldStartCase {
    const char* label;
    const char* held;   // the address the test holds the start port on
    const char* listen; // the terminals' listen_address, or null for the default
};

// Names the case in test listings (and so in ctest's names).
void PrintTo(const HeldStartCase& c, std::ostream* os) { *os << c.label; }

class ProgramTerminalPortsHeld : public ::testing::TestWithParam<HeldStartCase> {};

TEST_P(ProgramTerminalPortsHeld, AHeldStartPortMovesTheHostTerminalsUpInOrder)
{
    std::vector<std::string> parameters;
    if (GetParam().listen)
        parameters.push_back(std::string("listen_address=") + GetParam().listen);
    std::string lastDisturbed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint16_t start = termtest::freePortRun(5);
        ASSERT_NE(start, 0) << "no five free ports";
        zv::SocketHandle held = termtest::listenOn(start, GetParam().held);
        if (!held.valid())
            continue;
        int undisturbed = 0;
        for (int i = 0; i < 3; ++i) {
            PortsRun run = runWithStartPort(start, parameters);
            ASSERT_EQ(run.result.exit_code, 0) << describe(run);
            if (!tookTheFourPortsFrom(run.ports, start + 1)) {
                lastDisturbed = describe(run);
                break;
            }
            EXPECT_EQ(run.ports["host:host_terminal_0"], start + 1) << run.result.out;
            EXPECT_EQ(run.ports["host:host_terminal_1"], start + 2) << run.result.out;
            ++undisturbed;
        }
        if (undisturbed == 3)
            return;
    }
    FAIL() << "the terminals never took the four ports above the held one; last run:\n" << lastDisturbed;
}

INSTANTIATE_TEST_SUITE_P(Addresses, ProgramTerminalPortsHeld,
                         ::testing::Values(HeldStartCase{"OnLoopback", "127.0.0.1", nullptr},
                                           HeldStartCase{"OnEveryAddress", "0.0.0.0", nullptr},
                                           HeldStartCase{"OnLoopbackTerminalsOnEveryAddress", "127.0.0.1", "0.0.0.0"}),
                         [](const ::testing::TestParamInfo<HeldStartCase>& info) { return info.param.label; });

// Another user may not bind the ports below the first unprivileged one: for
// it they count as taken, and the terminals move up past them in order.
TEST(ProgramTerminalPorts, ForAnotherUserThePrivilegedPortsCountAsTaken)
{
    const programtest::another_user nobody(VELMORA_PROGRAM);
    if (!nobody.unavailable().empty())
        GTEST_SKIP() << nobody.unavailable();
    int unprivileged = 0;
    std::ifstream("/proc/sys/net/ipv4/ip_unprivileged_port_start") >> unprivileged;
    if (unprivileged < 2 || unprivileged > 65000)
        GTEST_SKIP() << "every user may bind the low ports here";
    const uint16_t first = static_cast<uint16_t>(unprivileged);
    if (termtest::freePortRun(4, first, static_cast<uint16_t>(first + 4)) != first)
        GTEST_SKIP() << "ports " << first << " to " << first + 3 << " are taken";
    for (int i = 0; i < 3; ++i) {
        PortsRun run = runWithStartPort(static_cast<uint16_t>(first - 2), {}, nobody.command(), nobody.started());
        ASSERT_EQ(run.result.exit_code, 0) << describe(run);
        if (!tookTheFourPortsFrom(run.ports, first))
            GTEST_SKIP() << "another program took some of the ports meanwhile:\n" << describe(run);
        EXPECT_EQ(run.ports["host:host_terminal_0"], first) << run.result.out;
        EXPECT_EQ(run.ports["host:host_terminal_1"], first + 1) << run.result.out;
    }
}

} // namespace
