// The run's own other user: VELMORA_OTHER_USER names it by its decimal uid,
// 65534 stands in where the variable is unset, and a value that names no
// user a process here could become fails every case of the binary at its
// start, saying why, instead of running as 65534 or as root.
#include "tests/host/other_user.h"

#include "tests/host/bounded_child.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace otherusertest {
namespace {

TEST(OtherUser, IsTheNamedUserOr65534AndNothingElse)
{
    const struct {
        const char* value; // nullptr: unset
        uid_t uid;
        bool named;
        const char* refusedFor; // a part of the refusal; nullptr: taken
    } cases[] = {
        {nullptr, 65534, false, nullptr},
        {"3000017", 3000017, true, nullptr},
        {"1", 1, true, nullptr},
        {"4294967294", 4294967294u, true, nullptr},
        {"0", 65534, false, "0 is root"},
        {"", 65534, false, "is not a user id"},
        {"nobody", 65534, false, "is not a user id"},
        {"12abc", 65534, false, "is not a user id"},
        {"-5", 65534, false, "is not a user id"},
        {"+5", 65534, false, "is not a user id"},
        {" 5", 65534, false, "is not a user id"},
        {"5\n", 65534, false, "is not a user id"},
        {"0x10", 65534, false, "is not a user id"},
        {"065534", 65534, false, "is not a user id"},
        // chown's "leave it as it is", and past uid_t.
        {"4294967295", 65534, false, "beyond the highest user id"},
        {"99999999999", 65534, false, "is not a user id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : std::string("'") + c.value + "'");
        const hosttest::OtherUserChoice choice = hosttest::otherUserFrom(c.value, false);
        EXPECT_EQ(choice.uid, c.uid);
        EXPECT_EQ(choice.named, c.named);
        if (c.refusedFor == nullptr) {
            EXPECT_EQ(choice.refusal, "");
        } else {
            EXPECT_NE(choice.refusal.find(c.refusedFor), std::string::npos) << choice.refusal;
            EXPECT_EQ(choice.refusal.rfind(std::string("VELMORA_OTHER_USER='") + c.value + "'", 0), 0u)
                << choice.refusal;
        }
    }
}

// A map's ranges hold their first id and count ids on, no more.
TEST(OtherUser, IsMappedOnlyWithinARangeOfTheMap)
{
    const std::string map = hosttest::scratchPath("other_user_map");
    std::ofstream(map) << "         0     100000      65536\n      1000       1000          1\n";
    const struct {
        uint64_t id;
        bool mapped;
    } cases[] = {{0, true}, {65535, true}, {65536, false}, {999, true}, {1000, true}, {3000017, false}};
    for (const auto& c : cases)
        EXPECT_EQ(hosttest::other_user::mapped(map.c_str(), c.id), c.mapped) << c.id;
    std::ofstream(map, std::ios::trunc) << "0 0 1\n";
    EXPECT_TRUE(hosttest::other_user::mapped(map.c_str(), 0));
    EXPECT_FALSE(hosttest::other_user::mapped(map.c_str(), 1));
    ::unlink(map.c_str());
}

// In a user namespace that maps only its root, a user it does not map is
// refused: no process there could become it.
TEST(OtherUser, AUserTheNamespaceDoesNotMapIsRefused)
{
    const uid_t outerUser = ::geteuid();
    const gid_t outerGroup = ::getegid();
    const int cannot = 77;
    const hosttest::ChildOutput run = hosttest::outputOfABoundedChild([&] {
        if (::unshare(CLONE_NEWUSER) != 0)
            ::_exit(cannot);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << outerUser << " 1\n";
        std::ofstream("/proc/self/gid_map") << "0 " << outerGroup << " 1\n";
        const hosttest::OtherUserChoice choice = hosttest::otherUserFrom("3000017");
        std::printf("%s\n", choice.refusal.c_str());
        std::fflush(stdout);
        ::_exit(choice.named ? 1 : 0);
    });
    if (run.exitCode == cannot)
        GTEST_SKIP() << "no user namespace may be made here";
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "VELMORA_OTHER_USER='3000017' is not mapped in this user namespace: no process here can "
                       "become it\n");
}

// This binary's case above run again with VELMORA_OTHER_USER `value`.
hosttest::ChildOutput runAgainWith(const char* value)
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string binary(self, length < 0 ? 0 : size_t(length));
    return hosttest::outputOfABoundedChild(
        [&] {
            ::setenv(hosttest::k_otherUserVariable, value, 1);
            const char* argv[] = {binary.c_str(), "--gtest_filter=OtherUser.IsMappedOnlyWithinARangeOfTheMap",
                                  nullptr};
            ::execv(binary.c_str(), const_cast<char* const*>(argv));
            ::_exit(127);
        },
        120);
}

// A refused value runs no case of the binary and fails it, naming the
// variable and why; a user of the run's own runs them as before.
TEST(OtherUser, ARefusedValueFailsTheBinaryBeforeAnyCase)
{
    for (const char* value : {"0", "nobody"}) {
        SCOPED_TRACE(value);
        const hosttest::ChildOutput run = runAgainWith(value);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_EQ(run.err, hosttest::otherUserFrom(value, false).refusal + ": no case of this binary runs\n");
        EXPECT_EQ(run.out.find("[ RUN      ]"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
    }
    const hosttest::ChildOutput run = runAgainWith("3000017");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
}

// Whether a process of `user` (of the group of that number, no other
// groups) may make a file in `folder`.
bool mayWriteIn(const std::string& folder, uid_t user)
{
    const std::string probe = folder + "/probe-" + std::to_string(user);
    return hosttest::exitCodeOfABoundedChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        ::_exit(fd >= 0 && ::close(fd) == 0 ? 0 : 1);
    }) == 0;
}

// A folder of the case's own, opened to every user, is written in by the
// other user where it may enter, and by no process of a third user: where
// the run names a user of its own, that third one is uid 65534.
TEST(OtherUser, ACaseOnlyFolderOpenToAllIsReachedByTheOtherUserAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder to another user's group";
    const uid_t other = hosttest::otherUser();
    const uid_t third = other == hosttest::k_sharedOtherUser ? 65533 : hosttest::k_sharedOtherUser;
    for (const bool otherUserEnters : {false, true}) {
        SCOPED_TRACE(otherUserEnters ? "the other user enters" : "root alone enters");
        const hosttest::CaseOnlyFolder folder("case_only", otherUserEnters);
        ASSERT_FALSE(folder.path().empty());
        ASSERT_EQ(0, ::fchmod(folder.fd(), 01777));
        EXPECT_EQ(mayWriteIn(folder.path(), other), otherUserEnters);
        EXPECT_FALSE(mayWriteIn(folder.path(), third)) << "uid " << third;
    }
}

} // namespace
} // namespace otherusertest
