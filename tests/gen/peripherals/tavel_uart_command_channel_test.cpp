// The UART's in-band commands against a stub system of two Nerio
// instances: what each command line prints, on which channel, and what it
// asks of the simulation.
#include "gen/peripherals/tavel_uart_command_channel.h"
#include "nerio_stub_instances.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace IoT_Velmora_NMS {
namespace {

using namespace uart_test;

// The clock is a namespace-scope variable because the channel is handed the plain function
// fakeClock, which can carry no state of its own. Tests move time, in seconds, by assigning to it.
double fakeNow = 1000.0;
double fakeClock() { return fakeNow; }

// Keeps one entry in info for each commandInfo call, so a test can check how the output was split
// as well as its text. Serial characters simply run together in one string, and nerio stays null
// until a fixture or test sets it.
class RecordingHost : public TavelUartCommandChannel::Host {
public:
    void commandInfo(const std::string& text) override { info.push_back(text); }
    void commandTransmit(uint8_t c) override { serial.push_back(static_cast<char>(c)); }
    void commandStop() override { ++stops; }
    nerio::r0main::NerioInstance* commandNerioInstance() override { return nerio; }

    std::vector<std::string> info;
    std::string serial;
    int stops = 0;
    nerio::r0main::NerioInstance* nerio = nullptr;
};

std::string joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& p : pieces)
        all += p;
    return all;
}

// The members are built in the order they are declared: the environment before the two stubs that
// take it, and the host before the channel that takes it. Destruction runs the other way round, so
// keep this order when adding members.
class CommandChannel : public ::testing::Test {
protected:
    CommandChannel()
    {
        // The clock outlives each test, so it goes back to 1000 here. This has to come before
        // channel.reset(), because the time and rate tests count from that reset: 1002.5 later
        // reads as 2.5 s elapsed.
        fakeNow = 1000.0;
        // EMPTY and BROKEN cover two different failures. Resource 4 gets a read result without
        // data below and dumps as "(no data)", while resource 5 gets no entry in reads and dumps
        // as a read error.
        cpu.addGroup("Core", {stubResource(1, "PC", 32), stubResource(2, "FPSCR", 32, "numericFp"),
                              stubResource(3, "NAME", 0, "string"), stubResource(4, "EMPTY", 64),
                              stubResource(5, "BROKEN", 64)});
        cpu.addGroup("Simulation", {stubResource(6, "icount", 64)});
        // back() is the resource added last, so this tag must directly follow the group with
        // icount. Another group added in between would receive the tag instead.
        cpu.resources.back().tags["isInstructionCounter"] = NerioValue(true);
        cpu.reads[1].data = {0x8000};
        const float fpscr = 1.5f;
        uint32_t bits;
        std::memcpy(&bits, &fpscr, sizeof bits);
        // The low half holds the bits of 1.5f and the high half is all ones. The dump must still
        // print 1.5, which shows that a 32-bit floating-point register is decoded from its low 32
        // bits alone.
        cpu.reads[2].data = {0xFFFFFFFF00000000ull | bits};
        cpu.reads[3].strings = {"hello"};
        cpu.reads[4] = ResourceReadResult();
        cpu.reads[6].data = {5000000};
        uart.addGroup("Default", {stubResource(0, "UARTDR", 32), stubResource(0x18, "UARTFR", 16)});
        uart.reads[0].data = {0x41};
        uart.reads[0x18].data = {0x91};
        host.nerio = &uart.instance;
        channel.init();
        channel.reset();
    }

    // Clears only the INFO pieces before the command. The serial text, the stop count, the output
    // mode and the dump history carry over between calls within one test.
    std::string run(const std::string& line)
    {
        host.info.clear();
        channel.executeCommand(line);
        return joined(host.info);
    }

    NerioInProcessEnvironment env;
    StubInstance cpu{env, "host.cpu0", "Ravik_CPU", true};
    StubInstance uart{env, "host.uart0", "Tavel_Uart", false};
    RecordingHost host;
    TavelUartCommandChannel channel{host, &fakeClock};
};

const char* const firstHelpLine = "Available DC4 commands: (\\024 is the DC4 character)\n";

