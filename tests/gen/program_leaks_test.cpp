// Every end of the program frees what it built. The program runs under the
// leak checker: preloaded into the plain build, or the AddressSanitizer's
// own where the build carries it; a block left over fails the run and the
// report names where it was allocated.
#include "program_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace programleaks {

using programtest::program_result;

const std::string k_platform = VELMORA_PROGRAM;
const std::string k_test_platform = VELMORA_TEST_PROGRAM;

// The leak checker's exit code, apart from every code the program gives.
constexpr int k_leak_exit_code = 23;

// The environment that runs the program under the leak checker; empty, with
// `unavailable` saying why, where this build cannot.
std::vector<std::string> leakCheckedEnvironment(std::string& unavailable)
{
    const std::string options = "exitcode=" + std::to_string(k_leak_exit_code);
#if defined(__SANITIZE_THREAD__)
    unavailable = "the leak checker does not run beside ThreadSanitizer";
    return {};
#elif defined(__SANITIZE_ADDRESS__)
    return {"ASAN_OPTIONS=detect_leaks=1", "LSAN_OPTIONS=" + options};
#else
    const std::string runtime = VELMORA_LEAK_CHECKER;
    struct stat info {};
    if (runtime.empty() || runtime[0] != '/' || ::stat(runtime.c_str(), &info) != 0) {
        unavailable = "the compiler has no LeakSanitizer run time (liblsan)";
        return {};
    }
    return {"LD_PRELOAD=" + runtime, "LSAN_OPTIONS=" + options};
#endif
}

class ProgramLeaks : public testing::Test {
protected:
    void SetUp() override
    {
        environment = leakCheckedEnvironment(unavailable);
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
    }

    static void expectNoLeak(const program_result& r, int exitCode)
    {
        EXPECT_EQ(r.exit_code, exitCode) << r.err;
        EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
    }

    std::string unavailable;
    std::vector<std::string> environment;
};

// The ends that pass through main: what the command line asks for alone,
// a command line refused, a run to its limit or stopped by the system, and
// a tree built but never run.
TEST_F(ProgramLeaks, EveryEndFreesWhatItBuilt)
{
    const struct {
        const char* what;
        const std::string& program;
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {"the version: the tree is built and configured, never run", k_platform, {"--version"}, 0},
        {"the help", k_platform, {"--help"}, 0},
        {"the instances", k_platform, {"--list-instances"}, 0},
        {"the parameters", k_platform, {"--list-params"}, 0},
        {"an unknown option", k_platform, {"--no-such-option"}, 1},
        {"an unknown parameter", k_platform, {"-C", "board.no_such_parameter=1"}, 1},
        {"a short run", k_platform, {"--simlimit", "0.01"}, 0},
        {"a run ended by its host time limit", k_test_platform, {"-C", "scenario=forever", "--timelimit", "0.2"}, 0},
        {"a run that quits before it starts", k_test_platform, {"-C", "scenario=quit_at_configure"}, 0},
        {"an exception out of the run", k_test_platform, {"-C", "scenario=throw_at_run"}, 1},
        {"a fatal message", k_test_platform, {"-C", "scenario=fatal"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectNoLeak(programtest::run_program(c.program, c.arguments, environment), c.exitCode);
    }
}

TEST_F(ProgramLeaks, AnInterruptedRunFreesWhatItBuilt)
{
    programtest::program_run run(k_test_platform, {"-C", "scenario=forever"}, environment);
    ASSERT_TRUE(run.wait_for_output("INFO: running\n", 30000));
    run.send_signal(SIGINT);
    expectNoLeak(run.finish(30000), 0);
}

} // namespace programleaks
