// The real program without the registry library: its process singletons
// meet through the user's table and lock in /dev/shm, a folder every user
// may write. Each case has a /dev/shm of its own (a tmpfs, sticky and open
// to all as the host's is, mounted over it in the case's namespace).
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_shared_memory_program = VELMORA_PROGRAM;

// The user part of the table's names: the user's name, else its number.
std::string table_user(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr && entry->pw_name != nullptr && *entry->pw_name ? entry->pw_name : std::to_string(uid);
}

// A segment left in /dev/shm as another user would leave it: `bytes`, then
// `owner` and `mode`. False when it could not be made.
bool leave_segment(const std::string& name, const std::string& bytes, uid_t owner, mode_t mode)
{
    const std::string path = "/dev/shm/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    const bool made = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                      ::fchown(fd, owner, owner) == 0 && ::fchmod(fd, mode) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

// A table whose magics are right and whose size field is not.
std::string table_of_a_wrong_size()
{
    const uint64_t head[3] = {0x6d2e84c1b39a07f5ull, 0x92d17b3e4c65f80aull, 1};
    std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
    bytes.resize(16384, '\0');
    return bytes;
}

const std::vector<std::string> k_without_the_library = {"ZOLVAR_USE_SINGLETON_REGISTRY=0"};

// The other user's segments, open to every user, under the names of root's
// table and lock: the start ends at once with one line naming the segment
// and why, exit code 1, and leaves them as they were; a lock held for ever
// is never waited on, and a table of the wrong size aborts nothing.
TEST(ProgramSharedMemory, AnotherUsersSegmentsAreRefusedInOneLine)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a segment to another user";
    const std::string table = "ZM_GLB_ObjectRegistry" + table_user(0);
    const std::string lock = table + "_lk";
    const std::string refusal = "FATAL ERROR: the shared memory /dev/shm/";
    const std::string why = " is not used: it belongs to another user (" + hosttest::otherUserText() + ")\n";
    const struct {
        const char* what;
        bool lock;  // the lock file is the other user's, held by a process of its
        bool table; // the table is the other user's, its size field wrong
        std::string named;
    } cases[] = {
        {"the lock, held", true, false, lock},
        {"the table, of a wrong size", false, true, table},
        {"both", true, true, lock},
    };
    hosttest::withAPrivateSharedMemoryFolder([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.lock) {
                ASSERT_TRUE(leave_segment(lock, std::string(48, '\0'), hosttest::otherUser(), 0666))
                    << std::strerror(errno);
            }
            if (c.table) {
                ASSERT_TRUE(leave_segment(table, table_of_a_wrong_size(), hosttest::otherUser(), 0666))
                    << std::strerror(errno);
            }
            // The other user's file: nothing its name holds by then is
            // followed or waited on.
            const int held =
                c.lock ? ::open(("/dev/shm/" + lock).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
            if (held >= 0)
                ::flock(held, LOCK_EX);
            programtest::program_run run(k_shared_memory_program, {"--simlimit", "0.001"}, k_without_the_library);
            const program_result r = run.finish(10000);
            if (held >= 0)
                ::close(held);
            EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << "\n" << r.err;
            EXPECT_EQ(r.err, refusal + c.named + why);
            for (const std::string& name : {lock, table}) {
                struct stat st {};
                const bool there = ::lstat(("/dev/shm/" + name).c_str(), &st) == 0;
                if (name == lock ? c.lock : c.table) {
                    EXPECT_TRUE(there && st.st_uid == hosttest::otherUser() && (st.st_mode & 07777) == 0666) << name;
                }
                ::unlink(("/dev/shm/" + name).c_str());
            }
        }
    });
}