TEST_F(CommandChannel, HelpPrintsNineteenLinesEachByItsOwnCall)
{
    run("help");
    // Twenty pieces are the line feed that answers any command line, plus the nineteen help lines.
    // The assertion is fatal because the fixed indexes below would otherwise run past the end.
    ASSERT_EQ(host.info.size(), 20u);
    EXPECT_EQ(host.info[0], "\n");
    EXPECT_EQ(host.info[1], firstHelpLine);
    EXPECT_EQ(host.info[11], "(All unknown commands are silently ignored.)\n\n");
    EXPECT_EQ(host.info[19], "echo -e \"dumpregs:PVBusBridge:di\\024\"\n");
    for (const std::string& line : host.info)
        EXPECT_EQ(line.back(), '\n');
}

TEST_F(CommandChannel, UnknownAndIncompleteLinesPrintOnlyTheLineFeed)
{
    // Names are case-sensitive and must match whole. Apart from help, the commands need their
    // colon even when the argument is empty: "time" is ignored, while "time:" is answered.
    for (const char* line : {"help x", "time", "halt", "listinsts", "print", "dumpregs", "nonsense", "Help"}) {
        EXPECT_EQ(run(line), "\n") << line;
    }
    EXPECT_EQ(host.stops, 0);
}

TEST_F(CommandChannel, TimeReportsElapsedHostTimeInstructionsAndCounters)
{
    // 5000000 instructions in 2.5 s give 2.000 MIPS, and 2.5 s is 0.04 min, printed as 0.0. Only
    // the CPU stub counts as a core.
    fakeNow = 1002.5;
    EXPECT_EQ(run("time:"), "\ntime:: elapsed time 2.500000 s (0.0 min, instrs=   5000000, MIPS= 2.000, numCores=1)\n");
    // The second report covers the interval since the first one, not since the reset: 60000000
    // more instructions in 60 s make 1.000 MIPS. Counting from the reset would give 65000000 in
    // 62.5 s.
    cpu.reads[6].data = {5000000 + 60000000};
    fakeNow = 1062.5;
    EXPECT_EQ(run("time:tag"),
              "\ntime:tag: elapsed time 60.000000 s (1.0 min, instrs=  60000000, MIPS= 1.000, numCores=1)\n");
}

TEST_F(CommandChannel, TimeWithoutNerioSeesNoInstances)
{
    // A null instance is a valid state: elapsed time still comes from the clock, while
    // instructions and cores read as zero.
    host.nerio = nullptr;
    fakeNow = 1001.0;
    EXPECT_EQ(run("time:x"),
              "\ntime:x: elapsed time 1.000000 s (0.0 min, instrs=         0, MIPS= 0.000, numCores=0)\n");
}

TEST_F(CommandChannel, HaltPrintsAndRequestsOneStop)
{
    EXPECT_EQ(run("halt:x"), "\nhalt:x:\tsimulation halted\n");
    EXPECT_EQ(host.stops, 1);
}

TEST_F(CommandChannel, PrintAppendsALineFeed)
{
    // The first line feed answers the command line and the last is the one print adds, so an empty
    // argument still yields two.
    EXPECT_EQ(run("print:hello"), "\nhello\n");
    EXPECT_EQ(run("print:"), "\n\n");
}

TEST_F(CommandChannel, OutputModeSelectsTheChannels)
{
    // The number follows the C prefixes: 0x3 is hexadecimal, 010 is octal and gives 8, 12 is
    // decimal. An empty or unreadable argument gives 0, which silences the output, and does not
    // keep the old mode.
    const struct {
        const char* line;
        uint32_t mode;
    } cases[] = {{"output:0x3", 3}, {"output:", 0}, {"output:12", 12}, {"output:010", 8}, {"output:abc", 0}};
    for (const auto& c : cases) {
        // Each case starts from the initial mode, so an expected 0 cannot be left over from the
        // case before.
        channel.setOutputMode(TavelUartCommandChannel::kInitialOutputMode);
        channel.executeCommand(c.line);
        EXPECT_EQ(channel.getOutputMode(), c.mode) << c.line;
    }

    // 3: INFO and standard output, nothing on the serial line.
    channel.setOutputMode(3);
    host.info.clear();
    host.serial.clear();
    // The mode is a set of bits: 1 is INFO, 2 standard output, 4 standard error and 8 the serial
    // line. Capturing must begin before the command runs, or its output escapes the check.
    testing::internal::CaptureStdout();
    channel.executeCommand("print:a");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\na\n");
    EXPECT_EQ(joined(host.info), "\na\n");
    EXPECT_EQ(host.serial, "");

    // 4: standard error only.
    channel.setOutputMode(4);
    host.info.clear();
    testing::internal::CaptureStderr();
    channel.executeCommand("print:b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nb\n");
    EXPECT_TRUE(host.info.empty());

    // 0: silent, but a halt still stops.
    channel.setOutputMode(0);
    channel.executeCommand("halt:quiet");
    EXPECT_EQ(host.stops, 1);
    EXPECT_TRUE(host.info.empty());
}

