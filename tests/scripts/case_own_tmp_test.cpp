// The case's own /tmp where the clone is a mount of its own beneath a
// folder of /tmp (a checkout bound at /tmp/ci/velmora, a container's
// workspace volume): what the case names through the folders bound back
// is the clone's, not the empty mount point nor a tree lying beneath it.
// Each layout is made in a bounded child with mounts of its own: a fresh
// tmpfs at /tmp as the machine's, and the clone beneath it; an ordinary
// user makes it in a user namespace of its own, where it is root.
#include "tests/host/mount_tree.h"
#include "tests/scripts/case_own_tmp.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The names a case reads through what it binds back, all in the clone.
const std::string k_cloneAt = "/tmp/ci/velmora";
const std::string k_cloneTmp = k_cloneAt + "/tmp";
const std::string k_cloneRecord = k_cloneAt + "/record";
const std::string k_cloneProbe = k_cloneAt + "/lib/probe.so";

bool writeFileOfTmpCase(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

// The clone's files (or the older tree's, under `whose`) in `folder`.
bool fillTree(const std::string& folder, const std::string& whose)
{
    return ::mkdir((folder + "/tmp").c_str(), 0750) == 0 && ::chmod((folder + "/tmp").c_str(), 0750) == 0 &&
           ::mkdir((folder + "/lib").c_str(), 0755) == 0 &&
           writeFileOfTmpCase(folder + "/tmp/left", whose + " scratch file") &&
           writeFileOfTmpCase(folder + "/record", whose + " record") &&
           writeFileOfTmpCase(folder + "/lib/probe.so", whose + " probe");
}

// The names in a folder but . and ..; "?" when it cannot be read.
std::vector<std::string> namesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* const dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return {"?"};
    while (const dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

struct CloneLayout {
    const char* name;
    bool ciOwnFileSystem; // /tmp/ci a tmpfs of its own, else a folder of /tmp's
    bool cloneIsBind;     // the clone a bind of a checkout elsewhere, else a tmpfs
    bool olderBeneath;    // an older tree at the clone's names beneath its mount
};
void PrintTo(const CloneLayout& layout, std::ostream* os) { *os << layout.name; }

// The machine's /tmp, a file of its own in it, and the clone at
// /tmp/ci/velmora laid out as `layout` says, the environment naming its
// files as test.sh's probe and a CI runner's TMPDIR would. False where a
// step was refused (a failure recorded).
bool layClone(const CloneLayout& layout)
{
    EXPECT_EQ(0, ::mount("velmora-machine-tmp", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777")) << "/tmp";
    EXPECT_TRUE(writeFileOfTmpCase("/tmp/machines-own", "the machine's"));
    EXPECT_EQ(0, ::mkdir("/tmp/ci", 0755));
    if (layout.ciOwnFileSystem) {
        EXPECT_EQ(0, ::mount("velmora-ci", "/tmp/ci", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755")) << "/tmp/ci";
    }
    EXPECT_EQ(0, ::mkdir(k_cloneAt.c_str(), 0755));
    if (layout.olderBeneath) {
        EXPECT_TRUE(fillTree(k_cloneAt, "the older tree's"));
    }
    if (layout.cloneIsBind) {
        EXPECT_EQ(0, ::mkdir("/tmp/checkout", 0755));
        EXPECT_TRUE(fillTree("/tmp/checkout", "the clone's"));
        EXPECT_EQ(0, ::mount("/tmp/checkout", k_cloneAt.c_str(), nullptr, MS_BIND, nullptr)) << k_cloneAt;
    } else {
        EXPECT_EQ(0, ::mount("velmora-clone", k_cloneAt.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"))
            << k_cloneAt;
        EXPECT_TRUE(fillTree(k_cloneAt, "the clone's"));
    }
    ::setenv("TMPDIR", k_cloneTmp.c_str(), 1);
    ::setenv("VELMORA_WHO_RUNS_RECORD", k_cloneRecord.c_str(), 1);
    ::setenv("LD_PRELOAD", k_cloneProbe.c_str(), 1);
    return !testing::Test::HasFailure();
}

class CaseOwnTmpOfAClone : public testing::TestWithParam<CloneLayout> {};

TEST_P(CaseOwnTmpOfAClone, NamesTheClonesFilesAndAnEmptyTmpdirOfItsOwn)
{
    const CloneLayout layout = GetParam();
    const hosttest::OwnMountsRun run = hosttest::inMountsOfItsOwn(
        [&](const hosttest::SkipOwnMounts&) {
            if (!layClone(layout))
                return 1;
            struct stat clone {};
            EXPECT_EQ(0, ::stat(k_cloneAt.c_str(), &clone));
            const scripttest::CaseOwnTmp own;
            EXPECT_EQ("", scripttest::CaseOwnTmp::unavailable());
            EXPECT_EQ("the clone's record", scripttest::textOf(k_cloneRecord));
            EXPECT_EQ("the clone's probe", scripttest::textOf(k_cloneProbe));
            // The run's TMPDIR, empty, of its own and with its mode.
            struct stat tmpdir {};
            EXPECT_EQ(0, ::stat(k_cloneTmp.c_str(), &tmpdir)) << k_cloneTmp;
            EXPECT_TRUE(S_ISDIR(tmpdir.st_mode));
            EXPECT_EQ(0750u, tmpdir.st_mode & 07777);
            EXPECT_NE(clone.st_dev, tmpdir.st_dev) << "TMPDIR is the clone's own folder, not one of the case's";
            EXPECT_EQ(std::vector<std::string>{}, namesInFolder(k_cloneTmp));
            // The rest of the machine's /tmp is not there.
            EXPECT_EQ(std::vector<std::string>{"ci"}, namesInFolder("/tmp"));
            return testing::Test::HasFailure() ? 1 : 0;
        },
        true);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode) << layout.name;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CaseOwnTmpOfAClone,
    testing::Values(CloneLayout{"TmpfsCloneOnAFileSystemOfItsOwn", true, false, false},
                    CloneLayout{"BoundCloneOnAFileSystemOfItsOwnOverAnOlderTree", true, true, true},
                    CloneLayout{"BoundCloneInAFolderOfTmp", false, true, false},
                    CloneLayout{"TmpfsCloneInAFolderOfTmpOverAnOlderTree", false, false, true}),
    [](const testing::TestParamInfo<CloneLayout>& info) { return std::string(info.param.name); });

// With TMPDIR /tmp itself (as test.sh sets it as root), a record and a
// probe that lie directly in /tmp are bound back as files: what the case's
// processes record reaches the run's record; /tmp is the case's own.
TEST(CaseOwnTmp, FilesNamedDirectlyInTmpAreTheRunsOwn)
{
    const hosttest::OwnMountsRun run = hosttest::inMountsOfItsOwn(
        [](const hosttest::SkipOwnMounts&) {
            if (!layClone({"", true, true, false}))
                return 1;
            ::setenv("TMPDIR", "/tmp", 1);
            EXPECT_TRUE(writeFileOfTmpCase("/tmp/record", "the run's record\n"));
            EXPECT_TRUE(writeFileOfTmpCase("/tmp/probe.so", "the run's probe"));
            ::setenv("VELMORA_WHO_RUNS_RECORD", "/tmp/record", 1);
            ::setenv("LD_PRELOAD", (k_cloneProbe + ":/tmp/probe.so").c_str(), 1);
            const int runs = ::open("/tmp/record", O_RDONLY | O_CLOEXEC);
            EXPECT_LE(0, runs);
            {
                const scripttest::CaseOwnTmp own;
                EXPECT_EQ("", scripttest::CaseOwnTmp::unavailable());
                EXPECT_EQ("the run's probe", scripttest::textOf("/tmp/probe.so"));
                EXPECT_EQ("the clone's probe", scripttest::textOf(k_cloneProbe));
                // As the probe adds to it: never making one of the case's own.
                const std::string line = "the case's line\n";
                const int record = ::open("/tmp/record", O_WRONLY | O_APPEND | O_CLOEXEC);
                EXPECT_EQ(ssize_t(line.size()), ::write(record, line.data(), line.size()));
                if (record >= 0)
                    ::close(record);
                EXPECT_FALSE(::access("/tmp/machines-own", F_OK) == 0) << "the machine's /tmp is still there";
            }
            char text[64] = {};
            EXPECT_LT(0, ::pread(runs, text, sizeof text - 1, 0));
            EXPECT_STREQ("the run's record\nthe case's line\n", text);
            ::close(runs);
            return testing::Test::HasFailure() ? 1 : 0;
        },
        true);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode);
}

// A file the case names that the binds cannot bring back (its way goes
// through a link in /tmp, which the case's /tmp has not) is no pass on
// whatever the case would find there: the case fails saying which, and
// the process has the machine's /tmp again.
TEST(CaseOwnTmp, WhatItCannotBringBackFailsTheCaseNamingIt)
{
    const hosttest::OwnMountsRun run = hosttest::inMountsOfItsOwn(
        [](const hosttest::SkipOwnMounts&) {
            if (!layClone({"", true, true, false}))
                return 1;
            EXPECT_EQ(0, ::symlink("ci/velmora", "/tmp/link"));
            const std::string named = "/tmp/link/record";
            ::setenv("VELMORA_WHO_RUNS_RECORD", named.c_str(), 1);
            testing::TestPartResultArray failures;
            {
                const testing::ScopedFakeTestPartResultReporter reporter(
                    testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                const scripttest::CaseOwnTmp own;
            }
            EXPECT_EQ(1, failures.size());
            for (int i = 0; i < failures.size(); ++i) {
                const std::string message = failures.GetTestPartResult(i).message();
                EXPECT_TRUE(failures.GetTestPartResult(i).fatally_failed());
                EXPECT_NE(message.find(named + ": No such file or directory"), std::string::npos) << message;
            }
            EXPECT_NE(scripttest::CaseOwnTmp::unavailable().find(named), std::string::npos)
                << scripttest::CaseOwnTmp::unavailable();
            EXPECT_EQ("the machine's", scripttest::textOf("/tmp/machines-own"));
            EXPECT_EQ("the clone's record", scripttest::textOf(named));
            return testing::Test::HasFailure() ? 1 : 0;
        },
        true);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode);
}

} // namespace
