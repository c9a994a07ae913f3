#pragma once
// Names for scratch files and folders in the shared temporary folder
// (testing::TempDir()): other build trees, developers and CI run the same
// cases at the same time, so each name lies in a folder of the process's
// own, or comes from mkdtemp; no other user can have put anything at such
// a name first. What a case makes goes at its end, also when it fails,
// removed by descriptors (tests/host/folder_removal.h), whatever another
// user it was given to left there. What a child of the case in a /dev/shm
// of its own reads or writes is made with otherUsersReach (scratchBase),
// so TMPDIR under /dev/shm holds too.

#include "tests/host/folder_removal.h"
#include "tests/host/who_may_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// The first folder on the way to `path` that other users may not enter;
// "" when there is none.
inline std::string closedFolderOnTheWay(const std::string& path)
{
    for (std::string folder = path; folder.rfind('/') != std::string::npos && folder.rfind('/') > 0;) {
        folder.erase(folder.rfind('/'));
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return folder;
    }
    return "";
}

// Whether `folder` lies in /dev/shm (or is it), which a case's /dev/shm of
// its own (tests/host/small_file_system.h) covers.
inline bool inSharedMemoryFolder(const std::string& folder)
{
    char real[PATH_MAX];
    char shared[PATH_MAX];
    if (::realpath(folder.c_str(), real) == nullptr || ::realpath("/dev/shm", shared) == nullptr)
        return false;
    const std::string path = real;
    const std::string top = shared;
    return path.compare(0, top.size(), top) == 0 && (path.size() == top.size() || path[top.size()] == '/');
}

// The temporary folder, with its trailing slash. For what another process
// of the case must reach, /tmp/ instead where that process could not: one
// of another user (a case's other user) where the temporary folder is
// a private one (TMPDIR of mode 0700), and one with a /dev/shm of its own
// where the temporary folder lies in /dev/shm (TMPDIR=/dev/shm, as some CI
// runners set it), since that /dev/shm covers it.
inline std::string scratchBase(bool otherUsersReach = false)
{
    std::string base = ::testing::TempDir();
    if (base.empty() || base.back() != '/')
        base += '/';
    if (otherUsersReach && (!closedFolderOnTheWay(base + "x").empty() || inSharedMemoryFolder(base)))
        base = "/tmp/";
    return base;
}

// A folder the process has just made in the temporary folder gives up the
// default ACL it took from there (a shared scratch folder's, which may
// let another user write): what a case makes in it would take that on,
// whatever mode the case gives it.
inline void dropTakenDefaultAcl(int fd) { ::fremovexattr(fd, acl::k_default); }

namespace detail {

// A folder for scratchPath names in a temporary folder (`base`); the
// process that made it (`maker`) removes it as it exits, a process that
// took it from that one (maker 0) does not.
struct OwnScratchFolder {
    std::string base;
    std::string name;
    int fd = -1;
    pid_t maker = 0;
};

inline std::vector<OwnScratchFolder>& ownScratchFolders()
{
    static std::vector<OwnScratchFolder> folders;
    return folders;
}

inline std::mutex& ownScratchFoldersLock()
{
    static std::mutex lock;
    return lock;
}

inline void removeOwnScratchFolders()
{
    const std::lock_guard<std::mutex> hold(ownScratchFoldersLock());
    for (const OwnScratchFolder& own : ownScratchFolders()) {
        if (own.maker != ::getpid())
            continue;
        const int parent = ::open(own.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeHeldFolder(own.fd, parent, own.name);
        if (parent >= 0)
            ::close(parent);
    }
}

// The folders the test program's process made, one a line, for the
// binary it starts again for a death test.
constexpr const char* kHandedFolders = "VELMORA_SCRATCH_FOLDERS";
constexpr const char* kFolderStem = "velmora_scratch.";

// The process as it was started: a forked child has another id.
inline const pid_t startedAs = ::getpid();

// Whether this is the test program's own process, which ends by exiting
// and so removes what it made: not a child forked from it (a bounded
// child, a death test's), which ends by _exit, nor the binary started
// again for one death test, which ends as its statement does.
inline bool programsOwnProcess()
{
    return ::getpid() == startedAs && GTEST_FLAG_GET(internal_run_death_test).empty();
}

// The folder for `base` that the process this one came from named in the
// environment: its name, and a descriptor of it; -1 where there is none.
// Taken only where only this user could have made it, as its maker did,
// and no one else may write it or what is made in it (an ACL's entries
// included: tests/host/who_may_change.h).
inline int handedDownFolder(const std::string& base, std::string& name)
{
    const char* named = std::getenv(kHandedFolders);
    std::string::size_type begin = 0;
    for (const std::string all = named != nullptr ? named : ""; begin < all.size();) {
        std::string::size_type end = all.find('\n', begin);
        if (end == std::string::npos)
            end = all.size();
        const std::string path = all.substr(begin, end - begin);
        begin = end + 1;
        name = path.substr(std::min(base.size(), path.size()));
        if (path.compare(0, base.size(), base) != 0 || name.compare(0, std::strlen(kFolderStem), kFolderStem) != 0 ||
            name.find('/') != std::string::npos)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == removal::processUser() &&
            whoElseMayWrite(fd, path, info, info.st_uid).empty() &&
            whoElseMayWriteWhatIsMadeIn(fd, path, info, info.st_uid).empty())
            return fd;
        if (fd >= 0)
            ::close(fd);
    }
    return -1;
}

// The path of this process's folder in `base`, taken or made; "" where it
// cannot be made (a failure of the case where `report`). The lock held.
inline std::string folderIn(const std::string& base, bool report)
{
    std::vector<OwnScratchFolder>& folders = ownScratchFolders();
    for (const OwnScratchFolder& own : folders)
        if (own.base == base)
            return base + own.name;
    const bool programs = programsOwnProcess();
    std::string name;
    if (!programs) {
        const int fd = handedDownFolder(base, name);
        if (fd >= 0) {
            folders.push_back({base, name, fd, 0});
            return base + name;
        }
    }
    std::string pattern = base + kFolderStem + "XXXXXX";
    const int fd = ::mkdtemp(&pattern[0]) != nullptr
                       ? ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : -1;
    if (fd >= 0)
        dropTakenDefaultAcl(fd);
    if (fd < 0 || ::fchmod(fd, 0755) != 0) {
        if (report)
            ADD_FAILURE() << "cannot make a scratch folder of the process's own in " << base;
        if (fd >= 0)
            ::close(fd);
        return "";
    }
    static const bool removedAtExit = std::atexit(removeOwnScratchFolders) == 0;
    (void)removedAtExit;
    folders.push_back({base, pattern.substr(base.size()), fd, ::getpid()});
    if (programs) {
        std::string all;
        for (const OwnScratchFolder& made : folders)
            if (made.maker == ::getpid())
                all += (all.empty() ? "" : "\n") + made.base + made.name;
        ::setenv(kHandedFolders, all.c_str(), 1);
    }
    return pattern;
}

// Before a fork of the test program's own process: its folder for the
// temporary folder it has, so that the child shares it. The lock is held
// over the fork, so that no other thread holds it then: the child finds
// it free.
inline void beforeAFork()
{
    ownScratchFoldersLock().lock();
    if (programsOwnProcess())
        folderIn(scratchBase(), false);
}
inline void afterAFork() { ownScratchFoldersLock().unlock(); }
inline const bool madeBeforeEachFork = ::pthread_atfork(beforeAFork, afterAFork, afterAFork) == 0;

} // namespace detail

