// The copy of a file's access and attributes onto the new file that takes
// its place by rename, checked against what the file system then holds as
// getfacl(1) and getfattr(1) show it: the same text before and after, for
// each set of attributes, as root and as another user; and the copies that
// cannot be made, which leave the old file as it was. Then the look again
// before the rename: every change to what the copy read of the old file is
// told, and a change of its times alone is not.
#include "host/file_access_copy.h"
#include "tests/host/access_tools.h"
#include "tests/host/lent_folder.h"
#include "tests/host/bounded_child.h"
#include "tests/host/capabilities.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const uid_t k_nobody = hosttest::otherUser();

struct AttributeSet {
    const char* what;
    bool asNobody;             // the copy made by the other user, no other groups
    const char* folderDefault; // the folder's default ACL (setfacl -d --set), "" for none
    mode_t folderMode;         // the folder's mode; its group is the old file's
    const char* acl;           // the old file's access ACL (setfacl --set), "" for none
    mode_t mode;               // the old file's mode, its group bits the ACL's mask
    gid_t group;
    std::vector<std::pair<std::string, std::string>> attributes; // set as root, setfattr -n -v
    int copyAnswers;            // what copyFileAccess answers: 0, or the errno value
};

void PrintTo(const AttributeSet& set, std::ostream* out) { *out << set.what; }

const std::string k_sharedAclText = "u::rw-,u:" + std::to_string(k_nobody) + ":rw-,g::r--,g:100:r--,m::rw-,o::---";
const char* const k_sharedAcl = k_sharedAclText.c_str();
const char* const k_thirdUsersDefault = "u::rwx,u:1:rwx,g::r-x,m::rwx,o::---";

// What a save does with the old file `old`: a temporary beside it of mode
// 0600, the copy onto it, the rename over the old file (or, where the copy
// fails, its removal), as root or as the other user. The copy's answer; 200
// and up when the child could not get that far.
int copyAndRename(const std::string& old, bool asNobody)
{
    const std::string temporary = old + ".XXXXXX";
    return hosttest::exitCodeOfABoundedChild([&] {
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(k_nobody) != 0 || ::setuid(k_nobody) != 0))
            ::_exit(200);
        const int from = ::open(old.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (from < 0 || ::fstat(from, &status) != 0)
            ::_exit(201);
        const int to = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (to < 0)
            ::_exit(202);
        zv::FileAccessSeen seen;
        const int answer = zv::copyFileAccess(from, status, to, seen);
        ::close(to);
        if (answer == 0 ? ::rename(temporary.c_str(), old.c_str()) != 0 : ::unlink(temporary.c_str()) != 0)
            ::_exit(203);
        ::_exit(answer);
    });
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const struct dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

class FileAccessCopy : public testing::TestWithParam<AttributeSet> {};

