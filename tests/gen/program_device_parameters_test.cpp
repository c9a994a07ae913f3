// Device parameters as a user gives them on the real program's command
// line: list texts the firewall cannot read as numbers, negative clock
// ratios and card images the card's size field cannot describe.
#include "program_runner.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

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
