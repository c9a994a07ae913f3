// What the program run as the other user reaches. It starts in its copy's
// folder, which that user may enter, wherever the case runs: a case's own
// working folder lies in the build tree, closed to other users in a clone
// made under umask 077.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/program_folder.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace anotheruserreach {
namespace {

const int k_limit_ms = 120000; // for one wait on a busy machine

// From a working folder closed to every other user, the program as the
// other user runs as from any other: it starts in its copy's folder, where
// it finds no region file, instead of one whose region file's name it may
// not look at (which ends the run, "unable to read file: Permission
// denied"). A folder the case names itself is kept.
TEST(AnotherUser, StartsTheProgramInAFolderThatUserMayEnter)
{
    const programtest::another_user nobody(VELMORA_PROGRAM);
    if (!nobody.unavailable().empty())
        GTEST_SKIP() << nobody.unavailable();
    EXPECT_EQ(nobody.started().working_folder, std::filesystem::path(nobody.program()).parent_path().string());
    programtest::given_streams own;
    own.working_folder = "/";
    EXPECT_EQ(nobody.started(own).working_folder, "/");

    const hosttest::ScratchFolder closed("closed_working_folder");
    ASSERT_FALSE(closed.path().empty());
    ASSERT_EQ(0, ::fchmod(closed.fd(), 0700));
    const hosttest::ChildOutput run = hosttest::outputOfABoundedChild(
        [&] {
            if (::chdir(closed.path().c_str()) != 0)
                ::_exit(2);
            const programtest::program_result r = programtest::run_program(
                nobody.setpriv(), nobody.arguments({"--version"}), {}, nobody.started());
            std::printf("%d\n%s", r.exit_code, r.err.c_str());
            std::fflush(stdout);
            ::_exit(0);
        },
        k_limit_ms / 1000);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "0\n");
}

} // namespace
} // namespace anotheruserreach