TEST_F(CommandChannel, SerialOutputSendsCarriageReturnBeforeEveryLineFeed)
{
    // 9 is 8 + 1, so a channel fresh from reset writes to the serial line and to INFO, which is
    // why run() can read the answers there.
    EXPECT_EQ(channel.getOutputMode(), 9u);
    channel.executeCommand("print:a\nb");
    EXPECT_EQ(host.serial, "\r\na\r\nb\r\n");
}

TEST_F(CommandChannel, ListInstancesFormatsEachLineAndCountsTheMatches)
{
    // The environment's own two instances come first, without properties.
    const std::string all = run("listinsts:");
    // An instance without properties shows "?" as its component name and blanks where "core" would
    // stand. The total of 4 is the environment's two plus the two stubs.
    EXPECT_NE(all.find("inst   0      ?                         framework.GlobalInstance\n"), std::string::npos)
        << all;
    EXPECT_NE(all.find("(4 instances)\n"), std::string::npos) << all;

    const std::string two = run("listinsts:host.");
    ASSERT_EQ(host.info.size(), 4u) << two;
    // The instance number is left open, as the environment assigns it. The padding is exact: nine
    // letters and 17 blanks here, ten letters and 16 blanks below, so the last column starts at
    // the same place.
    EXPECT_TRUE(std::regex_match(host.info[1], std::regex("inst +[0-9]+ core Ravik_CPU {17}host.cpu0\n")))
        << host.info[1];
    EXPECT_TRUE(std::regex_match(host.info[2], std::regex("inst +[0-9]+      Tavel_Uart {16}host.uart0\n")))
        << host.info[2];
    EXPECT_EQ(host.info[3], "(2 instances)\n");

    // Neither the name nor the component of the CPU stub contains "core", so the argument also
    // selects by the core marking. The total keeps its plural even for one match.
    const std::string cores = run("listinsts:core");
    EXPECT_NE(cores.find("host.cpu0"), std::string::npos);
    EXPECT_EQ(cores.find("host.uart0"), std::string::npos);
    EXPECT_NE(cores.find("(1 instances)\n"), std::string::npos);
}

