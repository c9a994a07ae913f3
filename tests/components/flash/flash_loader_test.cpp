// The flash loader against fake flash devices (tests/components/flash/
// loader_rig.h), with real image files (plain and gzip) in a private folder.
#include "components/flash/flash_loader_impl.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/debug/product_version.h"
#include "framework/debug/tuvo_interface.h"
#include "tests/components/flash/image_folder.h"
#include "tests/components/flash/loader_rig.h"
#include "tests/host/image_files.h"
#include "tests/host/other_user.h"

namespace {

using flashimages::Bytes;
using flashimages::Folder;
using flashimages::countFiles;
using flashimages::pattern;
using flashrig::FakeFlash;
using flashrig::KiB;
using flashrig::LoaderRig;
using flashrig::Message;
using flashrig::MiB;
using flashrig::info;
using flashrig::saveTo;
using flashrig::statusOf;
using flashrig::error;
using flashrig::warning;

// Debuggers see the loader under its target name with the tool's version,
// the one every debug object of the product reports.
TEST(FlashLoader, TheDebugObjectCarriesTheToolsVersion)
{
    LoaderRig rig("-", "-", {});
    ke::Component::TUVOMap map;
    rig.loader->populateTUVOMap(map, "");
    ASSERT_EQ(1u, map.size());
    auto* view = dynamic_cast<zv::TUVOInterface*>(map.begin()->second);
    ASSERT_NE(nullptr, view);
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(0u, view->TUVOXfaceGetFeatures(&features));
    EXPECT_STREQ("FlashLoader", features.targetName);
    EXPECT_STREQ(ke::productVersionText(), features.targetVersion);
}

TEST(FlashLoader, PlainAndGzipImagesLoadTheSameBytes)
{
    Folder folder;
    const Bytes image = pattern(100 * KiB);
    const std::string files[] = {folder.plain("in.bin", image), folder.gzip("in.gz", image)};
    for (const std::string& file : files) {
        FakeFlash flash(256 * KiB);
        LoaderRig r(file, "-", {&flash});
        r.control.interconnect();
        EXPECT_TRUE(r.loader->isLoaded());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.bytes.begin())) << file;
        EXPECT_EQ(0x5a, flash.bytes[100 * KiB]) << "the rest keeps its contents";
        EXPECT_EQ(26u, flash.calls) << "one call per chunk, the last one short";
        EXPECT_EQ(r.take(), (std::vector<Message>{info("Loaded 100 kB from file '" + file + "'")}));
        r.control.reset(0);
        EXPECT_TRUE(r.take().empty()) << "loaded: the reset does not load again";
    }
}

TEST(FlashLoader, SizeTextsOfALoad)
{
    struct Case {
        uint32_t bytes;
        const char* text;
    };
    const Case cases[] = {{4096, "4096 bytes"}, {4097, "5 kB"}, {0x400000, "4096 kB"}, {5 * MiB, "5 MB"}};
    Folder folder;
    for (const Case& c : cases) {
        FakeFlash flash(8 * MiB, 64 * KiB);
        const std::string file = folder.plain("in.bin", pattern(c.bytes));
        LoaderRig r(file, "-", {&flash});
        r.control.interconnect();
        EXPECT_EQ(r.take(), (std::vector<Message>{info(std::string("Loaded ") + c.text + " from file '" + file + "'")}));
    }
}

// The image continues from one connected flash to the next.
TEST(FlashLoader, TheImageFillsTheFlashesInPortOrder)
{
    Folder folder;
    const Bytes image = pattern(12 * KiB);
    FakeFlash first(8 * KiB), second(8 * KiB);
    LoaderRig r(folder.gzip("in.gz", image), folder / "out.gz", {&first, &second});
    r.control.interconnect();
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 8 * KiB, first.bytes.begin()));
    EXPECT_TRUE(std::equal(image.begin() + 8 * KiB, image.end(), second.bytes.begin()));
    r.control.terminate();
    Bytes saved = folder.gunzip("out.gz");
    ASSERT_EQ(16 * KiB, saved.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), saved.begin()));
}

