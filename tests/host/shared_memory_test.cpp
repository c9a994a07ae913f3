// The user's named shared memory (the segments of the named mutexes and of
// the shared table) in a /dev/shm that others may write: a segment is used
// only when it is the user's own and nobody else may write it.
#include "host/named_mutex.h"
#include "host/shared_memory.h"
#include "tests/host/bounded_child.h"
#include "tests/host/lent_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What a segment's file is: its owner, mode, size and bytes.
struct SegmentFile {
    bool there = false;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string bytes;

    static SegmentFile of(const std::string& path)
    {
        SegmentFile file;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return file;
        file.there = true;
        file.owner = st.st_uid;
        file.mode = st.st_mode;
        // Another user's file in a folder anyone may write: read only
        // where its name still holds a regular file.
        if (S_ISREG(st.st_mode))
            file.bytes = hosttest::readChecked(path).bytes;
        return file;
    }
    bool operator==(const SegmentFile& other) const
    {
        return there == other.there && owner == other.owner && mode == other.mode && bytes == other.bytes;
    }
};

enum class LeftShape { Plain, Fifo, Link };

// Leaves the segment `name` in /dev/shm as someone else might: a plain file
// of a page of 0xA5 bytes, a FIFO, or a link to such a file beside it
// (`linkTarget`), given to `owner` with `mode`. Empty when made, else why
// not.
// Made through /dev/shm's descriptor: nothing another user put at a name
// there is followed, and what is given away is given through the entry
// itself.
std::string leaveSegment(const std::string& name, LeftShape shape, uid_t owner, mode_t mode)
{
    const hosttest::LentFolder shm("/dev/shm");
    const std::string file = shape == LeftShape::Link ? name + "_target" : name;
    if (shape == LeftShape::Fifo) {
        if (!shm.makeFifo(name))
            return "mkfifo: " + std::string(std::strerror(errno));
    } else if (!shm.write(file, std::string(4096, '\xA5'), 0600)) {
        return "cannot write /dev/shm/" + file + ": " + std::strerror(errno);
    }
    if (!shm.changeOwner(file, owner, owner) || !shm.changeMode(file, mode))
        return "cannot give /dev/shm/" + file + " away: " + std::strerror(errno);
    if (shape == LeftShape::Link && (!shm.makeLink(name + "_target", name) || !shm.changeOwner(name, owner, owner)))
        return "cannot link /dev/shm/" + name + ": " + std::strerror(errno);
    return std::string();
}

// A segment someone else left, or one others may write, ends the process
// with one line naming its file and the reason, exit code 1, before it is
// waited on (a lock file another process holds) or read, and is left as it
// was. One the user's own use left behind is used again.
TEST(SharedMemory, ASegmentOthersMayWriteIsRefusedInOneLineAndAnOwnOneIsUsed)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> use;
    } kinds[] = {
        {"a named mutex", [](const std::string& name) { releaseNamedMutex(acquireNamedMutex(name, nullptr)); }},
        {"named shared memory",
         [](const std::string& name) {
             void* view = mapSharedMemory(name, 4 * 4096);
             std::memset(view, 1, 4 * 4096);
             unmapSharedMemory(view, 4 * 4096);
         }},
    };
    const bool root = ::geteuid() == 0; // only root gives a file to another user
    const std::string name = "velmora_left_segment";
    const std::string path = "/dev/shm/" + name;
    const std::string refused = "FATAL ERROR: the shared memory " + path + " is not used: ";
    const struct {
        const char* what;
        bool otherUser;
        mode_t mode;
        LeftShape shape;
        std::string said; // on standard error
    } left[] = {
        {"another user's, open to all", true, 0666, LeftShape::Plain,
         refused + "it belongs to another user (" + hosttest::otherUserText() + ")\n"},
        {"another user's, closed to others", true, 0600, LeftShape::Plain,
         refused + "it belongs to another user (" + hosttest::otherUserText() + ")\n"},
        {"the user's own, open to all", false, 0666, LeftShape::Plain,
         refused + "users other than its owner may write it (mode 0666)\n"},
        {"the user's own, open to its group", false, 0620, LeftShape::Plain,
         refused + "users other than its owner may write it (mode 0620)\n"},
        {"a FIFO of the user's own", false, 0600, LeftShape::Fifo, refused + "it is not a plain file\n"},
        // A link is never followed (shm_open opens with O_NOFOLLOW).
        {"another user's link to a file of the user's own", true, 0600, LeftShape::Link,
         "FATAL ERROR: call to shm_open() failed on /" + name + " [40 - Too many levels of symbolic links]\n"},
    };
    hosttest::withAPrivateSharedMemoryFolder([&] {
        const uid_t own = ::geteuid(); // root of a namespace of its own where the user is not root
        for (const auto& kind : kinds) {
            for (const auto& segment : left) {
                if (segment.otherUser && !root)
                    continue;
                SCOPED_TRACE(std::string(kind.what) + ", " + segment.what);
                const uid_t owner = segment.otherUser ? hosttest::otherUser() : own;
                const std::string why = leaveSegment(name, segment.shape, owner, segment.mode);
                ASSERT_EQ(why, "");
                const std::string file = segment.shape == LeftShape::Link ? path + "_target" : path;
                const SegmentFile before = SegmentFile::of(file);
                // Held as another user's process could hold it for ever.
                const int held =
                    segment.shape == LeftShape::Fifo ? -1 : ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                if (held >= 0)
                    ::flock(held, LOCK_EX);
                const hosttest::ChildOutput end = hosttest::outputOfABoundedChild([&] { kind.use(name); }, 10);
                if (held >= 0)
                    ::close(held);
                EXPECT_FALSE(end.timedOut);
                EXPECT_EQ(end.exitCode, 1) << "signal " << end.signal;
                EXPECT_EQ(end.err, segment.said);
                EXPECT_TRUE(SegmentFile::of(file) == before) << "the segment was changed";
                ::unlink(path.c_str());
                ::unlink(file.c_str());
            }
            // One of the user's own that an earlier run left is used as it is,
            // and again.
            SCOPED_TRACE(std::string(kind.what) + ", the user's own, left by an earlier run");
            const std::string ownName = "velmora_own_segment";
            for (int run = 0; run < 2; ++run) {
                const hosttest::ChildOutput end = hosttest::outputOfABoundedChild([&] { kind.use(ownName); }, 10);
                EXPECT_EQ(end.exitCode, 0) << "run " << run << ": signal " << end.signal << "\n" << end.err;
                EXPECT_EQ(end.err, "");
            }
            const SegmentFile kept = SegmentFile::of("/dev/shm/" + ownName);
            EXPECT_TRUE(kept.there);
            EXPECT_EQ(kept.owner, own);
            EXPECT_EQ(kept.mode & 07777, 0600u);
            ::unlink(("/dev/shm/" + ownName).c_str());
        }
    });
    if (!root)
        GTEST_SKIP() << "another user's segments need root to be made; the user's own were checked";
}

} // namespace
