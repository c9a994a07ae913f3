// The program as another user runs from a copy that user can reach, with
// the plug-ins it loads beside it, even when the build tree is closed to
// that user (a clone in a private home folder); the copy goes afterwards.
// Where no folder that user may enter lets a program run, it is
// unavailable, saying why, for the case to skip.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/bounded_child.h"
#include "tests/host/image_files.h"
#include "tests/host/mount_tree.h"
#include "tests/host/other_user.h"
#include "tests/host/program_folder.h"
#include "tests/host/small_file_system.h"
#include "tests/host/who_may_change.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

TEST(AnotherUser, RunsAProgramInAFolderItCannotEnterFromACopy)
{
    namespace fs = std::filesystem;
    imagefiles::Folder folder;
    // A build tree of the program's, in a folder closed to other users.
    const std::string closed = folder.makeDirectory("private");
    ASSERT_EQ(0, ::chmod(closed.c_str(), 0700));
    struct Emptied {
        ~Emptied()
        {
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::directory_iterator(path, ignored))
                fs::remove(entry.path(), ignored);
        }
        std::string path;
    } emptied{closed};
    const fs::path built(VELMORA_PROGRAM);
    for (const fs::directory_entry& entry : fs::directory_iterator(built.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (entry.path() == built || name.find(".so") != std::string::npos) {
            std::error_code error;
            fs::copy_file(entry.path(), fs::path(closed) / name, error);
            ASSERT_FALSE(error) << name << ": " << error.message();
        }
    }
    const std::string program = closed + "/" + built.filename().string();
    ASSERT_EQ(closed, programtest::closed_folder_on_the_way(closed + "/x"));

    std::string copy;
    {
        const programtest::another_user nobody(program);
        if (!nobody.unavailable().empty())
            GTEST_SKIP() << nobody.unavailable();
        copy = nobody.program();
        EXPECT_NE(program, copy);
        EXPECT_EQ(built.filename(), fs::path(copy).filename());
        EXPECT_EQ("", programtest::closed_folder_on_the_way(copy));
        const programtest::program_result r =
            programtest::run_program(nobody.setpriv(), nobody.arguments({"--version"}), {}, nobody.started());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(0u, r.out.rfind("IoT_Velmora ", 0)) << r.out;
        EXPECT_EQ("", r.err);
    }
    EXPECT_NE(0, ::access(copy.c_str(), F_OK)) << "the copy is left behind";
    EXPECT_NE(0, ::access(fs::path(copy).parent_path().c_str(), F_OK)) << "its folder is left behind";
}

// The folders a copy for the other user could go in, in mounts of the child's
// own, each mounted again noexec with every mount beneath it (a folder
// that is not there holds no copy); "" when done, else why not.
std::string mountedNoexec(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        struct stat there {};
        if (::stat(folder.c_str(), &there) != 0)
            continue;
        const std::string why = hosttest::mountAgainNoexec(folder);
        if (!why.empty())
            return why;
    }
    return "";
}

// The copy is not made, and the refusal names each folder tried, the
// first ones as `first` says: the refusal.
std::string expectNoFolderLetsTheCopyRun(const std::string& first)
{
    const programtest::another_user nobody(VELMORA_PROGRAM);
    EXPECT_EQ(nobody.program(), "");
    const std::string refused = "no folder " + hosttest::otherUserText() + " may enter lets a program run: ";
    EXPECT_EQ(nobody.unavailable().rfind(refused + first, 0), 0u)
        << nobody.unavailable();
    return nobody.unavailable();
}