// The process's own folder in the temporary folder (the one TMPDIR names
// now): made once with mkdtemp, mode 0755 so that other users may enter
// it where a case needs that, removed with what is in it when the process
// ends normally. Only the test program's own process makes one there: it
// ends by exiting, where its children may not (a forked one by _exit, a
// death test's as its statement does). Each child takes that process's
// instead: a forked one shares it, made before every fork; the binary
// started again for a death test finds it named in the environment (see
// scratchFolderForChildren). A child that changes TMPDIR makes one in the
// new folder, which should be one of its case's, going with it.
inline std::string ownScratchFolder()
{
    const std::string base = scratchBase();
    const std::lock_guard<std::mutex> hold(detail::ownScratchFoldersLock());
    const std::string folder = detail::folderIn(base, true);
    // Every name in it then fails as a missing folder would.
    return folder.empty() ? base + "velmora_scratch.unavailable" : folder;
}

// The test program's process makes its folder now, for a child started
// without a fork (gtest's "threadsafe" death tests start the binary again
// through clone), which then takes it; nothing is said where it cannot be
// made.
inline void scratchFolderForChildren()
{
    const std::lock_guard<std::mutex> hold(detail::ownScratchFoldersLock());
    if (detail::programsOwnProcess())
        detail::folderIn(scratchBase(), false);
}

// `name` in the process's own scratch folder, after this process's id (a
// forked child shares the folder).
inline std::string scratchPath(const std::string& name)
{
    return ownScratchFolder() + "/" + std::to_string(::getpid()) + "_" + name;
}

// A new folder of its own in the temporary folder, `stem` and six random
// characters, removed with everything in it when the object goes: through
// the descriptor it holds from its making, so that another user it was
// given to (or any folder in it) cannot turn the removal elsewhere.
// `otherUsersReach` makes it where every user may enter (scratchBase) and
// opens it to them (mode 0755). path() is "" when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem = "scratch", bool otherUsersReach = false)
    {
        const std::string pattern = scratchBase(otherUsersReach) + stem + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr)
            return;
        fd_ = ::open(name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            ::rmdir(name.data());
            return;
        }
        path_ = name.data();
        dropTakenDefaultAcl(fd_);
        if (otherUsersReach)
            ::fchmod(fd_, 0755);
    }
    ~ScratchFolder()
    {
        if (fd_ < 0)
            return;
        std::string folder, last;
        removal::splitPath(path_, folder, last);
        const int parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int here = reopenHeldFolder(fd_, path_);
        removeHeldFolder(here, parent, last);
        if (here >= 0)
            ::close(here);
        if (parent >= 0)
            ::close(parent);
        ::close(fd_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The folder itself, whatever its name comes to hold; -1 when it could
    // not be made.
    int fd() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace hosttest
