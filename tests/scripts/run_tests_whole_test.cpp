// scripts/run-tests-whole on a small CMake project of its own: one test
// binary that passes whole, and one whose cases each need a process of
// their own (labelled own_process), as the SystemC scenario binaries do.
#include "tests/gen/program_runner.h"
#include "tests/scripts/script_tree.h"
#include "tests/host/program_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace runtestswholetest {

using programtest::program_result;
using programtest::run_program;

using scripttest::k_cmake;
using scripttest::k_sources;

const char k_lists[] = "cmake_minimum_required(VERSION 3.16)\n"
                       "project(tiny CXX)\n"
                       "enable_testing()\n"
                       "find_package(GTest REQUIRED)\n"
                       "include(GoogleTest)\n"
                       "add_executable(whole_tests whole_test.cpp)\n"
                       "target_link_libraries(whole_tests GTest::gtest_main)\n"
                       "gtest_discover_tests(whole_tests)\n"
                       "add_executable(fresh_tests fresh_test.cpp)\n"
                       "target_link_libraries(fresh_tests GTest::gtest_main)\n"
                       "gtest_discover_tests(fresh_tests PROPERTIES LABELS own_process)\n";

const char k_whole[] = "#include <gtest/gtest.h>\n"
                       "TEST(Whole, One) {}\n"
                       "TEST(Whole, Two) {}\n";

// Each case takes the process's one first turn: one process runs one case.
const char k_fresh[] = "#include <gtest/gtest.h>\n"
                       "static int turns = 0;\n"
                       "TEST(Fresh, One) { EXPECT_EQ(turns++, 0); }\n"
                       "TEST(Fresh, Two) { EXPECT_EQ(turns++, 0); }\n";

// A case of `suite` that finds every standard signal at its default and
// none blocked.
std::string signalsCase(const std::string& suite)
{
    return "#include <gtest/gtest.h>\n"
           "#include <signal.h>\n"
           "TEST(" + suite + ", SignalsAtTheirDefault) {\n"
           "  sigset_t blocked;\n"
           "  ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, nullptr, &blocked));\n"
           "  for (int s = 1; s <= 31; ++s) {\n"
           "    if (s == SIGKILL || s == SIGSTOP) continue;\n"
           "    struct sigaction action {};\n"
           "    sigaction(s, nullptr, &action);\n"
           "    EXPECT_EQ(action.sa_handler, SIG_DFL) << strsignal(s);\n"
           "    EXPECT_EQ(sigismember(&blocked, s), 0) << strsignal(s);\n"
           "  }\n"
           "}\n";
}

// The small project in `folder`/src, built in `folder`/build, with `whole`
// and `fresh` as the sources of its two binaries; "" once built, else why not.
std::string buildTheProject(const hosttest::ProgramFolder& folder, const std::string& whole, const std::string& fresh)
{
    if (::mkdir((folder / "src").c_str(), 0755) != 0)
        return "cannot make " + folder / "src";
    std::ofstream(folder / "src/CMakeLists.txt") << k_lists;
    std::ofstream(folder / "src/whole_test.cpp") << whole;
    std::ofstream(folder / "src/fresh_test.cpp") << fresh;
    const std::string build = folder / "build";
    const program_result configured = run_program(k_cmake, {"-S", folder / "src", "-B", build});
    if (configured.exit_code != 0)
        return configured.out + configured.err;
    const program_result built = run_program(k_cmake, {"--build", build});
    return built.exit_code == 0 ? std::string() : built.out + built.err;
}

TEST(RunTestsWhole, ABinaryWhoseCasesNeedAProcessEachRunsAsCtestRunsIt)
{
    // make builds there, and the binaries it builds run from there.
    const hosttest::ProgramFolder folder("run_tests_whole", false, true);
    if (!folder.unavailable().empty())
        GTEST_SKIP() << folder.unavailable();
    ASSERT_EQ(buildTheProject(folder, k_whole, k_fresh), "");
    const std::string build = folder / "build";

    const program_result r = run_program(k_sources + "/scripts/run-tests-whole", {build});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "ok       whole_tests\n"
                     "ok       fresh_tests (a case a process, as ctest runs it)\n");

    // A case that fails is listed and fails the run, either way.
    std::ofstream(folder / "src/whole_test.cpp") << k_whole << "TEST(Whole, Three) { FAIL(); }\n";
    ASSERT_EQ(run_program(k_cmake, {"--build", build}).exit_code, 0);
    const program_result failing = run_program(k_sources + "/scripts/run-tests-whole", {build});
    EXPECT_EQ(failing.exit_code, 1);
    EXPECT_NE(failing.out.find("FAIL rc=1 whole_tests\n    [  FAILED  ] Whole.Three ("), std::string::npos)
        << failing.out;
}

// Started with signals ignored and blocked (nohup, a background job of a
// script, a CI runner), it starts the binaries as ctest does, each signal
// at its default, whether it runs them whole or a case a process.
TEST(RunTestsWhole, TheBinariesStartWithEverySignalAtItsDefault)
{
    // make builds there, and the binaries it builds run from there.
    const hosttest::ProgramFolder folder("run_tests_whole", false, true);
    if (!folder.unavailable().empty())
        GTEST_SKIP() << folder.unavailable();
    ASSERT_EQ(buildTheProject(folder, signalsCase("Whole"), signalsCase("Fresh")), "");
    const program_result r =
        run_program("/usr/bin/env", {"--ignore-signal=INT,TERM,HUP,QUIT,USR1,PIPE", "--block-signal=USR2,ALRM",
                                     k_sources + "/scripts/run-tests-whole", folder / "build"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "ok       whole_tests\n"
                     "ok       fresh_tests (a case a process, as ctest runs it)\n");
}

} // namespace runtestswholetest