// Nothing asked for, an empty name (warned at interconnect and at the first
// reset), a flash not yet initialised and an empty file: the first reset
// tries again, later resets never.
TEST(FlashLoader, WhenNothingIsLoadedTheFirstResetRetries)
{
    Folder folder;
    {
        FakeFlash flash(64 * KiB);
        LoaderRig r("-", "-", {&flash});
        r.control.interconnect();
        r.control.reset(0);
        r.control.terminate();
        EXPECT_TRUE(r.take().empty());
        EXPECT_TRUE(r.loader->isLoaded());
    }
    {
        FakeFlash flash(64 * KiB);
        LoaderRig r("", "-", {&flash});
        r.control.interconnect();
        r.control.reset(0);
        r.control.reset(0);
        const Message empty = warning("fname parameter is empty. Nothing loaded.");
        EXPECT_EQ(r.take(), (std::vector<Message>{empty, empty}));
    }
    {
        FakeFlash flash(64 * KiB);
        flash.initialised = false;
        const std::string file = folder.plain("in.bin", pattern(4 * KiB));
        LoaderRig r(file, "-", {&flash});
        r.control.interconnect();
        EXPECT_TRUE(r.take().empty());
        EXPECT_FALSE(r.loader->isLoaded());
        flash.initialised = true;
        r.control.reset(0);
        EXPECT_EQ(r.take(), (std::vector<Message>{info("Loaded 4096 bytes from file '" + file + "'")}));
        EXPECT_FALSE(r.loader->isLoadPending());
    }
    {
        FakeFlash flash(64 * KiB);
        LoaderRig r(folder.plain("empty.bin", Bytes()), "-", {&flash});
        r.control.interconnect();
        EXPECT_TRUE(r.take().empty());
        folder.plain("empty.bin", pattern(10));
        r.control.reset(0);
        EXPECT_EQ(r.take().size(), 1u) << "retried at the first reset";
        folder.plain("empty.bin", Bytes());
        r.control.reset(0);
        EXPECT_TRUE(r.take().empty());
    }
}

// An image that can be read only once, a FIFO with its writer there: the
// load that finds no flash ready leaves it alone, and the retry at the first
// reset reads it whole (the writer's data is not lost, and no second
// writer is waited for).
TEST(FlashLoader, AFifoImageIsReadByTheLoadThatTakesIt)
{
    Folder folder;
    const std::string fifo = folder / "image.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const Bytes image = pattern(16 * KiB);
    folder.gzip("image.gz", image);
    const Bytes compressed = folder.raw("image.gz");
    const bool loaded = imagefiles::endsWithin(20, [&] {
        ::signal(SIGPIPE, SIG_IGN);
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd >= 0 && ::write(fd, compressed.data(), compressed.size()) >= 0)
                ::close(fd);
        });
        FakeFlash flash(16 * KiB);
        flash.initialised = false;
        LoaderRig r(fifo, "-", {&flash});
        r.control.interconnect();
        flash.initialised = true;
        r.control.reset(0);
        writer.join();
        if (!r.loader->isLoaded() || flash.bytes != image)
            ::_exit(1);
    });
    EXPECT_TRUE(loaded) << "the retry did not load the FIFO's image, or waited for a second writer";
}

// A file that cannot be opened or read, a corrupt and a truncated gzip
// stream: the error is warned with its reason (a failed open with the
// system's, once) and the load answers false; what was read before the
// error stays in the flash.
TEST(FlashLoader, UnreadableImages)
{
    Folder folder;
    const Bytes image = pattern(64 * KiB);
    std::string gz = folder.gzip("good.gz", image);
    Bytes compressed = folder.raw("good.gz");
    Bytes corrupt = compressed;
    for (size_t i = compressed.size() / 2; i < compressed.size() / 2 + 16; ++i)
        corrupt[i] ^= 0x55;
    const Bytes truncated(compressed.begin(), compressed.begin() + compressed.size() / 2);
    // All the data there, the trailer cut: the flash's last chunk ends just where the data does.
    const std::string noTrailerFile = folder.plain("no-trailer.gz", Bytes(compressed.begin(), compressed.end() - 4));
    ::mkdir((folder / "dir").c_str(), 0755);
    ASSERT_EQ(0, ::symlink("loop.b", (folder / "loop.a").c_str()));
    ASSERT_EQ(0, ::symlink("loop.a", (folder / "loop.b").c_str()));
    struct Case {
        std::string file;
        bool opens;
        const char* reason;
    };
    const Case cases[] = {
        {folder / "in.bin", false, "No such file or directory"},
        {folder / "dir", false, "Is a directory"}, // refused at the open, as a missing file is
        {folder / "loop.a", false, "Too many levels of symbolic links"},
        {folder / std::string(300, 'n'), false, "File name too long"},
        // zlib reads the damaged data on to the input's end.
        {folder.plain("corrupt.gz", corrupt), true, "the gzip stream is cut short"},
        {folder.plain("truncated.gz", truncated), true, "the gzip stream is cut short"},
        {noTrailerFile, true, "the gzip stream is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FakeFlash flash(256 * KiB);
        LoaderRig r(c.file, "-", {&flash});
        testing::internal::CaptureStdout();
        r.control.interconnect();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.opens ? "" : " - Couldn't open file: " + c.file + "\n");
        EXPECT_EQ(r.take(), (std::vector<Message>{warning("Error while reading file '" + c.file + "'!"),
                                                  warning("Couldn't read file '" + c.file + "': " + c.reason)}));
        EXPECT_FALSE(r.loader->isLoaded());
        EXPECT_EQ(c.file == noTrailerFile ? image.back() : 0x5a, flash.bytes[64 * KiB - 1]);
    }
}

