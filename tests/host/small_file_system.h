#pragma once
// A body run on a file system of its own, for what a full disk does: a
// bounded child enters a mount namespace of its own (a user namespace too
// when it is not root), mounts a small file system ("tmpfs" with
// "size=1m", "ramfs") on a scratch folder and runs the body with TMPDIR
// naming that folder. The mount lives and dies with the child; the parent
// removes the folder. Where mounting is not allowed the outcome says why,
// so that the test can skip saying so.

#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

struct SmallFileSystemRun {
    int exitCode = -1;   // the child's, -1 when it was killed or did not end
    std::string skipped; // why the file system could not be mounted
};

namespace smallfs {

inline bool writeText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        ::close(fd);
    return done;
}

// An empty answer once `folder` holds the new file system, else why not.
inline std::string mountPrivately(const char* type, const char* options, const std::string& folder)
{
    const bool root = ::geteuid() == 0;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("cannot make a mount namespace (") + (root ? "CLONE_NEWNS" : "CLONE_NEWUSER") +
               "): " + std::strerror(errno);
    if (!root && (!writeText("/proc/self/setgroups", "deny") ||
                  !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                  !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
        return std::string("cannot map the user into its namespace: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    if (::mount("velmora-test", folder.c_str(), type, MS_NOSUID | MS_NODEV, options) != 0)
        return std::string("cannot mount ") + type + " (" + options + "): " + std::strerror(errno);
    return std::string();
}

} // namespace smallfs

// Runs `body(folder)`, which answers the child's exit code, on a fresh
// `type` file system mounted with `options`.
template <class Body>
SmallFileSystemRun onASmallFileSystem(const char* type, const char* options, Body body, unsigned seconds = 20)
{
    SmallFileSystemRun run;
    std::string stem = ::testing::TempDir() + "smallfs.XXXXXX";
    std::vector<char> name(stem.begin(), stem.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        run.skipped = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return run;
    }
    const std::string folder = name.data();
    int reasons[2];
    if (::pipe2(reasons, O_CLOEXEC) != 0) {
        run.skipped = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::rmdir(folder.c_str());
        return run;
    }
    std::fflush(nullptr);
    const int skipCode = 77;
    run.exitCode = exitCodeOfABoundedChild(
        [&] {
            ::close(reasons[0]);
            const std::string why = smallfs::mountPrivately(type, options, folder);
            if (!why.empty()) {
                if (::write(reasons[1], why.data(), why.size()) < 0)
                    ::_exit(skipCode + 1);
                ::_exit(skipCode);
            }
            ::close(reasons[1]);
            ::setenv("TMPDIR", folder.c_str(), 1);
            const int code = body(folder);
            std::fflush(nullptr);
            ::_exit(code);
        },
        seconds);
    ::close(reasons[1]);
    char text[512];
    const ssize_t got = ::read(reasons[0], text, sizeof text);
    ::close(reasons[0]);
    if (run.exitCode == skipCode && got > 0)
        run.skipped.assign(text, static_cast<size_t>(got));
    ::rmdir(folder.c_str());
    return run;
}

} // namespace hosttest
