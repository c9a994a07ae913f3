// How ./test.sh orders its stages: the two sanitizer builds compile while
// the main folder's tests run, each folder's tests start only once its
// build has ended, a build that fails fails the run, and a run that ends
// early (its tests failed, a signal) ends the builds it started. The
// script runs from a copy beside stand-ins for the dependency, configure,
// warning check, cmake and ctest steps, which leave marks in a folder of
// the case's own.
#include "tests/gen/program_runner.h"
#include "tests/host/scratch_path.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testscripttest {

using programtest::program_result;
using programtest::program_run;
using scripttest::k_sources;
using scripttest::textOf;
using scripttest::writeExecutable;

bool marked(const std::string& file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0;
}

// A process that is gone, or a zombie that only waits to be reaped.
bool gone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = textOf("/proc/" + std::to_string(pid) + "/stat");
    const std::string::size_type close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The process ends within a bound far above what a signalled one needs.
bool ended(pid_t pid)
{
    for (int i = 0; i < 600; ++i) {
        if (gone(pid))
            return true;
        ::usleep(50000);
    }
    return false;
}

// Waits for a stand-in's mark; every stand-in's own wait is bounded too,
// so a case that goes wrong ends.
constexpr const char* k_wait_for = "wait_for() { n=0; while [ ! -e \"$1\" ]; do "
                                   "n=$((n + 1)); [ $n -le 1200 ] || return 1; sleep 0.05; done; }\n";

// The copy of test.sh with its stand-ins; MARKS is where they leave what
// they saw. The sanitizer builds' cmake writes its process id and waits
// until the main tests have seen both builds start (mark "release");
// FAIL_BUILD names a folder whose build fails; MAIN_TESTS=fail makes the
// main tests fail once both builds have started, MAIN_TESTS=hold keeps them
// running until the case signals the script.
class TestScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree_.path().empty());
        for (const char* sub : {"scripts", "tools", "marks"})
            ASSERT_EQ(0, ::mkdir((tree_ / sub).c_str(), 0755));
        writeExecutable(tree_ / "test.sh", textOf(k_sources + "/test.sh"));
        writeExecutable(tree_ / "scripts/install-deps", "#!/bin/sh\nexit 0\n");
        writeExecutable(tree_ / "scripts/configure", "#!/bin/sh\nmkdir -p \"$1\"\n");
        writeExecutable(tree_ / "scripts/check-build-warnings", "#!/bin/sh\ntouch \"$MARKS/$1.checked\"\n");
        writeExecutable(tree_ / "tools/cmake",
                        std::string("#!/bin/sh\n") + k_wait_for +
                            "[ \"$1\" = --build ] || exit 9\n"
                            "dir=$2\n"
                            "[ \"$dir\" = build ] && exit 0\n"
                            "echo \"compiling $dir\"\n"
                            "nice >\"$MARKS/$dir.nice\"\n"
                            "if [ -e /proc/self/autogroup ]; then cat /proc/self/autogroup >\"$MARKS/$dir.group\"; fi\n"
                            "echo $$ >\"$MARKS/$dir.pid\"\n"
                            "touch \"$MARKS/$dir.started\"\n"
                            "wait_for \"$MARKS/release\" || exit 8\n"
                            "if [ \"$FAIL_BUILD\" = \"$dir\" ]; then echo \"$dir: error in a compile\"; exit 1; fi\n"
                            "touch \"$MARKS/$dir.built\"\n");
        writeExecutable(tree_ / "tools/ctest",
                        std::string("#!/bin/sh\n") + k_wait_for +
                            "dir=$(basename \"$PWD\")\n"
                            "if [ \"$dir\" = build ]; then\n"
                            "  echo $$ >\"$MARKS/testing\"\n"
                            "  if [ \"$MAIN_TESTS\" = hold ]; then wait_for \"$MARKS/never\"; exit 7; fi\n"
                            "  if ! wait_for \"$MARKS/build-asan.started\" || ! wait_for \"$MARKS/build-tsan.started\"; then\n"
                            "    echo 'the sanitizer builds did not start while the tests ran'; exit 1\n"
                            "  fi\n"
                            "  [ \"$MAIN_TESTS\" = fail ] && exit 1\n"
                            "  touch \"$MARKS/release\"; exit 0\n"
                            "fi\n"
                            "[ -e \"$MARKS/$dir.built\" ] || { echo \"$dir tests before their build ended\"; exit 1; }\n"
                            "touch \"$MARKS/$dir.tested\"\n");
    }

    std::vector<std::string> environment(const std::vector<std::string>& more) const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> env = {
            "PATH=" + (tree_ / "tools") + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
            "MARKS=" + (tree_ / "marks")};
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }

    std::string mark(const std::string& name) const { return tree_ / ("marks/" + name); }

    // The process id a stand-in wrote in its mark; 0 until it has.
    pid_t pidIn(const std::string& name) const
    {
        const std::string text = textOf(mark(name));
        return text.empty() || text.back() != '\n' ? 0 : std::atoi(text.c_str());
    }
    pid_t pidOf(const std::string& folder) const { return pidIn(folder + ".pid"); }

    hosttest::ScratchFolder tree_{"test_script"};
};

