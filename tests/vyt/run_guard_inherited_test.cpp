// The run guard's tests pass whatever signal actions the test programs
// start with: ignored (nohup, a background job of a script, some CI
// runners) or blocked, as env(1) leaves them; each case sets the actions it
// depends on. The stress binary repeats, and ends at SIGTERM. Each run of
// it here is a few rounds a repetition: what the signal states change is
// the rounds' behaviour, which its own case stresses at full length; the
// time limits only end a hang.
#include "tests/gen/program_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_vyt_tests = VYT_TESTS_BINARY;
const std::string k_stress = VYT_RUN_GUARD_STRESS_BINARY;
const std::string k_end_signals = "INT,TERM,HUP,USR1,USR2,ALRM,VTALRM,PROF";
const std::vector<std::string> k_short_rounds = {"VELMORA_STRESS_ROUNDS=50"};

TEST(VytRunGuardInherited, TheCasesPassWithTheSignalsIgnoredOrBlockedAtStart)
{
    const struct {
        const char* what;
        std::string how; // env's option
    } cases[] = {
        {"SIGINT ignored", "--ignore-signal=INT"},
        {"the end signals and SIGQUIT ignored", "--ignore-signal=" + k_end_signals + ",QUIT,PIPE"},
        {"the end signals and SIGQUIT blocked", "--block-signal=" + k_end_signals + ",QUIT,PIPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const program_result cases_run =
            programtest::run_program("/usr/bin/env", {c.how, k_vyt_tests, "--gtest_filter=VytRunGuard.*"});
        EXPECT_EQ(cases_run.exit_code, 0) << "signal " << cases_run.signal << "\n" << cases_run.out << cases_run.err;
        const program_result stress =
            programtest::run_program("/usr/bin/env", {c.how, k_stress, "--gtest_repeat=2"}, k_short_rounds);
        EXPECT_EQ(stress.exit_code, 0) << "signal " << stress.signal << "\n" << stress.out << stress.err;
    }
}

// Mid-repetition: the rounds have the end signals caught, SIGTERM aside;
// also when it started blocked.
TEST(VytRunGuardInherited, TheStressBinaryEndsAtSIGTERM)
{
    for (const char* how : {"--default-signal=TERM", "--block-signal=TERM"}) {
        SCOPED_TRACE(how);
        programtest::program_run run("/usr/bin/env", {how, k_stress, "--gtest_repeat=-1"}, k_short_rounds);
        ASSERT_TRUE(run.wait_for_output("Repeating all tests (iteration 2)", 60000));
        run.send_signal(SIGTERM);
        const program_result r = run.finish(20000);
        EXPECT_EQ(r.signal, SIGTERM) << "exit code " << r.exit_code;
    }
}

} // namespace
