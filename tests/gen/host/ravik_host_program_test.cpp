// The host in the whole program: what a user sees of it on the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <unistd.h>

#include "tests/gen/program_runner.h"
#include "tests/host/scratch_path.h"

namespace {

TEST(RavikHostProgram, MonitorClocksReportsTheClustersFrequency)
{
    struct Case {
        std::vector<std::string> extra;
        const char* report;
    };
    const Case cases[] = {
        {{}, "INFO: host.c0_clockWatcher: frequency = 50MHz\n"},
        {{"-C", "board.ref_clk_frequency=25000000"}, "INFO: host.c0_clockWatcher: frequency = 25MHz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        std::vector<std::string> arguments = {"-C", "host.monitor_clocks=1", "-C", "host.host_terminal_0.quiet=1",
                                              "-C", "host.host_terminal_1.quiet=1", "--simlimit", "0.001"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const programtest::program_result r = programtest::run_program(VELMORA_PROGRAM, arguments);
        EXPECT_EQ(0, r.exit_code) << r.err;
        EXPECT_NE(std::string::npos, r.out.find(c.report)) << r.out;
    }
    // Off by default: the watcher says nothing.
    const programtest::program_result quiet = programtest::run_program(VELMORA_PROGRAM, {"--simlimit", "0.001"});
    EXPECT_EQ(std::string::npos, quiet.out.find("c0_clockWatcher")) << quiet.out;
}

// The processor models execute no instructions: an application given with
// -a is refused aloud, once, by the model it reaches (a cluster speaks for
// its cores), never accepted in silence.
TEST(RavikHostProgram, ApplicationsAreRefusedByTheModelsWithAWarning)
{
    const std::string refused = ": the model executes no instructions; application '/bin/true' not loaded\n";
    struct Case {
        const char* application;
        std::vector<std::string> warned; // instances, in order
    };
    const Case cases[] = {
        {"host.cluster0.cpu0=/bin/true", {"host.cluster0.cpu0"}},
        {"host.cluster0=/bin/true", {"host.cluster0"}},
        {"/bin/true", {"host.cluster0", "se.cpu", "extsys0.cpu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        const programtest::program_result r = programtest::run_program(
            VELMORA_PROGRAM, {"-a", c.application, "-C", "host.host_terminal_0.quiet=1", "-C",
                              "host.host_terminal_1.quiet=1", "--simlimit", "0.001"});
        EXPECT_EQ(0, r.exit_code) << r.err;
        std::string expected;
        for (const std::string& instance : c.warned)
            expected += "WARNING: " + instance + refused;
        std::string warnings;
        for (size_t at = r.out.find("WARNING: "); at != std::string::npos; at = r.out.find("WARNING: ", at + 1)) {
            const std::string line = r.out.substr(at, r.out.find('\n', at) + 1 - at);
            if (line.find("/bin/true") != std::string::npos)
                warnings += line;
        }
        EXPECT_EQ(expected, warnings) << r.out;
    }
}

// A fast-memory configuration that cannot be used ends the program with
// code 1 once every error is reported, when the host's first bus master is
// built, before anything is simulated.
TEST(RavikHostProgram, BadFastMemoryConfigurationEndsTheProgramWithCodeOne)
{
    const std::string bad = hosttest::scratchPath("velmora_bad_fastram.cfg");
    {
        std::ofstream file(bad);
        file << "+ 0x1000 0x4000000\n# read on after the error\nX\n";
    }
    const std::string missing = hosttest::scratchPath("velmora_no_such_fastram.cfg");
    std::remove(missing.c_str());
    // A folder opens, but is no configuration: it cannot be read.
    const std::string folder = hosttest::scratchPath("velmora_fastram_folder.cfg");
    ::rmdir(folder.c_str());
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {bad, "FastRAM: ERROR in Storage - range base must be aligned to slab size\n"
              "FastRAM: ERROR - Line 3, Unrecognised code 'X'\n"
              "FastRAM: ERROR - exit because of configuration failure in '" + bad + "'\n"},
        {missing, "FastRAM: ERROR - Could not open '" + missing + "': No such file or directory\n"},
        {folder, "FastRAM: ERROR - Could not open '" + folder + "': Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The bound only guards against a hang at exit; a run takes a second.
        programtest::program_run run(VELMORA_PROGRAM, {"--simlimit", "0.001"}, {"ZOLVAR_FASTRAM=" + c.file});
        const programtest::program_result r = run.finish(30000);
        EXPECT_EQ(0, r.signal) << "still running after 30 s";
        EXPECT_EQ(1, r.exit_code);
        EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
        EXPECT_EQ(std::string::npos, r.out.find("Simulation stopped")) << r.out;
    }
    std::remove(bad.c_str());
    ::rmdir(folder.c_str());
}

} // namespace
