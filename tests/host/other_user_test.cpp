// The run's own other user: VELMORA_OTHER_USER names it by its decimal uid,
// 65534 stands in where the variable is unset, and a value that names no
// user fails the binary before its first case, saying why, instead of
// running as 65534 or as root.
#include "tests/host/other_user.h"

#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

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
        const hosttest::OtherUserChoice choice = hosttest::otherUserFrom(c.value);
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

// This binary's first case run again with VELMORA_OTHER_USER `value`, as
// root of a user namespace of its own where `ownNamespace` (which maps no
// other user); exit code 77 where none can be made.
hosttest::ChildOutput runAgainWith(const char* value, bool ownNamespace = false)
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string binary(self, length < 0 ? 0 : size_t(length));
    const uid_t outerUser = ::geteuid();
    const gid_t outerGroup = ::getegid();
    return hosttest::outputOfABoundedChild(
        [&] {
            if (ownNamespace) {
                if (::unshare(CLONE_NEWUSER) != 0)
                    ::_exit(77);
                std::ofstream("/proc/self/setgroups") << "deny";
                std::ofstream("/proc/self/uid_map") << "0 " << outerUser << " 1\n";
                std::ofstream("/proc/self/gid_map") << "0 " << outerGroup << " 1\n";
            }
            ::setenv(hosttest::k_otherUserVariable, value, 1);
            const char* argv[] = {binary.c_str(), "--gtest_filter=OtherUser.IsTheNamedUserOr65534AndNothingElse",
                                  nullptr};
            ::execv(binary.c_str(), const_cast<char* const*>(argv));
            ::_exit(127);
        },
        120);
}

// A refused value runs no case of the binary and fails it, naming the
// variable and why; a user of the run's own runs them as before, also in a
// user namespace that does not map it (a case's own, where the binary's
// cases become no other user).
TEST(OtherUser, ARefusedValueFailsTheBinaryBeforeAnyCase)
{
    for (const char* value : {"0", "nobody"}) {
        SCOPED_TRACE(value);
        const hosttest::ChildOutput run = runAgainWith(value);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_EQ(run.err, hosttest::otherUserFrom(value).refusal + ": no case of this binary runs\n");
        EXPECT_EQ(run.out.find("[ RUN      ]"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
    }
    for (const bool ownNamespace : {false, true}) {
        SCOPED_TRACE(ownNamespace ? "in a user namespace of its own" : "here");
        const hosttest::ChildOutput run = runAgainWith("3000017", ownNamespace);
        if (run.exitCode == 77) {
            std::printf("skipped the row in a user namespace: none may be made here\n");
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
    }
}

// A folder of the case's own, opened to every user, is written in by the
// other user where it may enter, and by no process of a third user: where
// the run names a user of its own, that third one is uid 65534.
TEST(OtherUser, ACaseOnlyFolderOpenToAllIsReachedByTheOtherUserAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder to another user's group";
    const uid_t other = hosttest::otherUser();
    const uid_t third = hosttest::aThirdUser();
    for (const bool otherUserEnters : {false, true}) {
        SCOPED_TRACE(otherUserEnters ? "the other user enters" : "root alone enters");
        const hosttest::CaseOnlyFolder folder("case_only", otherUserEnters);
        ASSERT_FALSE(folder.path().empty());
        ASSERT_EQ(0, ::fchmod(folder.fd(), 01777));
        EXPECT_EQ(hosttest::mayMakeAFileIn(folder.path(), other), otherUserEnters);
        EXPECT_FALSE(hosttest::mayMakeAFileIn(folder.path(), third)) << "uid " << third;
    }
}

} // namespace
} // namespace otherusertest
