#include "host/mapped_file.h"
#include "host/mapped_file_layer.h"
#include "tests/host/bounded_child.h"
#include "tests/host/image_files.h"
#include "tests/host/other_user.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using imagefiles::patternByte;

constexpr uint64_t MiB = 0x100000;

// The system's calls, counted; unmapping can be made to fail (the view then
// stays mapped until the layer itself goes). A path can be made to change
// after its status was read, as another program may change it: it is
// taken for a regular file, or `afterStatus` runs.
class CountingLayer : public MappedFileLayer {
public:
    ~CountingLayer() override
    {
        for (const auto& view : kept)
            ::munmap(view.first, view.second);
    }
    int fileStatus(const char* path, int* typeError, std::string& reason) override
    {
        const int result = MappedFileLayer::fileStatus(path, typeError, reason);
        if (result == 0 && pretendRegular)
            *typeError = 0;
        if (afterStatus)
            afterStatus();
        return result;
    }
    int openFile(const char* path, bool writable, uint64_t* size, std::string& reason) override
    {
        if (writable && refuseWritable) {
            errno = EACCES;
            return -1;
        }
        ++opens;
        return MappedFileLayer::openFile(path, writable, size, reason);
    }
    void* mapView(int mapping, bool writable, uint64_t offset, uint64_t length) override
    {
        ++maps;
        return MappedFileLayer::mapView(mapping, writable, offset, length);
    }
    int unmapView(void* address, uint64_t length) override
    {
        ++unmaps;
        if (failUnmap) {
            kept.emplace_back(address, static_cast<size_t>(length));
            errno = EINVAL;
            return -1;
        }
        return MappedFileLayer::unmapView(address, length);
    }
    int closeDescriptor(int descriptor) override
    {
        ++closes;
        return MappedFileLayer::closeDescriptor(descriptor);
    }
    int reserveRoom(int file, uint64_t offset, uint64_t length) override
    {
        reserved.emplace_back(offset, length);
        if (refuseRoom != 0) {
            errno = refuseRoom;
            return -1;
        }
        return MappedFileLayer::reserveRoom(file, offset, length);
    }

    int opens = 0; // reaching the system
    int maps = 0;
    int unmaps = 0;
    int closes = 0;
    bool failUnmap = false;
    bool pretendRegular = false;
    bool refuseWritable = false; // as for a user who may only read
    int refuseRoom = 0;          // the errno a reservation fails with, as on a full disk
    std::vector<std::pair<uint64_t, uint64_t>> reserved;
    std::function<void()> afterStatus;
    std::vector<std::pair<void*, size_t>> kept;
};

// The permissions /proc/self/maps shows for the mapping holding `address`.
std::string mappingPermissions(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line)) {
        unsigned long long from = 0, to = 0;
        char perms[8] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %7s", &from, &to, perms) == 3 && a >= from && a < to)
            return perms;
    }
    return "";
}

bool holdsPattern(const uint8_t* block, uint64_t offset, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (block[i] != patternByte(offset + i))
            return false;
    return true;
}

