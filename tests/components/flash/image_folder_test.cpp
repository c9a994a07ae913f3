// A flash image folder closed to other users, for a case that runs nothing
// as another user: what the case opens to every user inside (a sticky
// shared folder, as /tmp is) no process of any other user writes in, the
// other user's included. One open to other users (for a save as that
// user) lets them in.
#include "tests/components/flash/image_folder.h"

#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <string>
#include <unistd.h>

namespace imagefoldertest {
namespace {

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

TEST(FlashImageFolder, ItsSharedFolderIsWrittenInByOtherUsersOnlyWhereItIsOpenToThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root becomes another user";
    const uid_t other = hosttest::otherUser();
    const uid_t third = other == hosttest::k_sharedOtherUser ? 65533 : hosttest::k_sharedOtherUser;
    for (const bool otherUsersReach : {false, true}) {
        SCOPED_TRACE(otherUsersReach ? "open to other users" : "closed to other users");
        const flashimages::Folder folder(otherUsersReach);
        ASSERT_TRUE(folder.entries().makeFolder("shared", 01777));
        for (const uid_t user : {other, third})
            EXPECT_EQ(mayWriteIn(folder / "shared", user), otherUsersReach) << "uid " << user;
    }
}

} // namespace
} // namespace imagefoldertest