TEST_F(TestScript, TheSanitizerBuildsCompileWhileTheMainTestsRunAndEachFolderTestsAfterItsBuild)
{
    const program_result r = programtest::run_program(tree_ / "test.sh", {}, environment({}));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const char* folder : {"build-asan", "build-tsan"}) {
        EXPECT_TRUE(marked(mark(std::string(folder) + ".tested"))) << folder;
        EXPECT_TRUE(marked(mark(std::string(folder) + ".checked"))) << folder << "'s warnings";
        EXPECT_NE(r.out.find(std::string("compiling ") + folder), std::string::npos)
            << "the build's output is shown\n" << r.out;
    }
    EXPECT_TRUE(marked(mark("build.checked")));
    // Each build at its niceness, which where Linux schedules sessions as
    // groups (autogroup) holds for the build's session group too. The
    // kernel lets a user other than root change a group's only every tenth
    // of a second, whoever changed one last, so only root's is sure.
    for (const auto& [folder, niceness] : {std::pair<std::string, std::string>{"build-asan", "10"},
                                           std::pair<std::string, std::string>{"build-tsan", "19"}}) {
        EXPECT_EQ(textOf(mark(folder + ".nice")), niceness + "\n") << folder;
        if (marked("/proc/self/autogroup") && ::geteuid() == 0) {
            EXPECT_NE(textOf(mark(folder + ".group")).find(" nice " + niceness + "\n"), std::string::npos)
                << folder << ": " << textOf(mark(folder + ".group"));
        }
    }
    for (const char* stage : {"build", "tests", "asan-build", "asan-tests", "tsan-build", "tsan-tests", "total"})
        EXPECT_NE(r.out.find(std::string("test.sh: ") + stage + " "), std::string::npos) << stage << "\n" << r.out;
}

TEST_F(TestScript, ASanitizerBuildThatFailsFailsTheRunWithItsOutputAndNoTestsOfItsFolder)
{
    for (const char* folder : {"build-asan", "build-tsan"}) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(0, std::system(("rm -f " + tree_ / "marks/*").c_str()));
        const program_result r =
            programtest::run_program(tree_ / "test.sh", {}, environment({std::string("FAIL_BUILD=") + folder}));
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.out.find(std::string(folder) + ": error in a compile"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(std::string("the build of ") + folder + " failed"), std::string::npos) << r.err;
        EXPECT_FALSE(marked(mark(std::string(folder) + ".tested")));
        EXPECT_FALSE(marked(mark("build-tsan.tested")));
    }
}

TEST_F(TestScript, MainTestsThatFailEndTheRunAndTheBuildsItStarted)
{
    program_run run(tree_ / "test.sh", {}, environment({"MAIN_TESTS=fail"}));
    const program_result r = run.finish(120000);
    EXPECT_NE(r.exit_code, 0) << r.out << r.err;
    ASSERT_TRUE(pidOf("build-asan") > 0 && pidOf("build-tsan") > 0);
    for (const char* folder : {"build-asan", "build-tsan"})
        EXPECT_TRUE(ended(pidOf(folder))) << folder << "'s build still runs";
    EXPECT_FALSE(marked(mark("build-asan.tested")));
}

// INT as a user's ^C sends it, to the script and the tests it waits for,
// not to the builds (sessions of their own); TERM as a job is cancelled.
TEST_F(TestScript, ASignalDuringTheMainTestsEndsTheRunAndTheBuildsItStarted)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(0, std::system(("rm -f " + tree_ / "marks/*").c_str()));
        program_run run(tree_ / "test.sh", {}, environment({"MAIN_TESTS=hold"}));
        ASSERT_TRUE(run.wait_until(
            [&] { return pidIn("testing") > 0 && pidOf("build-asan") > 0 && pidOf("build-tsan") > 0; }, 60000));
        run.send_signal(signal);
        ::kill(pidIn("testing"), signal);
        const program_result r = run.finish(120000);
        EXPECT_NE(r.exit_code, 0) << r.out << r.err;
        for (const char* folder : {"build-asan", "build-tsan"})
            EXPECT_TRUE(ended(pidOf(folder))) << folder << "'s build still runs";
        EXPECT_FALSE(marked(mark("build-asan.tested")));
    }
}

} // namespace testscripttest