TEST(MappedFile, OpeningAnswersStatusAndText)
{
    imagefiles::Folder folder;
    struct Case {
        const char* what;
        std::string path;
        int32_t status;
        std::string error; // or the code of a refused type, 21 or 19
        bool connected;
        uint64_t size;
        int opens;  // opens that reached the system
        int closes; // descriptors closed through the layer
        bool swappedIn;
    } cases[] = {
        {"missing", folder.missing("missing.dat"), 1, "no image file connected", false, 0, 0, 0, false},
        {"empty", folder.make("empty.dat", 0), -1, "CreateFileMapping failed (22)", false, 0, 1, 1, false},
        {"3 MiB", folder.make("three.dat", 3 * MiB, 4096), 0, "", true, 3 * MiB, 1, 2, false},
        // Only a regular file is an image, and nothing else is opened.
        {"directory", folder.makeDirectory("folder.d"), -1, "21", false, 0, 0, 0, false},
        {"FIFO", folder.makeFifo("image.fifo"), -1, "19", false, 0, 0, 0, false},
        {"device", "/dev/null", -1, "19", false, 0, 0, 0, false},
        // A FIFO that took a regular file's place after its status was read,
        // for a user who may only read it: opened for reading, which without
        // O_NONBLOCK waits for a writer, and then refused.
        {"FIFO swapped in", folder.makeFifo("swapped.fifo"), -1, "19", false, 0, 1, 0, true},
    };
    for (Case& c : cases)
        if (c.error.size() == 2)
            c.error = "Couldn't open '" + c.path + "' (" + c.error + "): " +
                      (c.error == "21" ? "Is a directory" : "No such device");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto prepare = [&c](CountingLayer& layer) {
            layer.pretendRegular = c.swappedIn;
            layer.refuseWritable = c.swappedIn;
        };
        // A child first, bounded, so that an open that waits fails the case
        // instead of hanging the test.
        ASSERT_TRUE(imagefiles::endsWithin(30, [&] {
            CountingLayer layer;
            prepare(layer);
            MappedFile file(c.path, "msd_mmc", layer);
        })) << "opening waited";
        CountingLayer layer;
        prepare(layer);
        {
            MappedFile file(c.path, "msd_mmc", layer);
            EXPECT_EQ(file.getStatus(), c.status);
            EXPECT_EQ(file.getErrorText(), c.error);
            EXPECT_EQ(file.isConnected(), c.connected);
            EXPECT_EQ(file.getSize(), c.size);
            EXPECT_FALSE(file.isReadOnly());
            EXPECT_EQ(file.getPath().empty(), !c.connected);
            EXPECT_EQ(file.getName(), "msd_mmc");
        }
        EXPECT_EQ(layer.opens, c.opens);
        // The empty file was closed (file and mapping descriptors) when its
        // mapping failed; the good one at destruction.
        EXPECT_EQ(layer.closes, c.closes);
    }
}

