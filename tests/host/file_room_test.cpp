#include "host/file_room.h"
#include "host/named_mutex.h"
#include "host/shared_memory.h"
#include "tests/host/bounded_child.h"
#include "tests/host/image_files.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using imagefiles::patternByte;

constexpr uint64_t roomKiB = 1024;
constexpr uint64_t roomMiB = 1024 * roomKiB;

struct RoomFile {
    explicit RoomFile(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~RoomFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    uint64_t size() const
    {
        struct stat s;
        return ::fstat(fd, &s) == 0 ? uint64_t(s.st_size) : ~uint64_t(0);
    }
    // The bytes of disk the file holds.
    uint64_t allocated() const
    {
        struct stat s;
        return ::fstat(fd, &s) == 0 ? uint64_t(s.st_blocks) * 512 : ~uint64_t(0);
    }
    int fd;
};

// Whether the file's bytes from `offset` are the pattern's for `patterned`
// bytes and zero after that, up to `end`.
bool holdsPatternThenZeros(const std::string& path, uint64_t offset, uint64_t end, uint64_t patterned)
{
    const std::vector<uint8_t> bytes = imagefiles::readBytes(path, offset, size_t(end - offset));
    if (bytes.size() != end - offset)
        return false;
    for (uint64_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != (offset + i < patterned ? patternByte(offset + i) : 0))
            return false;
    return true;
}

// Fills the file system holding `folder` with a file until it refuses.
void fillTheFileSystem(const std::string& folder)
{
    const int fd = ::open((folder + "/filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    std::vector<char> page(4096, 'f');
    while (fd >= 0 && ::write(fd, page.data(), page.size()) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
}

// Reserving takes room for the range and nothing else: the size and every
// byte stay as they were, in a hole as in data, and the rest of the hole
// stays a hole.
TEST(FileRoom, ReservingTakesTheRangeOnlyAndKeepsSizeAndBytes)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("sparse.dat", 16 * roomMiB, 8 * roomKiB);
    RoomFile file(path);
    const uint64_t before = file.allocated();
    EXPECT_EQ(0, zv::reserveFileRoom(file.fd, roomMiB, 4 * roomKiB)) << "in the hole";
    EXPECT_EQ(0, zv::reserveFileRoom(file.fd, 4 * roomKiB, 4 * roomKiB)) << "in the data";
    EXPECT_EQ(0, zv::reserveFileRoom(file.fd, 2 * roomMiB, 0)) << "nothing";
    EXPECT_EQ(before + 4 * roomKiB, file.allocated());
    EXPECT_EQ(16 * roomMiB, file.size());
    EXPECT_TRUE(holdsPatternThenZeros(path, 0, 2 * roomMiB, 8 * roomKiB));
}

// The fallback writes the range's own bytes back: a hole there becomes
// data, data stays what it was, and a range past the end does not grow
// the file.
TEST(FileRoom, RewritingKeepsTheBytesAndTheSize)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("sparse.dat", 64 * roomKiB, 8 * roomKiB);
    RoomFile file(path);
    EXPECT_EQ(0, zv::rewriteFileRange(file.fd, 4 * roomKiB, 8 * roomKiB)) << "half data, half hole";
    EXPECT_EQ(off_t(8 * roomKiB), ::lseek(file.fd, 8 * roomKiB, SEEK_DATA)) << "the hole's part holds data now";
    EXPECT_EQ(off_t(12 * roomKiB), ::lseek(file.fd, 8 * roomKiB, SEEK_HOLE));
    EXPECT_EQ(0, zv::rewriteFileRange(file.fd, 60 * roomKiB, 16 * roomKiB)) << "past the end";
    EXPECT_EQ(64 * roomKiB, file.size());
    EXPECT_TRUE(holdsPatternThenZeros(path, 0, 64 * roomKiB, 8 * roomKiB));
}

TEST(FileRoom, GrowingReservesEveryByteAddedAndLeavesALongerFile)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("short.dat", 8 * roomKiB, 8 * roomKiB);
    RoomFile file(path);
    EXPECT_EQ(0, zv::growFileWithRoom(file.fd, 64 * roomKiB));
    EXPECT_EQ(64 * roomKiB, file.size());
    EXPECT_LE(64 * roomKiB, file.allocated());
    EXPECT_TRUE(holdsPatternThenZeros(path, 0, 64 * roomKiB, 8 * roomKiB));
    EXPECT_EQ(0, zv::growFileWithRoom(file.fd, 16 * roomKiB));
    EXPECT_EQ(64 * roomKiB, file.size()) << "never shortened";
}

// On a full file system each way refuses with ENOSPC, and room reserved
// before it filled up is still there: a store through a shared mapping
// into it does not fault (it would end the child with SIGBUS).
TEST(FileRoom, AFullFileSystemRefusesAndRoomReservedBeforeIsKept)
{
    const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem("tmpfs", "size=1m", [](const std::string& dir) {
        const std::string path = dir + "/image.dat";
        const int made = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        EXPECT_EQ(0, ::ftruncate(made, 8 * roomMiB));
        ::close(made);
        RoomFile file(path);
        EXPECT_EQ(0, zv::reserveFileRoom(file.fd, 4 * roomMiB, 4 * roomKiB));
        fillTheFileSystem(dir);
        EXPECT_EQ(ENOSPC, zv::reserveFileRoom(file.fd, 0, 4 * roomKiB));
        EXPECT_EQ(ENOSPC, zv::rewriteFileRange(file.fd, 0, 4 * roomKiB));
        EXPECT_EQ(ENOSPC, zv::growFileWithRoom(file.fd, 9 * roomMiB));

        void* view = ::mmap(nullptr, 4 * roomKiB, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd, off_t(4 * roomMiB));
        EXPECT_NE(MAP_FAILED, view);
        if (view != MAP_FAILED) {
            std::memset(view, 0x5A, 4 * roomKiB);
            ::munmap(view, 4 * roomKiB);
        }
        EXPECT_EQ(std::vector<uint8_t>(4 * roomKiB, 0x5A), imagefiles::readBytes(path, 4 * roomMiB, 4 * roomKiB));
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode) << "-1: ended by a signal (SIGBUS) or still running";
}

// A file system that cannot allocate without writing (ramfs answers
// EOPNOTSUPP) gets the range written back, the bytes kept, and a file grown
// with zeros.
TEST(FileRoom, WithoutAllocationTheRangeIsWrittenBack)
{
    const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem("ramfs", "", [](const std::string& dir) {
        imagefiles::Folder folder;
        const std::string path = folder.make("image.dat", 64 * roomKiB, 8 * roomKiB);
        RoomFile file(path);
        EXPECT_EQ(-1, ::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, 4 * roomKiB));
        EXPECT_EQ(EOPNOTSUPP, errno) << "the way this case is about";
        EXPECT_EQ(0, zv::reserveFileRoom(file.fd, 4 * roomKiB, 8 * roomKiB));
        EXPECT_EQ(0, zv::growFileWithRoom(file.fd, 80 * roomKiB));
        EXPECT_EQ(80 * roomKiB, file.size());
        EXPECT_TRUE(holdsPatternThenZeros(path, 0, 80 * roomKiB, 8 * roomKiB));
        EXPECT_EQ(0u, path.compare(0, dir.size(), dir)) << "on the ramfs";
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode);
}

// The shared-memory segments are mapped and written at once: on a full
// /dev/shm each ends the process with the call and the reason named, never
// with SIGBUS. (The case mounts a full tmpfs over /dev/shm in its own
// namespace.)
TEST(FileRoom, AFullSharedMemoryFolderIsAFailedCallNotAFault)
{
    const struct {
        const char* what;
        std::function<void()> use;
    } cases[] = {
        {"a named mutex", [] { releaseNamedMutex(acquireNamedMutex("velmora_room_mutex", nullptr)); }},
        {"named shared memory",
         [] { std::memset(mapSharedMemory("velmora_room_memory", 4 * 4096), 1, 4 * 4096); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const hosttest::SmallFileSystemRun run =
            hosttest::onASmallFileSystem("tmpfs", "size=64k", [&c](const std::string& dir) {
                if (::mount(dir.c_str(), "/dev/shm", nullptr, MS_BIND, nullptr) != 0)
                    return 90;
                fillTheFileSystem("/dev/shm");
                int said[2];
                if (::pipe(said) != 0)
                    return 91;
                const int code = hosttest::exitCodeOfABoundedChild([&] {
                    ::dup2(said[1], 2);
                    c.use();
                });
                ::close(said[1]);
                char text[512] = {};
                const ssize_t got = ::read(said[0], text, sizeof text - 1);
                ::close(said[0]);
                EXPECT_EQ(1, code) << "-1: a signal";
                EXPECT_NE(nullptr, std::strstr(text, "FATAL ERROR: call to fallocate() failed on /velmora_room_"))
                    << (got > 0 ? text : "");
                EXPECT_NE(nullptr, std::strstr(text, "No space left on device")) << text;
                return testing::Test::HasFailure() ? 1 : 0;
            });
        if (!run.skipped.empty())
            GTEST_SKIP() << run.skipped;
        EXPECT_EQ(0, run.exitCode);
    }
}

} // namespace
