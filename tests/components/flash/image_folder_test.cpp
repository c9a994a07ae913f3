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

TEST(FlashImageFolder, ItsSharedFolderIsWrittenInByOtherUsersOnlyWhereItIsOpenToThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root becomes another user";
    const uid_t other = hosttest::otherUser();
    const uid_t third = hosttest::aThirdUser();
    for (const bool otherUsersReach : {false, true}) {
        SCOPED_TRACE(otherUsersReach ? "open to other users" : "closed to other users");
        const flashimages::Folder folder(otherUsersReach);
        ASSERT_TRUE(folder.entries().makeFolder("shared", 01777));
        for (const uid_t user : {other, third})
            EXPECT_EQ(hosttest::mayMakeAFileIn(folder / "shared", user), otherUsersReach) << "uid " << user;
    }
}

} // namespace
} // namespace imagefoldertest