// The status is the one the name's walk gives: another user's link in a
// sticky folder anyone may write is refused with the walk's code and
// reason, whatever it names (a folder would otherwise answer 21), and a
// link loop says so; a missing folder on the way is a missing image.
// Only root gives a link to another user.
TEST(MappedFile, TheStatusIsTheOneTheNamesWalkGives)
{
    // No other user reaches the sticky folder: the links root gives there stay so.
    imagefiles::Folder folder(false);
    const std::string image = folder.make("image.dat", MiB, 4096);
    const std::string sticky = folder.makeDirectory("sticky");
    ASSERT_EQ(0, ::chmod(sticky.c_str(), 01777));
    const std::string loop = folder.missing("loop");
    ASSERT_EQ(0, ::symlink("loop", loop.c_str()));
    struct Case {
        const char* what;
        std::string path;
        int32_t status;
        std::string error;
    };
    const std::string missing = "no image file connected";
    std::vector<Case> cases = {
        {"a link loop", loop, -1, "Couldn't open '" + loop + "' (40): Too many levels of symbolic links"},
        {"a missing folder on the way", folder.missing("none/image.dat"), 1, missing},
        {"a file as a folder on the way", image + "/image.dat", 1, missing},
    };
    if (::geteuid() == 0) {
        const auto othersLink = [&](const std::string& name, const std::string& to) {
            const std::string at = sticky + "/" + name;
            EXPECT_EQ(0, ::symlink(to.c_str(), at.c_str()));
            EXPECT_EQ(0, ::lchown(at.c_str(), hosttest::otherUser(), hosttest::otherUsersGroup()));
            return at;
        };
        const auto refused = [](const std::string& shown, const std::string& link) {
            return "Couldn't open '" + shown + "' (13): Permission denied (the link '" + link +
                   "' lies in a sticky folder anyone may write and belongs to another user)";
        };
        const std::string toFolder = othersLink("folder", folder.path());
        const std::string toImage = othersLink("image", image);
        const std::string escaped = othersLink("\x1b[2J", image);
        const std::string escapedShown = sticky + "/\\x1b[2J";
        cases.push_back({"another user's link to a folder", toFolder, -1, refused(toFolder, toFolder)});
        cases.push_back({"another user's link to a folder on the way", toFolder + "/image.dat", -1,
                         refused(toFolder + "/image.dat", toFolder)});
        cases.push_back({"another user's link to the image", toImage, -1, refused(toImage, toImage)});
        cases.push_back({"another user's link named with an escape", escaped, -1,
                         refused(escapedShown, escapedShown)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingLayer layer;
        MappedFile file(c.path, "msd_mmc", layer);
        EXPECT_EQ(file.getStatus(), c.status);
        EXPECT_EQ(file.getErrorText(), c.error);
        EXPECT_FALSE(file.isConnected());
        EXPECT_EQ(layer.opens, 0) << "nothing opened";
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a link to another user: the rows of another user's links are not run";
}

// The size is the open file's: a smaller file put in the image's place
// after its status was read is mapped to its own end, not the first one's
// (past its end a block of the mapping would end the program with SIGBUS).
TEST(MappedFile, TheSizeIsTheOpenFilesEvenWhenThePathChanged)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("image.dat", 3 * MiB, 3 * MiB);
    const std::string smaller = folder.make("smaller.dat", MiB, MiB);
    CountingLayer layer;
    layer.afterStatus = [&] { ASSERT_EQ(::rename(smaller.c_str(), path.c_str()), 0); };
    MappedFile file(path, "msd_mmc", layer);
    ASSERT_EQ(file.getStatus(), 0) << file.getErrorText();
    EXPECT_EQ(file.getSize(), MiB);
    EXPECT_EQ(file.getWindowSize(), MiB);
    uint8_t* block = nullptr;
    EXPECT_TRUE(file.accessBlock(MiB - 512, 512, &block));
    EXPECT_TRUE(block != nullptr && holdsPattern(block, MiB - 512, 512));
    block = reinterpret_cast<uint8_t*>(1);
    EXPECT_FALSE(file.accessBlock(2 * MiB, 512, &block));
    EXPECT_EQ(block, nullptr);
}

// A terminal that took the image's place is opened without becoming the
// controlling terminal of a process that has none (a session leader would
// otherwise take it, and its hang-up and signals with it).
TEST(MappedFile, ATerminalInTheImagesPlaceIsNotTakenAsControllingTerminal)
{
    // The bounded child leads a session of its own, without a terminal.
    const int exitCode = hosttest::exitCodeOfABoundedChild([] {
        if (::getsid(0) != ::getpid())
            ::_exit(10);
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            ::_exit(11);
        const std::string terminal = ::ptsname(master);
        CountingLayer layer;
        layer.pretendRegular = true;
        int code = 0;
        {
            MappedFile file(terminal, "msd_mmc", layer);
            if (file.getStatus() != -1 || file.getErrorText() != "Couldn't open '" + terminal + "' (19): No such device")
                code = 1;
        }
        if (layer.opens != 2) // read-write, then read-only
            code = 2;
        const int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        if (controlling >= 0)
            code = 3;
        ::_exit(code);
    }, 30);
    EXPECT_EQ(exitCode, 0) << "1: status or text, 2: opens, 3: the terminal became the controlling one, 10: no "
                              "session of its own, "
                              "-1: ended by a signal or still open after 30 s";
}

TEST(MappedFile, ReadOnlyFileIsMappedWithReadAccessOnly)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("ro.dat", 3 * MiB, 8192, 0444);
    // Exit codes: 0 all well, others name the first check that failed.
    const hosttest::SmallFileSystemRun run = imagefiles::runWithoutWritePermission([&]() {
        MappedFile file(path, "msd_mmc");
        if (file.getStatus() != 0 || !file.isConnected())
            return 1;
        if (!file.isReadOnly())
            return 2;
        uint8_t* block = nullptr;
        if (!file.accessBlock(0x1000, 512, &block) || !holdsPattern(block, 0x1000, 512))
            return 3;
        if (mappingPermissions(block).compare(0, 4, "r--s") != 0)
            return 4;
        return 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.exitCode, 0);
}

TEST(MappedFile, ThreeMebibytesGetTwoMebibyteWindows)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("three.dat", 3 * MiB, 3 * MiB);
    CountingLayer layer;
    MappedFile file(path, "msd_mmc", layer);
    EXPECT_EQ(file.getWindowSize(), 2 * MiB);
    struct Step {
        uint64_t offset;
        uint64_t base;
        uint64_t length;
        int maps;
    } steps[] = {
        {0x1FFE00, 0, 0x200000, 1},        // the block ending at 2 MiB: the window at 0
        {0x200000, 0x200000, 0x100000, 2}, // the file's last, shorter window
        {0x2FFE00, 0x200000, 0x100000, 2}, // its last block
        {0x10, 0, 0x200000, 2},            // still mapped: made current, nothing mapped
        {0x1FFF01, 0, 0x200000, 2},        // not a multiple: the block holding it
    };
    for (const Step& s : steps) {
        uint8_t* block = nullptr;
        ASSERT_TRUE(file.accessBlock(s.offset, 512, &block)) << std::hex << s.offset;
        const uint64_t start = s.offset & ~uint64_t(511);
        EXPECT_EQ(block, file.getWindowAddress() + (start - s.base)) << std::hex << s.offset;
        EXPECT_EQ(file.getWindowBase(), s.base) << std::hex << s.offset;
        EXPECT_EQ(file.getWindowLength(), s.length) << std::hex << s.offset;
        EXPECT_TRUE(holdsPattern(block, start, 512)) << std::hex << s.offset;
        EXPECT_EQ(layer.maps, s.maps) << std::hex << s.offset;
    }
}

TEST(MappedFile, SmallFileGetsOneWindowOfItsSizeRoundedToPages)
{
    imagefiles::Folder folder;
    const uint64_t page = MappedFileLayer::system().granularity();
    // Four pages: bases aligned to the window; three pages: the mask still
    // gives a base at most a window below the offset.
    struct Case {
        uint64_t pages;
        uint64_t base;
    } cases[] = {{4, 4 * page}, {3, (3 * page) & (~(3 * page) + 1)}};
    for (const Case& c : cases) {
        const uint64_t size = c.pages * page + 1024;
        const std::string path = folder.make("small" + std::to_string(c.pages) + ".dat", size, size);
        MappedFile file(path, "msd_mmc");
        EXPECT_EQ(file.getWindowSize(), c.pages * page);
        uint8_t* block = nullptr;
        ASSERT_TRUE(file.accessBlock(c.pages * page, 512, &block)) << "the window holding the last bytes";
        EXPECT_EQ(file.getWindowBase(), c.base) << c.pages;
        EXPECT_EQ(file.getWindowLength(), size - c.base) << c.pages;
        EXPECT_TRUE(holdsPattern(block, c.pages * page, 512));
    }
}

TEST(MappedFile, PastTheEndGivesNullWithStatusZero)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("three.dat", 3 * MiB);
    MappedFile file(path, "msd_mmc");
    for (uint64_t offset : {3 * MiB, 3 * MiB + 0x1000, 3 * MiB + 0xFFE00}) {
        uint8_t* block = reinterpret_cast<uint8_t*>(1);
        EXPECT_FALSE(file.accessBlock(offset, 512, &block)) << std::hex << offset;
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(file.getStatus(), 0) << std::hex << offset;
        EXPECT_EQ(file.getErrorText(), "");
    }
}