// The user's own table and lock, left by an earlier run, serve the next one;
// and for the other user a lock root made under its name, open to all, is
// refused the same way.
TEST(ProgramSharedMemory, OwnSegmentsServeTheNextRunAndNoOtherUser)
{
    const programtest::another_user nobody(k_shared_memory_program);
    // The case's own /dev/shm would cover a copy made in the host's.
    std::string unavailable = nobody.unavailable();
    if (unavailable.empty() && hosttest::inSharedMemoryFolder(nobody.program()))
        unavailable = "its copy of the program lies in /dev/shm, which the case covers with one of its own";
    hosttest::withAPrivateSharedMemoryFolder([&] {
        const std::string table = "ZM_GLB_ObjectRegistry" + table_user(::geteuid());
        for (int run = 0; run < 2; ++run) {
            const program_result r =
                programtest::run_program(k_shared_memory_program, {"--simlimit", "0.001"}, k_without_the_library);
            EXPECT_EQ(r.exit_code, 0) << "run " << run << "\n" << r.err;
            EXPECT_EQ(r.err, "") << "run " << run;
        }
        for (const std::string& name : {table, table + "_lk"}) {
            struct stat st {};
            EXPECT_EQ(::stat(("/dev/shm/" + name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_uid, ::geteuid()) << name;
            EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        }
        if (!unavailable.empty())
            return;
        const std::string theirs = "ZM_GLB_ObjectRegistry" + table_user(hosttest::otherUser()) + "_lk";
        ASSERT_TRUE(leave_segment(theirs, std::string(48, '\0'), 0, 0666)) << std::strerror(errno);
        programtest::program_run run(nobody.setpriv(), nobody.arguments({"--simlimit", "0.001"}),
                                     k_without_the_library, nobody.started());
        const program_result r = run.finish(10000);
        EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.err, "FATAL ERROR: the shared memory /dev/shm/" + theirs +
                             " is not used: it belongs to another user (uid 0)\n");
    });
    if (!unavailable.empty())
        GTEST_SKIP() << "the other user's half: " << unavailable;
}

// The names in /dev/shm, sorted.
std::vector<std::string> shared_memory_names()
{
    std::vector<std::string> names;
    if (DIR* folder = ::opendir("/dev/shm")) {
        while (const dirent* entry = ::readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The cases that make a per-user table make it in a /dev/shm of their own, so
// none is left in the host's: each runs here in an empty /dev/shm of this
// case's own, which stays empty. The other user's case runs from a checkout
// in a private home (the test binaries' folder seen through a folder of mode
// 0700), where that user cannot reach the registry library beside them.
TEST(ProgramSharedMemory, NoCaseLeavesAPerUserTableBehind)
{
    const bool root = ::geteuid() == 0;
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const struct {
        const char* what;
        std::string binary;
        const char* filter;
        bool private_home; // as root only: a user namespace maps no other user
    } cases[] = {
        {"the program without the registry library", self, "ProgramMessages.AUsersTextIsShownEscaped", false},
        {"another user from a private home", VELMORA_BOARD_TESTS, "MMCInit.ReadOnlyImageIsAWriteProtectedCard", true},
    };
    // Outside /dev/shm also where the temporary folder lies in it.
    const std::string scratch = hosttest::scratchBase(true);
    const hosttest::SmallFileSystemRun run = hosttest::inAPrivateSharedMemoryFolder(
        [&] {
            // The scratch folders as outside: this one's is the /dev/shm.
            ::setenv("TMPDIR", scratch.c_str(), 1);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                if (c.private_home && !root)
                    continue;
                std::string binary = c.binary;
                const hosttest::ScratchFolder home("private_home");
                const std::string bin = home / "bin";
                const std::string folder = c.binary.substr(0, c.binary.rfind('/'));
                if (c.private_home) {
                    EXPECT_EQ(::mount("velmora-test", home.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700"),
                              0)
                        << std::strerror(errno);
                    EXPECT_EQ(::mkdir(bin.c_str(), 0755), 0);
                    EXPECT_EQ(::mount(folder.c_str(), bin.c_str(), nullptr, MS_BIND, nullptr), 0)
                        << std::strerror(errno);
                    binary = bin + c.binary.substr(c.binary.rfind('/'));
                }
                const program_result r =
                    programtest::run_program(binary, {std::string("--gtest_filter=") + c.filter});
                EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
                EXPECT_EQ(r.out.find("[  SKIPPED ]"), std::string::npos) << r.out;
                EXPECT_EQ(shared_memory_names(), std::vector<std::string>{});
                if (c.private_home) {
                    ::umount2(bin.c_str(), MNT_DETACH);
                    ::umount2(home.path().c_str(), MNT_DETACH);
                }
            }
            return testing::Test::HasFailure() ? 1 : 0;
        },
        300);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.exitCode, 0);
    if (!root)
        GTEST_SKIP() << "the other user's case needs root; the program's were checked";
}

} // namespace