// The old file made as the row says, then copied and renamed over: the
// tools show exactly what they showed before (the mode and group too), on
// a new inode; nothing of the folder's default ACL is added. A copy that
// cannot be made answers why and leaves the old file as it was.
TEST_P(FileAccessCopy, TheNewFileHoldsWhatTheOldOneHeld)
{
    const AttributeSet& set = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root sets these files up for each row (other owners, security.*, trusted.*)";
    for (const auto& attribute : set.attributes)
        if (attribute.first.rfind("security.", 0) == 0 || attribute.first.rfind("trusted.", 0) == 0)
            REQUIRE_CAPABILITY(CAP_SYS_ADMIN, "root's security.* and trusted.* attributes");
    const hosttest::ScratchFolder scratch("fileaccess", set.asNobody);
    ASSERT_FALSE(scratch.path().empty());
    if (set.asNobody && !hosttest::closedFolderOnTheWay(scratch / "x").empty())
        GTEST_SKIP() << hosttest::otherUserText() << " cannot reach " << scratch.path();
    REQUIRE_ACCESS_TOOLS_IN(scratch.path());
    // Everything in the folder made while it is root's: it is given to
    // the row's owner last.
    const std::string folder = scratch / "images";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    const hosttest::LentFolder images(folder);
    ASSERT_TRUE(images.held()) << std::strerror(errno);
    const uid_t owner = set.asNobody ? k_nobody : 0;
    if (*set.folderDefault != '\0')
        hosttest::accessTool({"setfacl", "-d", "--set", set.folderDefault, folder});
    const std::string old = folder + "/out.img";
    const int fd = ::open(old.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(4, ::write(fd, "old\n", 4));
    ::close(fd);
    ASSERT_EQ(0, ::chown(old.c_str(), owner, set.group));
    if (*set.acl != '\0')
        hosttest::accessTool({"setfacl", "--set", set.acl, old});
    else
        hosttest::accessTool({"setfacl", "-b", old}); // what it took from the folder's default ACL
    ASSERT_EQ(0, ::chmod(old.c_str(), set.mode));
    for (const auto& attribute : set.attributes)
        hosttest::accessTool(
            {"setfattr", "-n", attribute.first, "-v", hosttest::setfattrValue(attribute.second), old});
    const hosttest::ShownAccess before = hosttest::shownAccessOf(old);
    ASSERT_EQ(set.mode, before.status.st_mode & 07777) << "the row's mode is not what the file holds";
    ASSERT_TRUE(images.lend(owner, set.group)) << std::strerror(errno);
    ASSERT_EQ(0, ::fchmod(images.fd(), set.folderMode)) << std::strerror(errno);

    EXPECT_EQ(set.copyAnswers, copyAndRename(old, set.asNobody)) << std::strerror(set.copyAnswers);

    const hosttest::ShownAccess after = hosttest::shownAccessOf(old);
    EXPECT_EQ(before.aclByNumber, after.aclByNumber);
    EXPECT_EQ(before.aclByName, after.aclByName);
    EXPECT_EQ(before.attributes, after.attributes);
    EXPECT_EQ(before.status.st_mode, after.status.st_mode);
    EXPECT_EQ(before.status.st_uid, after.status.st_uid);
    EXPECT_EQ(before.status.st_gid, after.status.st_gid);
    if (set.copyAnswers == 0) {
        EXPECT_NE(before.status.st_ino, after.status.st_ino) << "not replaced";
    } else {
        EXPECT_EQ(before.status.st_ino, after.status.st_ino) << "replaced, though the copy failed";
    }
    EXPECT_EQ(std::vector<std::string>{"out.img"}, namesIn(folder)) << "a temporary is left";
}

const std::string k_longValue(3000, 'v');

const AttributeSet k_attributeSets[] = {
    {"none", false, "", 0755, "", 0644, 0, {}, 0},
    {"user.* only", false, "", 0755, "", 0640, 0,
     {{"user.note", "shared with the lab"}, {"user.empty", ""}, {"user.bytes", std::string("\x00\x01\xff", 3)},
      {"user.long", k_longValue}},
     0},
    {"the access ACL only", false, "", 0755, k_sharedAcl, 0660, 0, {}, 0},
    {"the access ACL and user.*", false, "", 0755, k_sharedAcl, 0660, 0, {{"user.note", "shared"}}, 0},
    {"no ACL in a folder whose default ACL the temporary takes", false, k_thirdUsersDefault, 0755, "", 0640, 0,
     {{"user.note", "mine"}}, 0},
    {"its own ACL in a folder whose default ACL the temporary takes", false, k_thirdUsersDefault, 0755, k_sharedAcl,
     0660, 0, {{"user.note", "shared"}}, 0},
    {"set-group-ID of another group, security.* and trusted.*, as root", false, k_thirdUsersDefault, 0755, k_sharedAcl,
     02660, k_nobody, {{"security.note", "labelled"}, {"trusted.note", "kept"}, {"user.note", "shared"}}, 0},
    {"the access ACL and user.* as another user", true, k_thirdUsersDefault, 0755, k_sharedAcl, 02660, k_nobody,
     {{"user.note", "shared"}}, 0},
    {"a write-only file's user.* as another user", true, "", 0755, "u::-w-,u:0:rw-,g::---,m::rw-,o::---", 0260,
     k_nobody, {{"user.note", "unreadable"}}, EACCES},
    {"a security.* attribute as another user", true, "", 0755, k_sharedAcl, 0660, k_nobody,
     {{"security.note", "root's"}}, EPERM},
    {"a group another user cannot give", true, "", 0755, "", 0640, 0, {}, EPERM},
    {"set-group-ID of the folder's group, which another user is not in", true, "", 02755, "", 02640, 0, {}, EPERM},
};

INSTANTIATE_TEST_SUITE_P(EachAttributeSet, FileAccessCopy, testing::ValuesIn(k_attributeSets));

// The old file after a copy read it, and the change made to it then.
struct ChangeSinceTheCopy {
    const char* what;
    bool rootOnly;
    std::function<void(const std::string&)> change; // empty: none
    // What the copy read changed; false: only the file's times moved (its
    // change time too), or what it holds.
    bool told = true;
};

void PrintTo(const ChangeSinceTheCopy& change, std::ostream* out) { *out << change.what; }

// The old file: shared with the other user by its ACL, a user.* attribute, in a
// folder of its own; its O_PATH descriptor and what a copy saw of it.
class FileChangedSinceTheCopy : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path().empty());
        REQUIRE_ACCESS_TOOLS_IN(scratch.path());
        old = scratch / "out.img";
        const int fd = ::open(old.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(4, ::write(fd, "old\n", 4));
        ::close(fd);
        hosttest::accessTool({"setfacl", "--set", k_sharedAcl, old});
        hosttest::accessTool({"setfattr", "-n", "user.note", "-v", "shared", old});
        from = ::open(old.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_GE(from, 0);
        struct stat status {};
        ASSERT_EQ(0, ::fstat(from, &status));
        const std::string temporary = old + ".copy";
        const int to = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(to, 0);
        EXPECT_EQ(0, zv::copyFileAccess(from, status, to, seen));
        ::close(to);
        ::unlink(temporary.c_str());
        EXPECT_EQ(seen.status.st_ino, status.st_ino);
        EXPECT_EQ(1u, seen.attributes.count("user.note"));
    }
    void TearDown() override
    {
        if (from >= 0)
            ::close(from);
    }

    const hosttest::ScratchFolder scratch{"filechange"};
    std::string old;
    int from = -1;
    zv::FileAccessSeen seen;
};