TEST(MappedFile, TheSeventeenthWindowEvictsOne)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("big.dat", 40 * MiB); // sparse
    CountingLayer layer;
    {
        MappedFile file(path, "msd_mmc", layer);
        uint8_t* block = nullptr;
        for (uint64_t w = 0; w < 16; ++w)
            ASSERT_TRUE(file.accessBlock(w * 2 * MiB, 512, &block));
        EXPECT_EQ(file.getWindowCount(), 16u);
        EXPECT_EQ(layer.unmaps, 0);
        // Asked for writing: a block asked for reading may be a copy of
        // zeros where a hole's pages take room (tmpfs).
        ASSERT_TRUE(file.accessBlock(16 * 2 * MiB + 0x400, 512, &block, MappedFile::BlockUse::Write));
        EXPECT_EQ(file.getWindowCount(), 16u);
        EXPECT_EQ(layer.unmaps, 1);
        EXPECT_EQ(file.getWindowBase(), 32 * MiB);
        EXPECT_TRUE(file.hasWindow(32 * MiB));
        int gone = 0;
        for (uint64_t w = 0; w < 16; ++w)
            gone += file.hasWindow(w * 2 * MiB) ? 0 : 1;
        EXPECT_EQ(gone, 1);
        // Writes through the block reach the file at once.
        block[0] = 0xA5;
        block[511] = 0x5A;
        const std::vector<uint8_t> stored = imagefiles::readBytes(path, 32 * MiB + 0x400, 512);
        ASSERT_EQ(stored.size(), 512u);
        EXPECT_EQ(stored[0], 0xA5);
        EXPECT_EQ(stored[511], 0x5A);
    }
    // Destruction unmaps the sixteen left and closes both descriptors.
    EXPECT_EQ(layer.unmaps, 17);
    EXPECT_EQ(layer.closes, 2);
}

