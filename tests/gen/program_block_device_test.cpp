// A block device as a flash loader's file, as a user names a loop device
// or a partition: the real program over a real loop device. A device cannot
// grow, so a save whose compressed image is larger than it is refused
// before a byte is written; one that fits is written at its start, and the
// next run loads it from there. A device whose store cannot take what was
// written (here one over a file of a small tmpfs) fails the save.
#include "another_user.h"
#include "loop_device.h"
#include "program_runner.h"
#include "host/library_loader.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace blockdevicetest {
namespace {

using flashimages::Bytes;
using flashimages::randomBytes;

const std::string k_program = VELMORA_PROGRAM;
const std::string k_loader = "se.trustedBootROMloader";
const size_t k_flash = 256 * 1024; // the trusted boot flash

// The device's node given to the other user while the object lives, and given
// back then as it was: the node outlives the device's detaching, and the next
// loop device of its number is another user's. That user may have changed its
// mode or given it an ACL meanwhile: both go back too.
class DeviceLent {
public:
    explicit DeviceLent(const std::string& device) : device_(device)
    {
        lent_ = ::lstat(device.c_str(), &owner_) == 0 && S_ISBLK(owner_.st_mode) &&
                ::lchown(device.c_str(), hosttest::otherUser(), hosttest::otherUsersGroup()) == 0;
    }
    ~DeviceLent()
    {
        // By name in /dev, which only root may change.
        if (lent_ && (::lchown(device_.c_str(), owner_.st_uid, owner_.st_gid) != 0 ||
                      ::chmod(device_.c_str(), owner_.st_mode & 07777) != 0 ||
                      (::removexattr(device_.c_str(), "system.posix_acl_access") != 0 && errno != ENODATA &&
                       errno != EOPNOTSUPP)))
            ADD_FAILURE() << "cannot give " << device_ << " back as it was: " << std::strerror(errno);
    }
    DeviceLent(const DeviceLent&) = delete;
    DeviceLent& operator=(const DeviceLent&) = delete;
    bool lent() const { return lent_; }

private:
    std::string device_;
    struct stat owner_ {};
    bool lent_ = false;
};

// The image a save writes when `loaded` filled the flash's start: the rest
// keeps the flash's fill words.
Bytes flashImage(const Bytes& loaded)
{
    Bytes image(k_flash);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = i < loaded.size() ? loaded[i] : flashimages::fillByte(i);
    return image;
}

std::string loaderSays(const char* severity, const std::string& text)
{
    return std::string(severity) + ": IoT_Velmora." + k_loader + ": FlashLoader: " + text + "\n";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The save over the device: refused, the device's bytes exactly as they
// were, when the compressed image is larger than the device (its size and
// the device's in the refusal, the run failed); else written at its start,
// the bytes past it as they were, and loaded back by the next run.
TEST(ProgramBlockDevice, ASaveOverADeviceIsWrittenOnlyWhenItFits)
{
    flashimages::Folder folder;
    const Bytes random = randomBytes(k_flash);
    const std::string randomFile = folder.plain("random.img", random);
    struct Row {
        const char* what;
        Bytes device;     // what the device holds before the run
        bool fromDevice;  // the flash loads the device, else random.img
        Bytes image;      // the flash's image the save writes
        bool fits;
        bool asNobody = false; // run by the other user, who owns the device
    } rows[] = {
        {"random bytes loaded from the device and saved back", random, true, random, false},
        {"the same, by another user who owns the device", random, true, random, false, true},
        {"random bytes loaded from a file and saved over the device", flashimages::pattern(k_flash, 3), false,
         random, false},
        {"a device smaller than the flash", randomBytes(k_flash / 2), true, flashImage(randomBytes(k_flash / 2)),
         false},
        {"an image that compresses, saved back", flashimages::pattern(k_flash, 5), true,
         flashimages::pattern(k_flash, 5), true},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.what);
        const programtest::LoopDevice device(folder.plain("device.img", c.device));
        if (!device.unavailable().empty())
            GTEST_SKIP() << device.unavailable();
        const std::string dev = device.path();
        const Bytes before = device.bytes();
        ASSERT_TRUE(before == c.device);
        const std::vector<std::string> arguments = {"-C", k_loader + ".fname=" + (c.fromDevice ? dev : randomFile),
                                                    "-C", k_loader + ".fnameWrite=" + dev, "--simlimit", "0.001"};
        programtest::program_result r;
        if (c.asNobody) {
            const programtest::another_user nobody{k_program};
            if (!nobody.unavailable().empty())
                GTEST_SKIP() << nobody.unavailable();
            const DeviceLent lent(dev);
            ASSERT_TRUE(lent.lent()) << std::strerror(errno);
            r = programtest::run_program(nobody.setpriv(), nobody.arguments(arguments), {}, nobody.started());
        } else {
            r = programtest::run_program(k_program, arguments);
        }
        const Bytes after = device.bytes();
        // The compressed image the save builds, as zlib writes it.
        folder.gzip("expected.gz", c.image);
        const size_t compressed = folder.raw("expected.gz").size();
        if (!c.fits) {
            ASSERT_GT(compressed, c.device.size()) << "the row's image fits the device";
            EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
            EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("Error while writing"), std::string::npos) << r.out;
            EXPECT_TRUE(contains(r.out, loaderSays("ERROR", "Couldn't write file '" + dev +
                                                                "': the compressed image (" +
                                                                std::to_string(compressed) +
                                                                " bytes) is larger than the device (" +
                                                                std::to_string(c.device.size()) +
                                                                " bytes), so the device keeps its image")))
                << r.out;
            EXPECT_TRUE(after == before) << "the device changed";
            continue;
        }
        ASSERT_LE(compressed, c.device.size()) << "the row's image does not fit the device";
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, loaderSays("INFO", "Saved 0MB to file '" + dev + "'"))) << r.out;
        ASSERT_EQ(after.size(), before.size());
        const std::string held(after.begin(), after.end());
        size_t end = 0;
        EXPECT_TRUE(flashimages::gunzipMember(held, 0, end) == std::string(c.image.begin(), c.image.end()))
            << "the device does not begin with the image's gzip stream";
        EXPECT_TRUE(std::equal(after.begin() + long(end), after.end(), before.begin() + long(end)))
            << "the bytes past the image changed";
        // The next run loads it from the device, the old bytes past it
        // ignored, and saves the same image elsewhere.
        const std::string back = folder / "back.gz";
        const programtest::program_result next = programtest::run_program(
            k_program, {"-C", k_loader + ".fname=" + dev, "-C", k_loader + ".fnameWrite=" + back, "--simlimit",
                        "0.001"});
        EXPECT_EQ(next.exit_code, 0) << next.out << next.err;
        EXPECT_TRUE(contains(next.out, loaderSays("INFO", "Loaded 256 kB from file '" + dev + "'"))) << next.out;
        EXPECT_EQ(next.out.find("WARNING: IoT_Velmora." + k_loader), std::string::npos) << next.out;
        EXPECT_TRUE(folder.gunzip("back.gz") == c.image) << "not the image saved";
    }
}

