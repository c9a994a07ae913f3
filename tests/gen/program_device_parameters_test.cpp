// Device parameters as a user gives them on the real program's command
// line: list texts the firewall cannot read as numbers, negative clock
// ratios, values outside a listed range, values beyond what a component
// keeps that it gives a meaning, and card images the card's size field
// cannot describe.
#include "program_runner.h"
#include "tests/host/image_files.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A namespace of its own: the folder's sources share one unity unit.
namespace deviceparameters {

using programtest::program_result;
using programtest::run_program;

const std::string k_program = VELMORA_PROGRAM;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The run goes on with the list rule's values, and says which list and
// which text it did not read.
TEST(ProgramDeviceParameters, AFirewallListThatIsNoNumberIsNamed)
{
    const program_result r = run_program(k_program, {"-C", "host.firewall.MA_SPT=abc", "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "WARNING: host.firewall: MA_SPT holds entries that are not 32-bit numbers: entry 0 "
                                "\"abc\" reads as 0\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "se.firewall: MA_SPT")) << "the other firewall's lists are its own";
}

// A clock ratio has a range: the listing shows it, and a negative one (which
// would read as 2^64 - 1) stops the program before anything is simulated.
TEST(ProgramDeviceParameters, ClockRatiosAreNeverNegative)
{
    const program_result listing = run_program(k_program, {"--list-params"});
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    for (const char* name : {"board.clock32k.div", "board.odun_kmi0.clk_divider.mul"}) {
        const std::string::size_type at = listing.out.find(std::string("\n") + name + " ");
        ASSERT_NE(at, std::string::npos) << name;
        const std::string line = listing.out.substr(at + 1, listing.out.find('\n', at + 1) - at - 1);
        EXPECT_TRUE(contains(line, " 0..9223372036854775807 ")) << line;
    }
    for (const char* name : {"board.clock32k.div", "host.uart0.clk_divider.mul"}) {
        const program_result r = run_program(k_program, {"-C", std::string(name) + "=-1", "--simlimit", "0.001"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, std::string("ERROR: option '-C': parameter '") + name +
                             "' value -1 is out of range 0..9223372036854775807\n");
    }
}

// The listing line of a parameter ("" when it is not listed).
std::string listedLine(const std::string& listing, const std::string& name)
{
    const std::string::size_type at = listing.find("\n" + name + " ");
    if (at == std::string::npos)
        return "";
    return listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
}

// A parameter's listed range is the range its component takes: the listing
// shows the largest monitor table, and a value outside it (which would be
// replaced by a default) stops the program before anything is simulated,
// naming the parameter and the range.
TEST(ProgramDeviceParameters, AValueOutsideTheListedRangeIsRefused)
{
    const struct {
        const char* name;
        const char* value;
        const char* range;
    } cases[] = {
        {"host.exclusive_monitor.number_of_monitors", "1025", "1..1024"},
        {"host.exclusive_monitor.number_of_monitors", "4294967295", "1..1024"},
    };
    const program_result listing = run_program(k_program, {"--list-params"});
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const std::string line = listedLine(listing.out, c.name);
        EXPECT_TRUE(contains(line, std::string(" ") + c.range + " ")) << line;

        const program_result r =
            run_program(k_program, {"-C", std::string(c.name) + "=" + c.value, "--simlimit", "0.001"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, std::string("ERROR: option '-C': parameter '") + c.name + "' value " + c.value +
                             " is out of range " + c.range + "\n");
        EXPECT_EQ(r.out, "") << "nothing is simulated";
    }
    // Both ends of the monitor table are taken as given, without a word.
    const program_result ends =
        run_program(k_program, {"-C", "host.exclusive_monitor.number_of_monitors=1024", "-C",
                                "se.exclusive_monitor_to_fc1.number_of_monitors=1", "--simlimit", "0.001"});
    EXPECT_EQ(ends.exit_code, 0) << ends.err;
    EXPECT_FALSE(contains(ends.out, "number_of_monitors")) << ends.out;
}

// A value beyond what a component keeps, which the component gives a
// meaning, is taken: the listing shows the whole range the component reads,
// and the run does what the value means. The recorder's level -1 counts as
// a high one (its loaded records are listed) and its time base -1 is
// written unsigned; a read pattern past 32 bits and a telnet port past 16
// bits are taken, the port search starting at the low 16 bits; the UART's
// rates keep their low 32 bits.
TEST(ProgramDeviceParameters, AValueAComponentGivesAMeaningIsTaken)
{
    const std::string whole = " -9223372036854775808..9223372036854775807 ";
    const struct {
        const char* name;
        std::string range;
    } listed[] = {
        {"vis_dashboard.recorder.verbose", whole},
        {"vis_dashboard.recorder.recordingTimeBase", whole},
        {"soc.reservedMem.read_data", " - "},
        {"host.host_terminal_0.start_port", " 0..4294967295 "},
        {"host.uart0.baud_rate", whole},
        {"host.uart0.clock_rate", whole},
    };
    const program_result listing = run_program(k_program, {"--list-params"});
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    for (const auto& l : listed) {
        const std::string line = listedLine(listing.out, l.name);
        EXPECT_TRUE(contains(line, l.range)) << l.name << ": " << line;
    }

    hosttest::ScratchFolder folder("velmora_meanings");
    ASSERT_FALSE(folder.path().empty());
    const std::string playback = folder / "play.rec";
    const std::string recording = folder / "out.rec";
    std::ofstream(playback) << "E 1 2 KEYDOWN 0x1c 0 0 0 0 0 NULL\n";
    const std::string recorder = "vis_dashboard.recorder.";
    const program_result r = run_program(
        k_program,
        {"-C", recorder + "verbose=-1", "-C", recorder + "recordingTimeBase=-1", "-C",
         recorder + "recordingFileName=" + recording, "-C", recorder + "playbackFileName=" + playback, "-C",
         "soc.reservedMem.read_data=0x100000000", "-C", "host.host_terminal_0.start_port=70000", "-C",
         "host.host_terminal_0.start_telnet=false", "-C", "host.uart0.baud_rate=0x100009600", "-C",
         "host.uart0.clock_rate=0x100E10000", "--simlimit", "0.0001"},
        {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "out of range")) << r.err;
    EXPECT_FALSE(contains(r.out + r.err, "baud_rate")) << "38400 is a usable rate:\n" << r.out << r.err;
    // Level 2 and above list the loaded records.
    EXPECT_TRUE(contains(r.out, "recorder: PLAYINIT[  0]: E ")) << r.out;
    std::ifstream written(recording);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(text, "\nT 18446744073709551615 # timebase 1/N seconds for 1Hz master clock\n")) << text;
    // 70000 starts the search at 4464; it takes a port within 1000 of it.
    const std::string listening = "host:host_terminal_0: Listening for serial connection on port ";
    const std::string::size_type at = r.out.find(listening);
    ASSERT_NE(at, std::string::npos) << r.out;
    const int port = std::stoi(r.out.substr(at + listening.size()));
    EXPECT_GE(port, 4464);
    EXPECT_LT(port, 4464 + 1000);
}

// An SDHC image smaller than one unit of the card's size field ends the run
// with the card's size error instead of showing a card of 2 TiB.
TEST(ProgramDeviceParameters, AnSdhcImageBelow512KiBIsRefused)
{
    imagefiles::Folder folder;
    const std::string image = folder.make("small.img", 100 * 1024);
    const program_result r =
        run_program(k_program, {"-C", "board.msd_mmc.p_mmc_file=" + image, "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "FATAL ERROR: board.msd_mmc: Backing store is 102400 bytes long; we need it to be "
                                "at least 524288 bytes\n"))
        << r.out;
}

} // namespace deviceparameters