class FileChangedSinceTheCopyBy : public FileChangedSinceTheCopy,
                                  public testing::WithParamInterface<ChangeSinceTheCopy> {};

// The file's change time is the coarse clock's at its last change: once
// that clock is past it (a tick, a few milliseconds), the next change
// moves it. A clock that never gets there leaves it to the case's check.
void untilTheClockPasses(const struct timespec& changed)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < bound) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > changed.tv_sec || (now.tv_sec == changed.tv_sec && now.tv_nsec > changed.tv_nsec))
            return;
        ::sched_yield();
    }
}

// Each change to what the copy read, by the tools as its owner would make
// it or by a plain call, is told; a file whose times alone moved (its
// change time too, which each of those moves) or whose bytes changed is as
// the copy saw it.
TEST_P(FileChangedSinceTheCopyBy, IsToldBeforeTheRename)
{
    const ChangeSinceTheCopy& change = GetParam();
    if (change.rootOnly && ::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file a group its owner may not be in, or another owner";
    if (!change.change) {
        EXPECT_TRUE(zv::fileUnchangedSince(from, seen));
        return;
    }
    untilTheClockPasses(seen.status.st_ctim);
    change.change(old);
    struct stat now {};
    ASSERT_EQ(0, ::fstat(from, &now));
    EXPECT_TRUE(now.st_ctim.tv_sec != seen.status.st_ctim.tv_sec || now.st_ctim.tv_nsec != seen.status.st_ctim.tv_nsec)
        << "the change left the change time as it was";
    EXPECT_EQ(!change.told, zv::fileUnchangedSince(from, seen));
}

const ChangeSinceTheCopy k_changesSinceTheCopy[] = {
    {"none", false, nullptr},
    {"chmod 600", false, [](const std::string& file) { hosttest::accessTool({"chmod", "600", file}); }},
    {"setfacl -x of another user's entry", false,
     [](const std::string& file) {
         hosttest::accessTool({"setfacl", "-x", "u:" + std::to_string(k_nobody), file});
     }},
    {"setfattr -n user.x", false,
     [](const std::string& file) { hosttest::accessTool({"setfattr", "-n", "user.x", "-v", "1", file}); }},
    {"setfattr -x user.note", false,
     [](const std::string& file) { hosttest::accessTool({"setfattr", "-x", "user.note", file}); }},
    {"chgrp 100", true, [](const std::string& file) { hosttest::accessTool({"chgrp", "100", file}); }},
    {"chown to another user", true,
     [](const std::string& file) { hosttest::accessTool({"chown", std::to_string(k_nobody), file}); }},
    {"a second link", false,
     [](const std::string& file) { EXPECT_EQ(0, ::link(file.c_str(), (file + ".link").c_str())); }},
    {"a write", false,
     [](const std::string& file) {
         const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         EXPECT_EQ(4, ::write(fd, "new\n", 4));
         ::close(fd);
     },
     false},
    {"touch -a", false, [](const std::string& file) { hosttest::accessTool({"touch", "-a", file}); }, false},
    {"the access time put back, as a backup does", false,
     [](const std::string& file) {
         struct stat status {};
         ASSERT_EQ(0, ::stat(file.c_str(), &status));
         const struct timespec times[2] = {status.st_atim, {0, UTIME_OMIT}};
         EXPECT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
     },
     false},
    {"chmod to the mode it has", false,
     [](const std::string& file) { hosttest::accessTool({"chmod", "--reference=" + file, file}); }, false},
    {"chown to the owner and group it has", false,
     [](const std::string& file) { hosttest::accessTool({"chown", "--reference=" + file, file}); }, false},
};

INSTANTIATE_TEST_SUITE_P(EachChange, FileChangedSinceTheCopyBy, testing::ValuesIn(k_changesSinceTheCopy));

// Where the clock's grain leaves the change time as it was, the attributes
// still tell an ACL or attribute changed.
TEST_F(FileChangedSinceTheCopy, AChangeTheChangeTimeMissesIsToldByTheAttributes)
{
    const std::string entry = "u:" + std::to_string(k_nobody);
    hosttest::accessTool({"setfacl", "-m", entry + ":r--", old});
    ASSERT_EQ(0, ::fstat(from, &seen.status)); // as if nothing had moved the time
    EXPECT_FALSE(zv::fileUnchangedSince(from, seen));
    hosttest::accessTool({"setfacl", "-m", entry + ":rw-", old});
    ASSERT_EQ(0, ::fstat(from, &seen.status));
    EXPECT_TRUE(zv::fileUnchangedSince(from, seen)) << "the ACL is as the copy saw it";
}

// An attribute the saving user cannot see (a trusted.* one, which root set
// meanwhile) is no part of what the copy read, nor gave the new file: it
// is not told, as one set before the copy is not copied.
TEST_F(FileChangedSinceTheCopy, AnAttributeHiddenFromTheUserIsNotTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root sets a trusted.* attribute";
    REQUIRE_CAPABILITY(CAP_SYS_ADMIN, "a trusted.* attribute");
    const int answer = hosttest::exitCodeOfABoundedChild([&] {
        // As the other user, root kept as the saved user to set the attribute.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(k_nobody, k_nobody, 0) != 0 ||
            ::setresuid(k_nobody, k_nobody, 0) != 0)
            ::_exit(200);
        // The user sees what root's copy saw: the ACL and user.note.
        if (!zv::fileUnchangedSince(from, seen))
            ::_exit(201);
        if (::seteuid(0) != 0 || ::setxattr(old.c_str(), "trusted.note", "root's", 6, 0) != 0 ||
            ::seteuid(k_nobody) != 0)
            ::_exit(202);
        ::_exit(zv::fileUnchangedSince(from, seen) ? 0 : 1);
    });
    EXPECT_EQ(0, answer) << "1: the hidden attribute was told; 201: the unchanged file was not found so";
}

} // namespace
