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

#include <gtest/gtest.h>

#include <cstdio>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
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
// of another user (a case run as uid 65534) where the temporary folder is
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

namespace detail {

// A folder the process made in a temporary folder (`base`) for its
// scratchPath names; the process that made it removes it as it exits, a
// forked child leaving does not.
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

} // namespace detail

// The process's own folder in the temporary folder (the one TMPDIR names
// now; a child that changes it gets one there): made once with mkdtemp,
// mode 0755 so that other users may enter it where a case needs that,
// removed with what is in it when the process ends normally.
inline std::string ownScratchFolder()
{
    const std::string base = scratchBase();
    const std::lock_guard<std::mutex> hold(detail::ownScratchFoldersLock());
    std::vector<detail::OwnScratchFolder>& folders = detail::ownScratchFolders();
    for (const detail::OwnScratchFolder& own : folders)
        if (own.base == base)
            return base + own.name;
    std::string pattern = base + "velmora_scratch.XXXXXX";
    const int fd = ::mkdtemp(&pattern[0]) != nullptr
                       ? ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : -1;
    if (fd < 0 || ::fchmod(fd, 0755) != 0) {
        // Every name in it then fails as a missing folder would.
        ADD_FAILURE() << "cannot make a scratch folder of the process's own in " << base;
        if (fd >= 0)
            ::close(fd);
        return base + "velmora_scratch.unavailable";
    }
    static const bool removedAtExit = std::atexit(detail::removeOwnScratchFolders) == 0;
    (void)removedAtExit;
    folders.push_back({base, pattern.substr(base.size()), fd, ::getpid()});
    return pattern;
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