TEST(MappedFile, FailedUnmapKeepsTheWindowAndDeletionStillEnds)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("three.dat", 3 * MiB);
    CountingLayer layer;
    {
        MappedFile file(path, "msd_mmc", layer);
        uint8_t* block = nullptr;
        ASSERT_TRUE(file.accessBlock(0x200000, 512, &block));
        layer.failUnmap = true;
        EXPECT_FALSE(file.unmapWindow(0x200000));
        EXPECT_EQ(file.getStatus(), -1);
        char expected[96];
        std::snprintf(expected, sizeof expected, "unmap (0x%016llX, 0x100000) failed (22).",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(file.getWindowAddress())));
        EXPECT_EQ(file.getErrorText(), expected);
        EXPECT_TRUE(file.hasWindow(0x200000));
        EXPECT_EQ(file.getWindowBase(), 0x200000u) << "still current";
    }
    // Both windows were tried once each, dropped, and the file closed.
    EXPECT_EQ(layer.unmaps, 3);
    EXPECT_EQ(layer.closes, 2);
}

TEST(MappedFile, EvictionDrawsFromItsOwnSequence)
{
    // Another object's eviction, or the process's rand, changes nothing:
    // two objects used alike evict alike.
    imagefiles::Folder folder;
    const std::string path = folder.make("big.dat", 40 * MiB);
    std::set<uint64_t> left[2];
    for (int run = 0; run < 2; ++run) {
        std::srand(12345u + static_cast<unsigned>(run));
        MappedFile file(path, "msd_mmc");
        uint8_t* block = nullptr;
        for (uint64_t w = 0; w < 20; ++w)
            ASSERT_TRUE(file.accessBlock(w * 2 * MiB, 512, &block));
        for (uint64_t w = 0; w < 20; ++w)
            if (file.hasWindow(w * 2 * MiB))
                left[run].insert(w);
        EXPECT_EQ(left[run].size(), 16u);
    }
    EXPECT_EQ(left[0], left[1]);
}

TEST(MappedFile, TheProcessRandSequenceIsLeftAlone)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("big.dat", 40 * MiB);
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    {
        MappedFile file(path, "msd_mmc");
        uint8_t* block = nullptr;
        for (uint64_t w = 0; w < 20; ++w)
            ASSERT_TRUE(file.accessBlock(w * 2 * MiB, 512, &block)); // four evictions
    }
    EXPECT_EQ(std::rand(), first);
}

// A block for writing gets room for the whole pages it lies in (a store
// faults in a page at a time), up to the end of the file; a block for
// reading takes none.
TEST(MappedFile, ABlockForWritingHasRoomForItsPages)
{
    imagefiles::Folder folder;
    const uint64_t page = MappedFileLayer::system().granularity();
    const std::string path = folder.make("odd.dat", 3 * MiB + 1024, 4096);
    CountingLayer layer;
    MappedFile file(path, "msd_mmc", layer);
    uint8_t* block = nullptr;
    ASSERT_TRUE(file.accessBlock(0x2400, 512, &block));
    EXPECT_TRUE(layer.reserved.empty()) << "a read";
    const struct {
        uint64_t offset;
        uint64_t length;
        uint64_t from;
        uint64_t reserved;
    } cases[] = {
        {0x2400, 512, 0x2400 & ~(page - 1), page},
        {0x200000 + 0x17, 512, 0x200000, page},          // the block holding the offset
        {3 * MiB + 512, 512, 3 * MiB, 1024},             // the last page, to the end of the file
        {0x4000, 2 * page, 0x4000 & ~(page - 1), 2 * page}, // a block of two pages
    };
    for (const auto& c : cases) {
        layer.reserved.clear();
        ASSERT_TRUE(file.accessBlock(c.offset, c.length, &block, MappedFile::BlockUse::Write)) << std::hex << c.offset;
        ASSERT_EQ(1u, layer.reserved.size()) << std::hex << c.offset;
        EXPECT_EQ(c.from, layer.reserved[0].first) << std::hex << c.offset;
        EXPECT_EQ(c.reserved, layer.reserved[0].second) << std::hex << c.offset;
    }
    EXPECT_EQ(file.getStatus(), 0);
}

