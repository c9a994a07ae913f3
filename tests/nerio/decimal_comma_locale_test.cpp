// Where the decimal-comma cases find the locale they compile: only in a
// cache this user alone could have made. What stands at the cache's name in
// a shared temporary folder (another user's folder made first, a link, a
// folder others may write) is never loaded; the cases then compile their
// own and remove it, and still run with a decimal comma.
#include "tests/host/decimal_comma_locale.h"

#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string k_point_locale_source = "/usr/lib/locale/C.utf8";

// Each entry of `folder`, with its owner and mode; none where `folder` is
// no folder. Read through the folder opened without following a link: in
// the shared folder, any user may have put a link at the cache's name.
std::map<std::string, std::string> entriesOf(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return entries;
    for (const std::string& name : hosttest::removal::namesIn(fd)) {
        struct stat info {};
        ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
        entries[name] = std::to_string(info.st_uid) + " " + std::to_string(info.st_mode);
    }
    ::close(fd);
    return entries;
}

// A locale named de_DE.UTF-8 in `folder` whose decimal point is a point
// (the C.UTF-8 one's files), or an empty folder of that name where there is
// none: loaded, either leaves the cases without a decimal comma.
void makeAPointLocale(const std::string& folder)
{
    std::error_code error;
    std::filesystem::copy(k_point_locale_source, folder + "/de_DE.UTF-8", std::filesystem::copy_options::recursive,
                          error);
    if (error)
        ::mkdir((folder + "/de_DE.UTF-8").c_str(), 0755);
}

// Each folder is given before its entries, which root then changes by
// name in a folder already another user's: safe only because the shared
// folder stays closed to that user (mode 0700) until the case opens it
// after this.
void ownAll(const std::string& path, uid_t owner)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        ::lchown(entry.path().c_str(), owner, owner);
    ::lchown(path.c_str(), owner, owner);
}

std::string thisBinary()
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return std::string(self, length < 0 ? 0 : static_cast<size_t>(length));
}

// This binary's DecimalCommaLocaleTest cases, run with `tmp` as TMPDIR, as
// `user` (the effective user when it is the same).
hosttest::ChildOutput runTheCases(const std::string& tmp, uid_t user)
{
    const std::string binary = thisBinary();
    const char* self = binary.c_str();
    return hosttest::outputOfABoundedChild(
        [&] {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            ::unsetenv("LOCPATH");
            if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(125);
            const char* argv[] = {self, "--gtest_filter=DecimalCommaLocaleTest.*", nullptr};
            ::execv(self, const_cast<char* const*>(argv));
            ::_exit(127);
        },
        300);
}

std::string cacheName(uid_t user) { return "velmora-locales-" + std::to_string(user); }

TEST(DecimalCommaLocaleCache, WhatAnotherUserMadeAtItsNameIsNeverLoaded)
{
    if (::system("command -v localedef >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "localedef is not installed";
    const bool root = ::geteuid() == 0;
    const uid_t own = ::geteuid();
    const uid_t nobody = hosttest::otherUser();
    const struct {
        const char* what;
        bool needsRoot;
        uid_t runner;
        // Makes what stands at the runner's name in the shared folder.
        void (*make)(const std::string& tmp, uid_t runner);
    } cases[] = {
        {"another user's folder, made first, with a locale", true, own,
         [](const std::string& tmp, uid_t runner) {
             const std::string folder = tmp + "/" + cacheName(runner);
             ::mkdir(folder.c_str(), 0755);
             makeAPointLocale(folder);
             ownAll(folder, hosttest::otherUser());
         }},
        {"root's folder, made first, for the other user", true, nobody,
         [](const std::string& tmp, uid_t runner) { ::mkdir((tmp + "/" + cacheName(runner)).c_str(), 0700); }},
        {"a link to a folder with a locale", false, own,
         [](const std::string& tmp, uid_t runner) {
             const std::string elsewhere = tmp + "/elsewhere";
             ::mkdir(elsewhere.c_str(), 0755);
             makeAPointLocale(elsewhere);
             ::symlink("elsewhere", (tmp + "/" + cacheName(runner)).c_str());
         }},
        {"a folder of the user's that others may write, with a locale", false, own,
         [](const std::string& tmp, uid_t runner) {
             const std::string folder = tmp + "/" + cacheName(runner);
             ::mkdir(folder.c_str(), 0755);
             ::chmod(folder.c_str(), 0777);
             makeAPointLocale(folder);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue;
        // A shared temporary folder, as /tmp is, that no other process
        // reaches but the other user's, for a row run as that user.
        const hosttest::CaseOnlyFolder shared("locales", c.runner != own);
        ASSERT_FALSE(shared.path().empty());
        const std::string closed = hosttest::closedFolderOnTheWay(c.runner == own ? "" : thisBinary());
        if (!closed.empty()) {
            // A build tree in a private home folder.
            std::printf("skipped \"%s\": uid %d cannot reach this binary (%s)\n", c.what,
                        static_cast<int>(c.runner), closed.c_str());
            continue;
        }
        // What stands at the runner's name is made first; the folder is
        // opened to everyone after.
        c.make(shared.path(), c.runner);
        ASSERT_EQ(0, ::fchmod(shared.fd(), 01777));
        const std::map<std::string, std::string> before = entriesOf(shared.path());
        const hosttest::ChildOutput run = runTheCases(shared.path(), c.runner);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 2 tests."), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
        // Nothing of the run's is left; what was there is as it was.
        EXPECT_TRUE(entriesOf(shared.path()) == before);
    }
}

// Where nothing stands at its name, the cache is made the user's alone
// (mode 0700), kept, and used by the next run.
TEST(DecimalCommaLocaleCache, TheUsersOwnCacheIsPrivateAndUsedAgain)
{
    if (::system("command -v localedef >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "localedef is not installed";
    // A shared temporary folder, as /tmp is, that no other process reaches.
    const hosttest::CaseOnlyFolder shared("locales", false);
    ASSERT_FALSE(shared.path().empty());
    ASSERT_EQ(0, ::fchmod(shared.fd(), 01777));
    const std::string cache = shared / cacheName(::geteuid());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const hosttest::ChildOutput cases = runTheCases(shared.path(), ::geteuid());
        EXPECT_EQ(cases.exitCode, 0) << cases.out << cases.err;
        EXPECT_NE(cases.out.find("[  PASSED  ] 2 tests."), std::string::npos) << cases.out;
        EXPECT_EQ(cases.out.find("SKIPPED"), std::string::npos) << cases.out;
        struct stat info {};
        ASSERT_EQ(0, ::lstat(cache.c_str(), &info));
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(entriesOf(shared.path()).size(), 1u) << "only the cache is left";
        EXPECT_EQ(entriesOf(cache).size(), 1u) << "only the locale is in it";
    }
}

} // namespace