TEST(FlashLoader, AnImageLongerThanTheFlashIsWarned)
{
    Folder folder;
    const Bytes image = pattern(300 * KiB);
    const std::string files[] = {folder.plain("big.bin", image), folder.gzip("big.gz", image)};
    for (const std::string& file : files) {
        FakeFlash flash(256 * KiB);
        LoaderRig r(file, "-", {&flash});
        r.control.interconnect();
        EXPECT_TRUE(std::equal(flash.bytes.begin(), flash.bytes.end(), image.begin()));
        EXPECT_EQ(r.take(), (std::vector<Message>{
                                warning("File '" + file + "' is larger than the flash (262144 bytes); the rest was "
                                        "not loaded"),
                                info("Loaded 256 kB from file '" + file + "'")}));
        EXPECT_TRUE(r.loader->isLoaded());
    }
    // Exactly the flash's size: no warning.
    FakeFlash flash(256 * KiB);
    const std::string exact = folder.gzip("exact.gz", pattern(256 * KiB));
    LoaderRig r(exact, "-", {&flash});
    r.control.interconnect();
    EXPECT_EQ(r.take(), (std::vector<Message>{info("Loaded 256 kB from file '" + exact + "'")}));
}

TEST(FlashLoader, SaveWritesGzipWholeOrNotAtAll)
{
    Folder folder;
    const Bytes image = pattern(256 * KiB, 7);
    FakeFlash flash(256 * KiB);
    flash.bytes = image;
    const std::string out = folder / "out.bin";
    {
        LoaderRig r("-", out, {&flash});
        r.control.terminate();
        EXPECT_EQ(r.take(), (std::vector<Message>{info("Saved 0MB to file '" + out + "'")}));
    }
    const Bytes raw = folder.raw("out.bin");
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(0x1f, raw[0]);
    EXPECT_EQ(0x8b, raw[1]) << "gzip whatever the name says";
    EXPECT_EQ(folder.gunzip("out.bin"), image);
    struct stat info {};
    ASSERT_EQ(0, ::stat(out.c_str(), &info));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(0666u & ~mask, info.st_mode & 0777u);

    // Loading the saved image back restores the array.
    FakeFlash again(256 * KiB);
    LoaderRig back(out, "-", {&again});
    back.control.interconnect();
    EXPECT_EQ(again.bytes, image);

}

// In a child process: saves a random 256 KiB array while files may not
// grow past 4 KiB; exits 0 when the save was warned as failed, naming the
// limit.
void saveUnderAFileSizeLimit(const std::string& out)
{
    FakeFlash flash(256 * KiB);
    for (size_t i = 0; i < flash.bytes.size(); ++i)
        flash.bytes[i] = uint8_t(std::rand());
    LoaderRig r("-", out, {&flash});
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    r.control.terminate();
    const std::vector<Message> messages = r.take();
    const bool warned = messages == std::vector<Message>{warning("Error while writing file '" + out + "'"),
                                                         error("Couldn't write file '" + out + "': File too large")};
    for (const Message& m : messages)
        std::fprintf(stderr, "%s", m.text.c_str());
    std::_Exit(warned ? 0 : 1);
}