// A write the file system has no room for is a block that cannot be
// reached: no pointer, status -1 and the system's reason. Reads of the same
// block go on, and so do writes once there is room again.
TEST(MappedFile, ABlockWithoutRoomIsRefusedWithTheReason)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("sparse.dat", 8 * MiB, MiB);
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "Couldn't write the block at 0x400000: No space left on device"},
        {EDQUOT, "Couldn't write the block at 0x400000: Disk quota exceeded"},
        {EIO, "Couldn't write the block at 0x400000: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CountingLayer layer;
        MappedFile file(path, "msd_mmc", layer);
        layer.refuseRoom = c.error;
        uint8_t* block = reinterpret_cast<uint8_t*>(1);
        EXPECT_FALSE(file.accessBlock(4 * MiB + 0x1FF, 512, &block, MappedFile::BlockUse::Write));
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(file.getStatus(), -1);
        EXPECT_EQ(file.getErrorText(), c.text);
        EXPECT_TRUE(file.accessBlock(4 * MiB, 512, &block));
        EXPECT_EQ(file.getStatus(), 0);
        EXPECT_EQ(block[0], 0) << "the hole reads as zeros";
        layer.refuseRoom = 0;
        EXPECT_TRUE(file.accessBlock(4 * MiB, 512, &block, MappedFile::BlockUse::Write));
        EXPECT_NE(block, nullptr);
    }
}

// On a full tmpfs, where reading a hole through a mapping would take a
// page it has not got (SIGBUS), holes read as zeros without taking room
// and the image stays as sparse as it was; a block with data reads from the
// image, and writing into a hole is refused.
TEST(MappedFile, HolesOfAFullTmpfsReadAsZerosWithoutFaulting)
{
    const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem("tmpfs", "size=1m", [](const std::string&) {
        imagefiles::Folder folder;
        const std::string path = folder.make("image.dat", 8 * MiB, 512 * 1024);
        folder.make("filler.dat", 512 * 1024, 512 * 1024);
        struct stat before;
        EXPECT_EQ(0, ::stat(path.c_str(), &before));
        {
            MappedFile file(path, "msd_mmc");
            uint8_t* block = nullptr;
            for (uint64_t offset : {uint64_t(MiB), 2 * MiB + 512, 7 * MiB}) {
                EXPECT_TRUE(file.accessBlock(offset, 512, &block)) << std::hex << offset;
                EXPECT_TRUE(block != nullptr && std::vector<uint8_t>(512, 0) == std::vector<uint8_t>(block, block + 512))
                    << std::hex << offset;
            }
            EXPECT_TRUE(file.accessBlock(0x1000, 512, &block));
            EXPECT_TRUE(block != nullptr && holdsPattern(block, 0x1000, 512));
            EXPECT_FALSE(file.accessBlock(MiB, 512, &block, MappedFile::BlockUse::Write));
            EXPECT_EQ(file.getErrorText(), "Couldn't write the block at 0x100000: No space left on device");
        }
        struct stat after;
        EXPECT_EQ(0, ::stat(path.c_str(), &after));
        EXPECT_EQ(before.st_blocks, after.st_blocks);
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode) << "-1: ended by a signal (SIGBUS) or still running";
}

TEST(MappedFile, NumberTexts)
{
    EXPECT_EQ(MappedFile::toHexString(0), "0x0");
    EXPECT_EQ(MappedFile::toHexString(0x200000), "0x200000");
    EXPECT_EQ(MappedFile::toHexString(0xFFFFFFFFFFFFFFFFull), "0xffffffffffffffff");
    EXPECT_EQ(MappedFile::toDecimalString(-1), "-1");
    EXPECT_EQ(MappedFile::toDecimalString(22), "22");
}

} // namespace
