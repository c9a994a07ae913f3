#pragma once
// A small file system of its own for a test's full-disk cases.
//
// SmallFileSystem mounts one ("tmpfs" with "size=1m", "ramfs", ...) on a
// new folder and unmounts and removes it with the object. The mount is
// made in mounts private to the calling thread (and to the processes it
// starts afterwards), so a test that dies leaves nothing mounted on the
// host. Mounting needs the privilege to (root with CAP_SYS_ADMIN, as CI
// runs); where it is refused, unavailable() says why, for the case to skip:
// the right where the process lacks it (a container's root), else what
// refused it (a seccomp filter).
//
// onASmallFileSystem runs a body in a bounded child on such a file system,
// with TMPDIR naming it; a user that is not root gets a user namespace of
// its own there, so it may mount too.

#include "tests/host/bounded_child.h"
#include "tests/host/capabilities.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

namespace smallfs {

inline bool writeText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Gives the calling thread mounts of its own, once: empty, else why not.
// Once for the process too: a forked child keeps the thread's note, but
// shares its parent's mounts until it makes its own, and would mount in
// its parent's namespace what its end does not take away.
inline std::string enterPrivateMounts()
{
    thread_local pid_t enteredBy = 0;
    if (enteredBy == ::getpid())
        return std::string();
    if (::unshare(CLONE_NEWNS) != 0)
        return whyRefused(CAP_SYS_ADMIN, "a mount namespace", errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    enteredBy = ::getpid();
    return std::string();
}

// Why the process cannot have mounts of its own (enterPrivateMounts), tried
// in a bounded child: "" when it can. For a case that mounts in a child of
// its own, or through a tool (unshare -m), to skip first saying why.
inline std::string privateMountsUnavailable()
{
    const ChildOutput tried = outputOfABoundedChild([] { std::fputs(enterPrivateMounts().c_str(), stdout); });
    if (tried.exitCode != 0)
        return "the child that tried a mount namespace did not end well (exit code " +
               std::to_string(tried.exitCode) + ", signal " + std::to_string(tried.signal) + ")";
    return tried.out;
}

// For a user that is not root: a user namespace in which it is, so that it
// may mount. Only a process of one thread may enter one (a forked child).
inline std::string becomeRootOfOwnNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0)
        return std::string();
    if (::unshare(CLONE_NEWUSER) != 0)
        return std::string("cannot make a user namespace: ") + std::strerror(errno);
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return std::string("cannot map the user into its namespace: ") + std::strerror(errno);
    return std::string();
}

} // namespace smallfs

class SmallFileSystem {
public:
    // A file system of `type` mounted with `options` on the new folder `path`.
    SmallFileSystem(const std::string& path, const char* type, const std::string& options) : path_(path)
    {
        if (::mkdir(path.c_str(), 0755) != 0) {
            unavailable_ = "cannot make " + path + ": " + std::strerror(errno);
            return;
        }
        made_ = true;
        unavailable_ = smallfs::enterPrivateMounts();
        if (!unavailable_.empty())
            return;
        if (::mount("velmora-test", path.c_str(), type, MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            unavailable_ = std::string("cannot mount ") + type + " (" + options + ") on " + path + ": " +
                           std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    // A tmpfs of `bytes`, its root folder 0755.
    SmallFileSystem(const std::string& path, size_t bytes)
        : SmallFileSystem(path, "tmpfs", "size=" + std::to_string(bytes) + ",mode=0755")
    {
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        if (made_)
            ::rmdir(path_.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty once mounted.
    const std::string& unavailable() const { return unavailable_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string unavailable_;
    bool made_ = false;
    bool mounted_ = false;
};

// How a body on a small file system ended: its exit code, or why the file
// system could not be mounted.
using SmallFileSystemRun = SkippableChildEnd;

// Runs `body(folder)`, which answers the child's exit code, in a bounded
// child on a fresh `type` file system mounted with `options` on `folder`.
template <class Body>
SmallFileSystemRun onASmallFileSystem(const char* type, const char* options, Body body, unsigned seconds = 20)
{
    // Where every user may reach it, so the body's folders for another user
    // (hosttest::ScratchFolder) are made on the small file system too.
    std::string stem = scratchBase(true) + "smallfs.XXXXXX";
    std::vector<char> name(stem.begin(), stem.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        SmallFileSystemRun run;
        run.skipped = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return run;
    }
    const std::string scratch = name.data();
    ::chmod(scratch.c_str(), 0755);
    std::fflush(nullptr);
    const SmallFileSystemRun run = endOfASkippableChild(
        [&](const SkipTheChild& skip) {
            std::string why = smallfs::becomeRootOfOwnNamespace();
            std::unique_ptr<SmallFileSystem> disk;
            if (why.empty()) {
                disk = std::make_unique<SmallFileSystem>(scratch + "/fs", type, options);
                why = disk->unavailable();
            }
            if (!why.empty())
                skip(why);
            ::setenv("TMPDIR", disk->path().c_str(), 1);
            return body(disk->path());
        },
        seconds);
    // The child's mount went with it; its folder is still here.
    ::rmdir((scratch + "/fs").c_str());
    ::rmdir(scratch.c_str());
    return run;
}

// Runs `body()`, which answers the child's exit code, in a bounded child
// with a /dev/shm of its own: a small tmpfs, sticky and open to every user
// as the host's is, mounted over it in the child's namespace. Whatever a
// user's per-user table and lock the body makes go with it. `skipped` says
// why, where that cannot be mounted.
template <class Body>
SmallFileSystemRun inAPrivateSharedMemoryFolder(Body body, unsigned seconds = 120)
{
    return onASmallFileSystem(
        "tmpfs", "size=1m,mode=1777",
        [&body](const std::string& dir) {
            if (::mount(dir.c_str(), "/dev/shm", nullptr, MS_BIND, nullptr) != 0)
                return 90;
            return body();
        },
        seconds);
}

// As inAPrivateSharedMemoryFolder, for a body of checks: skips the case
// where the folder cannot be mounted.
template <class Body>
void withAPrivateSharedMemoryFolder(Body body)
{
    const SmallFileSystemRun run = inAPrivateSharedMemoryFolder([&body] {
        body();
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode);
}

} // namespace hosttest