// A write that fails (here at the file-size limit) keeps the old image
// whole, leaves no temporary file and is warned instead of "Saved", the way
// the save goes: written beside the image and renamed over it (a plain
// image, one reached through a symbolic link) or, once the whole image is
// built, in place (a second link, a name with no room for a temporary's
// suffix, another owner's image).
TEST(FlashLoader, AFailedSaveKeepsTheOldImage)
{
    const std::string longName = std::string(252, 'i') + ".gz"; // the longest a folder takes
    struct Case {
        const char* what;
        std::string image;
        std::string saveName;
        bool needsRoot;
        std::function<void(const Folder&)> prepare;
    };
    const Case cases[] = {
        {"a plain image", "out.gz", "out.gz", false, [](const Folder&) {}},
        {"a symbolic link", "out.gz", "link.gz", false,
         [](const Folder& f) { ASSERT_EQ(0, ::symlink("out.gz", (f / "link.gz").c_str())); }},
        {"a second link", "out.gz", "out.gz", false,
         [](const Folder& f) { ASSERT_EQ(0, ::link((f / "out.gz").c_str(), (f / "second.gz").c_str())); }},
        {"a long name", longName, longName, false, [](const Folder&) {}},
        {"another owner's image", "out.gz", "out.gz", true,
         [](const Folder& f) {
             ASSERT_TRUE(f.entries().changeOwner("out.gz", hosttest::otherUser(), hosttest::otherUsersGroup()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root gives a file to another owner
        Folder folder;
        folder.gzip(c.image, pattern(1000));
        c.prepare(folder);
        const Bytes before = folder.raw(c.image);
        const size_t files = countFiles(folder.path());
        EXPECT_EXIT(saveUnderAFileSizeLimit(folder / c.saveName), testing::ExitedWithCode(0), "");
        EXPECT_EQ(folder.raw(c.image), before);
        EXPECT_EQ(files, countFiles(folder.path())) << "no temporary file left";
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner: that row is not run";
}

// A plain file of one link is replaced whole and keeps its permissions.
TEST(FlashLoader, AReplacedImageKeepsItsPermissions)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604), mode_t(0755)}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        Folder folder;
        const std::string out = folder.gzip("out.gz", pattern(1000));
        ASSERT_EQ(0, ::chmod(out.c_str(), mode));
        const Bytes image = pattern(256 * KiB, 3);
        EXPECT_EQ(saveTo(out, image), (std::vector<Message>{info("Saved 0MB to file '" + out + "'")}));
        EXPECT_EQ(folder.gunzip("out.gz"), image);
        EXPECT_EQ(mode, statusOf(out).st_mode & 07777);
        EXPECT_EQ(1u, countFiles(folder.path())) << "no temporary file left";
    }
}

// A file with a second link is written in place, so every name of the
// file sees the new image; a symbolic link stays a link and its target
// gets the new image.
TEST(FlashLoader, LinkedImagesAreWrittenInPlace)
{
    Folder folder;
    const Bytes image = pattern(256 * KiB, 9);

    const std::string linked = folder.gzip("linked.gz", pattern(1000));
    const std::string second = folder / "second.gz";
    ASSERT_EQ(0, ::link(linked.c_str(), second.c_str()));
    const ino_t inode = statusOf(linked).st_ino;
    EXPECT_EQ(saveTo(linked, image), (std::vector<Message>{info("Saved 0MB to file '" + linked + "'")}));
    EXPECT_EQ(folder.gunzip("second.gz"), image);
    EXPECT_EQ(inode, statusOf(linked).st_ino);
    EXPECT_EQ(2u, statusOf(linked).st_nlink);

    const std::string target = folder.gzip("target.gz", pattern(1000));
    ASSERT_EQ(0, ::chmod(target.c_str(), 0600));
    const std::string symbolic = folder / "symbolic.gz";
    ASSERT_EQ(0, ::symlink("target.gz", symbolic.c_str()));
    EXPECT_EQ(saveTo(symbolic, image), (std::vector<Message>{info("Saved 0MB to file '" + symbolic + "'")}));
    EXPECT_TRUE(S_ISLNK(statusOf(symbolic, false).st_mode));
    EXPECT_EQ(folder.gunzip("target.gz"), image);
    EXPECT_EQ(0600u, statusOf(target).st_mode & 07777);
    EXPECT_EQ(4u, countFiles(folder.path())) << "no temporary file left";
}

// A FIFO with a reader gets the compressed image and stays a FIFO.
TEST(FlashLoader, AFifoFeedsItsReader)
{
    Folder folder;
    const std::string fifo = folder / "image.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    flashimages::FifoReader fifoReader(fifo);
    Bytes received;
    std::thread reader([&]() { received = fifoReader.readAll(10); });
    const Bytes image = pattern(256 * KiB, 5);
    const std::vector<Message> messages = saveTo(fifo, image);
    reader.join();
    EXPECT_EQ(messages, (std::vector<Message>{info("Saved 0MB to file '" + fifo + "'")}));
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo, false).st_mode));
    folder.plain("received.gz", received);
    EXPECT_EQ(folder.gunzip("received.gz"), image);
}

TEST(FlashLoader, SavesThatCannotStart)
{
    Folder folder;
    FakeFlash flash(64 * KiB);
    const std::string missing = folder / "no/such/dir/out.gz";
    {
        LoaderRig r("-", missing, {&flash});
        testing::internal::CaptureStdout();
        r.control.terminate();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), " - Couldn't open file: " + missing + "\n");
        EXPECT_EQ(r.take(), (std::vector<Message>{
                                warning("Error while writing file '" + missing + "'"),
                                error("Couldn't write file '" + missing + "': No such file or directory")}));
    }
    {
        LoaderRig r("-", "", {&flash});
        r.control.terminate();
        EXPECT_EQ(r.take(), (std::vector<Message>{warning("fnameWrite parameter is empty. Nothing saved.")}));
    }
    EXPECT_EQ(0u, countFiles(folder.path()));
}

} // namespace
