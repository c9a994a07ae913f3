#pragma once
// Card image files for tests: real files in a folder of their own (removed
// with everything in it, reachable by other users), big ones sparse, each
// byte of the written part its offset's pattern byte; a read-only image has
// mode 0444, and a body that must open it as a user without write
// permission runs in a child process that drops to the other user
// (tests/host/other_user.h) when the tests run as root.

#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace imagefiles {

// The byte the pattern gives offset `offset`.
inline uint8_t patternByte(uint64_t offset) { return static_cast<uint8_t>((offset >> 9) * 7 + offset); }

class Folder {
public:
    // `otherUsersReach` false: a folder no other user may enter, for a case
    // that makes folders anyone may write in it and gives things there to
    // another user (as root), but runs nothing as that user: no process of
    // theirs can reach what root then works in by name.
    explicit Folder(bool otherUsersReach = true) : folder_("images", otherUsersReach) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // A file of `size` bytes; its first `patterned` bytes hold the pattern,
    // the rest is a hole.
    std::string make(const std::string& name, uint64_t size, uint64_t patterned = 0, mode_t mode = 0644)
    {
        const std::string file = missing(name);
        const int fd = ::open(file.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);
        if (fd < 0)
            return file;
        std::vector<uint8_t> bytes(static_cast<std::size_t>(patterned < size ? patterned : size));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = patternByte(i);
        if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            bytes.clear();
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
            bytes.clear();
        ::close(fd);
        ::chmod(file.c_str(), mode);
        return file;
    }
    std::string missing(const std::string& name) const { return folder_ / name; }
    const std::string& path() const { return folder_.path(); }
    // An empty folder and a FIFO, where an image file is expected, of those
    // modes whatever the umask: the dropped child reaches them.
    std::string makeDirectory(const std::string& name)
    {
        if (::mkdir(missing(name).c_str(), 0755) == 0)
            ::chmod(missing(name).c_str(), 0755);
        return missing(name);
    }
    std::string makeFifo(const std::string& name)
    {
        if (::mkfifo(missing(name).c_str(), 0644) == 0)
            ::chmod(missing(name).c_str(), 0644);
        return missing(name);
    }

private:
    // Reachable by the dropped child; removed with whatever a case made in it.
    hosttest::ScratchFolder folder_;
};

// `length` bytes of the file at `offset`, read with pread.
inline std::vector<uint8_t> readBytes(const std::string& file, uint64_t offset, std::size_t length)
{
    std::vector<uint8_t> bytes(length);
    const int fd = ::open(file.c_str(), O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), length, static_cast<off_t>(offset));
    if (fd >= 0)
        ::close(fd);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

// Runs `body` (answering an exit code) in a bounded child that cannot write
// read-only files: as root it becomes the other user first, with a
// /dev/shm of its own, since that user makes its per-user table there when
// it cannot reach the registry library beside the test (a checkout in a
// private home). The run's exitCode is the child's, or -1 when it did not
// exit; `skipped` says why, where root cannot have such a /dev/shm.
template <class Body>
hosttest::SmallFileSystemRun runWithoutWritePermission(Body body)
{
    if (::geteuid() != 0) {
        hosttest::SmallFileSystemRun run;
        run.exitCode = hosttest::exitCodeOfABoundedChild([&body] { ::_exit(body()); });
        return run;
    }
    return hosttest::inAPrivateSharedMemoryFolder(
        [&body] {
            if (::setgid(hosttest::otherUsersGroup()) != 0 || ::setuid(hosttest::otherUser()) != 0)
                return 100;
            return body();
        },
        20);
}

// Runs `body` in a child and answers whether it ended normally within
// `seconds`: a body that waits for ever is killed instead of hanging the test.
template <class Body>
bool endsWithin(unsigned seconds, Body body)
{
    return hosttest::exitCodeOfABoundedChild(body, seconds) == 0;
}

} // namespace imagefiles
