// scripts/run-user-side on a small project of its own, whose ctest cases
// say who ran them and write where ctest runs them: it runs the recorded
// cases alone, as uid 65534, which may write in the build folder as in a
// folder of its own; the build folder is the same after, and a folder on
// the way that other users may not enter is no hindrance. Root only, as
// the script.
#include "tests/gen/program_runner.h"
#include "tests/host/real_tools.h"
#include "tests/host/scratch_path.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ftw.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace runusersidetest {

using programtest::program_result;
using programtest::run_program;
using scripttest::k_cmake;
using scripttest::k_sources;
using scripttest::textOf;

// Two cases: one that writes into the marks folder who it is, whether it
// may write where it runs, and whether it reaches the source and build
// folders by their names; and one that only leaves a mark.
const char k_project[] =
    "cmake_minimum_required(VERSION 3.16)\n"
    "project(mini NONE)\n"
    "enable_testing()\n"
    "add_test(NAME asks COMMAND /bin/sh -c \"id -u >$ENV{MARKS}/asks; echo x >made-here && test -O made-here && "
    "echo wrote >>$ENV{MARKS}/asks; test -r ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt && "
    "test -w ${CMAKE_CURRENT_BINARY_DIR} && echo reached >>$ENV{MARKS}/asks\" --gtest_filter=Mini.Asks)\n"
    "add_test(NAME other COMMAND /bin/sh -c \"touch $ENV{MARKS}/other\" --gtest_filter=Mini.Other)\n";

// Every path below `folder` with its mode, owner and size.
std::map<std::string, std::string> treeOf(const std::string& folder)
{
    static std::map<std::string, std::string>* seen;
    std::map<std::string, std::string> tree;
    seen = &tree;
    ::nftw(
        folder.c_str(),
        [](const char* path, const struct stat* status, int, struct FTW*) {
            (*seen)[path] = std::to_string(status->st_mode) + " " + std::to_string(status->st_uid) + " " +
                            std::to_string(status->st_size);
            return 0;
        },
        16, FTW_PHYS);
    return tree;
}

class RunUserSide : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the script runs cases as another user, which root alone may";
        REQUIRE_REAL_TOOLS("setpriv", "unshare", "ctest");
        ASSERT_FALSE(folder_.path().empty());
        // The way to the build is closed to other users, as a home folder.
        ASSERT_FALSE(marks_.path().empty());
        for (const char* sub : {"closed", "closed/src"})
            ASSERT_EQ(0, ::mkdir((folder_ / sub).c_str(), 0755));
        ASSERT_EQ(0, ::chmod((folder_ / "closed").c_str(), 0700));
        ASSERT_EQ(0, ::chmod(marks_.path().c_str(), 01777));
        std::ofstream(folder_ / "closed/src/CMakeLists.txt") << k_project;
        const program_result configured =
            run_program(k_cmake, {"-S", folder_ / "closed/src", "-B", build()}, {"MARKS=" + marks_.path()});
        ASSERT_EQ(configured.exit_code, 0) << configured.out << configured.err;
    }
    std::string build() const { return folder_ / "closed/build"; }
    std::string record() const { return folder_ / "record"; }
    // The command line ctest shows for case `name`.
    std::string commandOf(const std::string& name) const
    {
        const program_result listed = run_program("/bin/sh", {"-c", "ctest --test-dir \"$0\" -N -V", build()});
        const std::string shown = "Test command: ";
        for (size_t at = 0; (at = listed.out.find(shown, at)) != std::string::npos;) {
            at += shown.size();
            const std::string command = listed.out.substr(at, listed.out.find('\n', at) - at);
            if (command.find("--gtest_filter=Mini." + name + "\"") != std::string::npos)
                return command;
        }
        return std::string();
    }
    program_result runUserSide()
    {
        return run_program(k_sources + "/scripts/run-user-side", {build(), record(), "-V"},
                           {"MARKS=" + marks_.path()});
    }

    hosttest::ScratchFolder folder_{"run_user_side"};
    // Outside the folders the run overlays, where the user may write.
    hosttest::ScratchFolder marks_{"run_user_side_marks", true};
};

TEST_F(RunUserSide, RunsTheRecordedCasesAloneAsAnOrdinaryUserThatOwnsTheBuild)
{
    const std::string asks = commandOf("Asks");
    ASSERT_FALSE(asks.empty());
    std::ofstream(record()) << asks << "\tgeteuid\t/x\n" << asks << "\tchown\t/y\n";
    const std::map<std::string, std::string> before = treeOf(folder_ / "closed");
    const program_result r = runUserSide();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("run-user-side: 1 cases as uid 65534"), std::string::npos) << r.out;
    EXPECT_EQ(textOf(marks_ / "asks"), "65534\nwrote\nreached\n");
    EXPECT_FALSE(std::ifstream(marks_ / "other").good()) << "a case not recorded ran";
    EXPECT_EQ(treeOf(folder_ / "closed"), before) << "the build or the way to it changed";
}

// A record that names nothing of the build, or nothing at all, is a run
// that failed to find its cases: never a user side that passes.
TEST_F(RunUserSide, ARecordOfNoCaseOfTheBuildFails)
{
    for (const std::string& text : {std::string(), std::string("/bin/sh \"-c\" \"true\"\tgeteuid\t/x\n")}) {
        std::ofstream(record()) << text;
        const program_result r = runUserSide();
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(text.empty() ? "holds no case" : "none of the cases"), std::string::npos) << r.err;
        EXPECT_FALSE(std::ifstream(marks_ / "asks").good());
    }
}

} // namespace runusersidetest
