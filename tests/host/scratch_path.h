#pragma once
// Names for scratch files and folders in the shared temporary folder
// (testing::TempDir()): other build trees, developers and CI run the same
// cases at the same time, so each name carries the process's id, or comes
// from mkdtemp. What a case makes goes at its end, also when it fails. What
// a child of the case in a /dev/shm of its own reads or writes is made
// with otherUsersReach (scratchBase), so TMPDIR under /dev/shm holds too.

#include <gtest/gtest.h>

#include <cstdio>
#include <climits>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// `name` in the temporary folder, after this process's id.
inline std::string scratchPath(const std::string& name)
{
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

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

// A new folder of its own in the temporary folder, `stem` and six random
// characters, removed with everything in it when the object goes.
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
        path_ = name.data();
        if (otherUsersReach)
            ::chmod(path_.c_str(), 0755);
    }
    ~ScratchFolder()
    {
        // Deepest first, links not followed; a folder a case closed
        // (mode 0555) is opened again so its entries can go.
        if (!path_.empty())
            ::nftw(path_.c_str(),
                   [](const char* p, const struct stat* info, int, struct FTW*) {
                       if (S_ISDIR(info->st_mode))
                           ::chmod(p, 0700);
                       return 0;
                   },
                   16, FTW_PHYS);
        if (!path_.empty())
            ::nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
                   16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace hosttest
