#pragma once
// The removal of a folder tree the cases made, by descriptors, never by
// name: each folder is opened without following a link and taken back
// (this process's user its owner, mode 0700) before its entries go, so
// that no other user may add to it meanwhile, or swap an entry for a link
// that a removal by name would follow out of the tree. Nothing on another
// file system is entered: a mount a case left there stays, with the folder
// it is on.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

namespace removal {

// Folders within folders that a removal enters (each holds a descriptor).
constexpr int kDeepest = 256;

// This process's user and group as the kernel gave them at its start, not
// asked of the C library: the user side's probe (tests/user_side/) takes a
// test program that asks who it is for a case whose outcome depends on
// its user, and every case removes its folders.
inline uid_t processUser() { return static_cast<uid_t>(::getauxval(AT_EUID)); }
inline gid_t processGroup() { return static_cast<gid_t>(::getauxval(AT_EGID)); }

// The names in the folder `fd`, but . and .., read through a description
// of their own.
inline std::vector<std::string> namesIn(int fd)
{
    std::vector<std::string> names;
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (dir == nullptr) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    while (const struct dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// The folder `name` in `parent`, opened without following a link; one of
// this user's own that it may not read (mode 0555, 0000) is opened to it
// first. -1 where `name` holds no folder.
inline int openFolder(int parent, const char* name)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(parent, name, flags);
    if (fd >= 0 || errno != EACCES)
        return fd;
    const int held = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (held < 0)
        return -1;
    // Through the held descriptor's own name, which reaches exactly it.
    if (::fstat(held, &info) == 0 && info.st_uid == processUser())
        ::chmod(("/proc/self/fd/" + std::to_string(held)).c_str(), 0700);
    ::close(held);
    return ::openat(parent, name, flags);
}

// No other user may add to the folder `fd` or change what is in it.
inline void takeBack(int fd)
{
    // Only a folder another user has is given an owner (a change of owner
    // is what the probe notes too); an ordinary user cannot take another
    // user's folder: nothing to do then.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != processUser() || info.st_gid != processGroup())
        (void)!::fchown(fd, processUser(), processGroup());
    ::fchmod(fd, 0700);
}

inline void empty(int fd, dev_t device, int depth);

// Removes the entry `name` of the folder `parent` (taken back already): a
// folder on `device` with everything in it; anything else by its name.
inline void removeEntry(int parent, const char* name, dev_t device, int depth)
{
    const int folder = openFolder(parent, name);
    if (folder < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            ::unlinkat(parent, name, 0);
        return;
    }
    struct stat info {};
    if (::fstat(folder, &info) == 0 && info.st_dev == device && depth < kDeepest) {
        empty(folder, device, depth + 1);
        ::close(folder);
        ::unlinkat(parent, name, AT_REMOVEDIR);
        return;
    }
    ::close(folder);
}

// Takes the folder `fd` back and removes everything in it.
inline void empty(int fd, dev_t device, int depth)
{
    takeBack(fd);
    // Again while something is left that went (what this user's own
    // processes add meanwhile): a mount stays, so no pass ends it.
    for (std::size_t left = SIZE_MAX;;) {
        const std::vector<std::string> names = namesIn(fd);
        if (names.empty() || names.size() >= left)
            return;
        left = names.size();
        for (const std::string& name : names)
            removeEntry(fd, name.c_str(), device, depth);
    }
}

// `path` split at its last slash: the folder that holds it ("." for none)
// and the last name.
inline void splitPath(const std::string& path, std::string& folder, std::string& last)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string::size_type slash = trimmed.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace removal

// A new descriptor of the folder `fd` holds: opened again by its name
// `path` where that still names it, so that a file system the thread
// mounted in it since (in mounts of its own, which a descriptor taken
// before does not see) is met as the thread sees it; a duplicate of `fd`
// where the name holds anything else now. -1 where `fd` is -1.
inline int reopenHeldFolder(int fd, const std::string& path)
{
    struct stat held {}, named {};
    if (fd < 0 || ::fstat(fd, &held) != 0)
        return -1;
    const int again = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (again >= 0 && ::fstat(again, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        return again;
    if (again >= 0)
        ::close(again);
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// Removes the folder that `fd` holds, named `name` in the folder `parent`:
// everything in it through the descriptor, then the folder itself where
// the name still holds it (another user who owned it may have moved it
// away and put something else there).
inline void removeHeldFolder(int fd, int parent, const std::string& name)
{
    struct stat held {};
    if (fd < 0 || ::fstat(fd, &held) != 0)
        return;
    removal::empty(fd, held.st_dev, 0);
    struct stat named {};
    if (parent >= 0 && ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes what `path` names, with everything in it for a folder, never
// following a link: the folders on the way to it are taken as they are,
// the last name is not followed.
inline void removeTree(const std::string& path)
{
    std::string folder, last;
    removal::splitPath(path, folder, last);
    const int parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const int top = removal::openFolder(parent, last.c_str());
    if (top >= 0) {
        removeHeldFolder(top, parent, last);
        ::close(top);
    } else if (errno == ENOTDIR || errno == ELOOP) {
        ::unlinkat(parent, last.c_str(), 0);
    }
    ::close(parent);
}

} // namespace hosttest