TEST_F(CommandChannel, DumpRegistersOfEveryInstanceInHex)
{
    const std::string all = run("dumpregs:");
    // The number of hex digits follows the declared width: 8 for 32 bits, 16 for 64 and 4 for 16.
    EXPECT_NE(all.find("host.cpu0/Ravik_CPU:RES:Core/PC=0x00008000\n"), std::string::npos) << all;
    EXPECT_NE(all.find("host.cpu0/Ravik_CPU:RES:Core/FPSCR=1.5\n"), std::string::npos) << all;
    EXPECT_NE(all.find("host.cpu0/Ravik_CPU:RES:Core/NAME=\"hello\"\n"), std::string::npos) << all;
    EXPECT_NE(all.find("host.cpu0/Ravik_CPU:RES:Core/EMPTY=(no data)\n"), std::string::npos) << all;
    EXPECT_NE(all.find("host.cpu0/Ravik_CPU:RES:Core/BROKEN=(read error: E_error_reading_resource)\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("host.cpu0/Ravik_CPU:RES:Simulation/icount=0x00000000004c4b40\n"), std::string::npos) << all;
    EXPECT_NE(all.find("host.uart0/Tavel_Uart:RES:Default/UARTFR=0x0091\n"), std::string::npos) << all;
    // Six CPU and two UART resources. Registers that gave no data or a read error are counted too.
    EXPECT_NE(all.find("(8 regs total)\n"), std::string::npos) << all;
}

TEST_F(CommandChannel, DumpPatternsAndFlags)
{
    // The d flag prints decimal: 0x91 is 145.
    EXPECT_EQ(run("dumpregs:UARTFR:d"), "\nhost.uart0/Tavel_Uart:RES:Default/UARTFR=145\n(1 regs total)\n");
    // "=" and the full name: that register only, no substring search. The
    // first ':' of the argument starts the flags, so the name's colons are
    // written as '?'.
    EXPECT_EQ(run("dumpregs:=host.uart0/Tavel_Uart?RES?Default/UARTDR"),
              "\nhost.uart0/Tavel_Uart:RES:Default/UARTDR=0x00000041\n(1 regs total)\n");
    // With "=" neither a bare register name nor a full name one letter short matches, though both
    // would be found by the substring search.
    EXPECT_EQ(run("dumpregs:=UARTDR"), "\n(0 regs total)\n");
    EXPECT_EQ(run("dumpregs:=host.uart0/Tavel_Uart?RES?Default/UARTD"), "\n(0 regs total)\n");
    // '*' spans any run of characters and '?' exactly one, so UART?R takes both UARTDR and UARTFR.
    EXPECT_EQ(run("dumpregs:*uart0*UART?R"),
              "\nhost.uart0/Tavel_Uart:RES:Default/UARTDR=0x00000041\nhost.uart0/Tavel_Uart:RES:Default/"
              "UARTFR=0x0091\n(2 regs total)\n");

    host.info.clear();
    // The pattern is empty and the flag unknown: the command reports the flag, then dumps all
    // eight registers as if it had not been given.
    channel.executeCommand("dumpregs::q");
    ASSERT_GE(host.info.size(), 3u);
    EXPECT_EQ(host.info[1], "error: dumpregs: invalid flag 'q'\n");
    // The error line ends before offset 40, so searching from there skips the first message and
    // shows that it is not repeated for each register.
    EXPECT_EQ(joined(host.info).find("invalid flag", 40), std::string::npos);
    EXPECT_EQ(host.info.back(), "(8 regs total)\n");
}

TEST_F(CommandChannel, IncrementsStartFromTheResetThenFromTheLastDump)
{
    // The first pair of brackets is the rate since the reset, 65 / 10 s = 6.500. The second is the
    // change since the last dump; as there was none, it starts from zero at the reset and shows
    // the same rate.
    fakeNow = 1010.0;
    EXPECT_EQ(run("dumpregs:UARTDR:di"),
              "\nhost.uart0/Tavel_Uart:RES:Default/UARTDR=65 (6.500/s) (+65, 6.500/s)\n(1 regs total)\n");
    // Now the two rates differ: 85 over the 20 s since the reset is 4.250/s, and the 20 added over
    // the last 10 s is 2.000/s. Without the d flag the value itself is printed in hex.
    uart.reads[0].data = {0x41 + 20};
    fakeNow = 1020.0;
    EXPECT_EQ(run("dumpregs:UARTDR:i"),
              "\nhost.uart0/Tavel_Uart:RES:Default/UARTDR=0x00000055 (4.250/s) (+20, 2.000/s)\n(1 regs total)\n");
    // A reset forgets the history.
    channel.reset();
    // The reset took place at 1020, so the interval is 5 s: 85 / 5 = 17.000/s, and the increment
    // is the full 85 again.
    fakeNow = 1025.0;
    EXPECT_EQ(run("dumpregs:UARTDR:di"),
              "\nhost.uart0/Tavel_Uart:RES:Default/UARTDR=85 (17.000/s) (+85, 17.000/s)\n(1 regs total)\n");
}

TEST_F(CommandChannel, WithoutNerioDumpAndListPrintOnlyTotals)
{
    host.nerio = nullptr;
    EXPECT_EQ(run("dumpregs:"), "\n(0 regs total)\n");
    EXPECT_EQ(run("listinsts:"), "\n(0 instances)\n");
}

TEST_F(CommandChannel, HostilePatternAnswersAtOnce)
{
    std::string pattern;
    // The loop stops at 254 characters, which is 127 times "*a", and "*b" brings the pattern to
    // 256. A matcher that retries every split for every star would grow exponentially on it.
    while (pattern.size() < 254)
        pattern += "*a";
    pattern += "*b";
    // Real time is measured here, because the fake clock stands still unless a test moves it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("dumpregs:" + pattern), "\n(0 regs total)\n");
    EXPECT_EQ(run("listinsts:" + pattern), "\n(0 instances)\n");
    // Generous: the recursive form takes longer than the age of the universe.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
} // namespace IoT_Velmora_NMS
