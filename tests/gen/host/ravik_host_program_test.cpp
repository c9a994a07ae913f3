// The host in the whole program: what a user sees of it on the command line.
#include <gtest/gtest.h>

#include <string>

#include "tests/gen/program_runner.h"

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

} // namespace