// A device that takes every write into its cache and loses it on the way
// to its store, as a thin volume out of room or a failing disk does: a
// loop device over a sparse 70 MiB file of a 16 MiB tmpfs. The board's
// 64 MiB flash loaded with random bytes compresses to a little more than
// 64 MiB, so the image fits the device and is written, and most of it is
// lost in the write-back: the save has failed, the reason said, and the
// run fails.
TEST(ProgramBlockDevice, ASaveTheDeviceLosesOnTheWayToItsStoreFails)
{
    const std::string loader = "board.flashloader0";
    const size_t flash = 64u << 20;
    const int limitMs = 180000; // ends a hang: the run takes seconds, more on a busy core
    flashimages::Folder folder;
    // Mounted in mounts of the case's own, which its program shares: a
    // killed case leaves no mount behind, and the tmpfs goes with the
    // device that holds its file.
    const hosttest::SmallFileSystem small(folder / "small", 16u << 20);
    if (!small.unavailable().empty())
        GTEST_SKIP() << small.unavailable();
    const std::string backing = small.path() + "/device.img";
    const int made = ::open(backing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0) << std::strerror(errno);
    ASSERT_EQ(::ftruncate(made, 70 << 20), 0) << std::strerror(errno);
    ::close(made);
    const programtest::LoopDevice device(backing);
    if (!device.unavailable().empty())
        GTEST_SKIP() << device.unavailable();
    const std::string dev = device.path();
    const std::string random = folder.plain("random.img", randomBytes(flash));
    programtest::program_run run(
        k_program,
        {"-C", loader + ".fname=" + random, "-C", loader + ".fnameWrite=" + dev, "--simlimit", "0.001"},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    const programtest::program_result r = run.finish(limitMs);
    const std::string says = "IoT_Velmora." + loader + ": FlashLoader: ";
    ASSERT_TRUE(contains(r.out, "INFO: " + says + "Loaded 64 MB from file '" + random + "'")) << r.out << r.err;
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
    EXPECT_TRUE(contains(r.out, "WARNING: " + says + "Error while writing file '" + dev + "'\n")) << r.out;
    // The block layer reports a lost write-back as an I/O error; a kernel
    // may pass the store's "no space" on instead.
    const std::string failed = "ERROR: " + says + "Couldn't write file '" + dev + "': ";
    EXPECT_TRUE(contains(r.out, failed + zv::systemErrorText(EIO) + "\n") ||
                contains(r.out, failed + zv::systemErrorText(ENOSPC) + "\n"))
        << r.out;
}

} // namespace
} // namespace blockdevicetest