std::string textOfTheMarker(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In mounts of a child's own, every folder it could copy the program to
// is mounted noexec: the temporary folders and the build tree.
TEST(AnotherUser, WhereNoFolderLetsTheCopyRunItIsUnavailableSayingWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root runs the program as another user";
    if (programtest::tool_path("setpriv").empty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    const std::string noMounts = hosttest::smallfs::privateMountsUnavailable();
    if (!noMounts.empty())
        GTEST_SKIP() << noMounts;
    const std::string build = hosttest::runningBinaryFolder();
    const hosttest::OwnMountsRun run = hosttest::inMountsOfItsOwn([&](const hosttest::SkipOwnMounts& skip) {
        ::setenv("TMPDIR", "/tmp", 1);
        ::unsetenv("TEST_TMPDIR");
        // A folder lent by a case that started this one is none of these.
        ::unsetenv(hosttest::k_programFolderVariable);
        const std::string why = mountedNoexec({"/tmp", "/var/tmp", "/dev/shm", build});
        if (!why.empty())
            skip("the folders cannot be mounted again noexec here: " + why);
        // The build tree mounted noexec here, or closed to other users in a
        // clone in a private home; a /tmp that is not root's sticky folder
        // (a root folder of mode 0777) refused before its mount is looked at.
        const bool tmpIsRoots = hosttest::whereAnotherUserMayChange("/tmp").at.empty();
        const std::string refusal = expectNoFolderLetsTheCopyRun(
            tmpIsRoots ? "/tmp is mounted noexec, " : "/tmp may be changed by another user at /tmp ");
        EXPECT_NE(refusal.find(", the build tree is "), std::string::npos) << refusal;
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.exitCode, 0) << "a failure was recorded: the copy was made, or its refusal was a fault";
}

// Where a mount lies beneath a folder made noexec (a CI runner's TMPDIR on
// a tmpfs of its own under /tmp, a clone that is a mount of its own there),
// that mount is noexec too, and it is still there, not the empty mount
// point or what lies beneath it: a copy is made nowhere, and the refusal
// names TMPDIR for its mount, not for being gone. The machine's /tmp is a
// fresh tmpfs in the child's mounts.
struct MountBeneathTmp {
    const char* name;
    bool ciOwnFileSystem; // /tmp/ci a tmpfs of its own, else a folder of /tmp's
    bool cloneIsMount;    // /tmp/ci/velmora a tmpfs of its own, else a folder
    bool olderBeneath;    // an older TMPDIR beneath the mounts at its name
    bool coveredMount;    // a mount in the older TMPDIR, which the clone's covers
};
void PrintTo(const MountBeneathTmp& layout, std::ostream* os) { *os << layout.name; }

class AnotherUserBeneathTmp : public testing::TestWithParam<MountBeneathTmp> {};

TEST_P(AnotherUserBeneathTmp, WhereNoFolderLetsTheCopyRunAMountBeneathOneIsNoexecToo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root runs the program as another user";
    if (programtest::tool_path("setpriv").empty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    const MountBeneathTmp layout = GetParam();
    const std::string build = hosttest::runningBinaryFolder();
    const hosttest::OwnMountsRun run = hosttest::inMountsOfItsOwn([&](const hosttest::SkipOwnMounts& skip) {
        const std::string tmpdir = "/tmp/ci/velmora/tmp";
        const auto makeTmpdir = [&tmpdir](const std::string& whose) {
            EXPECT_EQ(0, ::mkdir(tmpdir.c_str(), 0755));
            EXPECT_EQ(0, ::chmod(tmpdir.c_str(), 0755));
            std::ofstream(tmpdir + "/marker") << whose;
        };
        if (::mount("velmora-machine-tmp", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
            skip(std::string("cannot mount a tmpfs at /tmp: ") + std::strerror(errno));
        // Each folder open to the other user whatever the umask, as a clone's
        // way must be for a copy there.
        EXPECT_EQ(0, ::mkdir("/tmp/ci", 0755));
        EXPECT_EQ(0, ::chmod("/tmp/ci", 0755));
        if (layout.ciOwnFileSystem) {
            EXPECT_EQ(0, ::mount("velmora-ci", "/tmp/ci", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"));
        }
        EXPECT_EQ(0, ::mkdir("/tmp/ci/velmora", 0755));
        EXPECT_EQ(0, ::chmod("/tmp/ci/velmora", 0755));
        if (layout.olderBeneath) {
            makeTmpdir("the older tree's");
        }
        // No path reaches it once covered; the name leads to a folder.
        if (layout.coveredMount) {
            EXPECT_EQ(0, ::mkdir((tmpdir + "/x").c_str(), 0755));
            EXPECT_EQ(0, ::mount("velmora-covered", (tmpdir + "/x").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ""));
        }
        if (layout.cloneIsMount) {
            EXPECT_EQ(0, ::mount("velmora-clone", "/tmp/ci/velmora", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"));
        }
        makeTmpdir("the clone's");
        if (layout.coveredMount) {
            EXPECT_EQ(0, ::mkdir((tmpdir + "/x").c_str(), 0755));
        }
        if (testing::Test::HasFailure())
            return 1;
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        ::unsetenv("TEST_TMPDIR");
        ::unsetenv(hosttest::k_programFolderVariable);
        // The child laid out all of /tmp itself: a refusal there is a fault.
        // The machine's other folders skip the case as above.
        EXPECT_EQ("", mountedNoexec({"/tmp"}));
        const std::string why = mountedNoexec({"/var/tmp", "/dev/shm", build});
        if (!why.empty())
            skip("the folders cannot be mounted again noexec here: " + why);
        EXPECT_EQ("the clone's", textOfTheMarker(tmpdir + "/marker"));
        expectNoFolderLetsTheCopyRun(tmpdir + " is mounted noexec, /tmp is mounted noexec, ");
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.exitCode, 0) << layout.name;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AnotherUserBeneathTmp,
    testing::Values(MountBeneathTmp{"TmpdirOnAFileSystemOfItsOwn", true, false, false, false},
                    MountBeneathTmp{"TmpdirInACloneMountedInAFolderOfTmpOverAnOlderOne", false, true, true, false},
                    MountBeneathTmp{"TmpdirInACloneMountedOnAFileSystemOfItsOwn", true, true, false, false},
                    MountBeneathTmp{"TmpdirInACloneOverAnOlderOneWithAMountInIt", true, true, true, true}),
    [](const testing::TestParamInfo<MountBeneathTmp>& info) { return std::string(info.param.name); });

} // namespace
