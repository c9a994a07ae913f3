// The program as another user runs from a copy that user can reach, with
// the plug-ins it loads beside it, even when the build tree is closed to
// that user (a clone in a private home folder); the copy goes afterwards.
// Where no folder that user may enter lets a program run, it is
// unavailable, saying why, for the case to skip.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/bounded_child.h"
#include "tests/host/image_files.h"
#include "tests/host/program_folder.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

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
            programtest::run_program(nobody.setpriv(), nobody.arguments({"--version"}));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(0u, r.out.rfind("IoT_Velmora ", 0)) << r.out;
        EXPECT_EQ("", r.err);
    }
    EXPECT_NE(0, ::access(copy.c_str(), F_OK)) << "the copy is left behind";
    EXPECT_NE(0, ::access(fs::path(copy).parent_path().c_str(), F_OK)) << "its folder is left behind";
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
    const int cannotMount = 77;
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        if (!hosttest::smallfs::enterPrivateMounts().empty())
            ::_exit(cannotMount);
        ::setenv("TMPDIR", "/tmp", 1);
        ::unsetenv("TEST_TMPDIR");
        for (const std::string& folder : {std::string("/tmp"), std::string("/var/tmp"), std::string("/dev/shm"),
                                          build}) {
            struct statvfs mounted {};
            if (::statvfs(folder.c_str(), &mounted) != 0)
                continue;
            // A bind mount of its own keeps the flags it had, and adds noexec.
            const unsigned long kept = mounted.f_flag & (ST_RDONLY | ST_NOSUID | ST_NODEV);
            if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_NOEXEC | kept, nullptr) != 0)
                ::_exit(cannotMount);
        }
        {
            const programtest::another_user nobody(VELMORA_PROGRAM);
            EXPECT_EQ(nobody.program(), "");
            EXPECT_EQ(nobody.unavailable().rfind("no folder uid 65534 may enter lets a program run: /tmp is "
                                                 "mounted noexec, ",
                                                 0),
                      0u)
                << nobody.unavailable();
            // Mounted noexec here, or closed to other users in a clone in a
            // private home.
            EXPECT_NE(nobody.unavailable().find(", the build tree is "), std::string::npos) << nobody.unavailable();
        }
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    });
    if (code == cannotMount)
        GTEST_SKIP() << "the folders cannot be mounted again noexec here";
    EXPECT_EQ(code, 0) << "a failure was recorded: the copy was made, or its refusal was a fault";
}

} // namespace
