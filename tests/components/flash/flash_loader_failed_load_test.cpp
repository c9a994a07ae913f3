// One image loaded and saved back (a persistent flash) whose load failed:
// the save must not put the blank or half-loaded flash over the user's
// image, by the same name or by another that leads to it. A missing image
// is the first run of such a flash and is saved as ever.
#include "components/flash/flash_loader_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/run_ending.h"
#include "tests/components/flash/image_folder.h"
#include "tests/components/flash/loader_rig.h"
#include "tests/host/bounded_child.h"

namespace {

using flashimages::Bytes;
using flashimages::Folder;
using flashimages::pattern;
using flashrig::FakeFlash;
using flashrig::KiB;
using flashrig::LoaderRig;
using flashrig::Message;

// Loads `loadName` into a 256 KiB flash and saves the flash to `saveName`,
// with no descriptor free for the load when `descriptorsRunOut` (the save
// has them back), and prints the messages to standard error, one a line
// as "<severity> <text>". Runs in a child: the descriptor limit is the
// process's.
// The load at interconnect, with no descriptor free for it when
// `descriptorsRunOut`; the limit is back afterwards.
void interconnectWithDescriptors(LoaderRig& r, bool descriptorsRunOut)
{
    struct rlimit before {};
    ::getrlimit(RLIMIT_NOFILE, &before);
    if (descriptorsRunOut) {
        // The lowest free descriptor is the next one opened: a limit at it
        // refuses every open.
        const int lowest = ::dup(0);
        ::close(lowest);
        const struct rlimit none = {rlim_t(lowest), before.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    r.control.interconnect();
    ::setrlimit(RLIMIT_NOFILE, &before);
}

void loadAndSaveBack(const std::string& loadName, const std::string& saveName, bool descriptorsRunOut)
{
    FakeFlash flash(256 * KiB);
    LoaderRig r(loadName, saveName, {&flash});
    interconnectWithDescriptors(r, descriptorsRunOut);
    r.control.terminate();
    for (const Message& m : r.take())
        std::fprintf(stderr, "%d %s", m.severity, m.text.c_str());
}

std::string said(const std::vector<Message>& messages)
{
    std::string text;
    for (const Message& m : messages)
        text += std::to_string(m.severity) + " " + m.text;
    return text;
}

TEST(FlashLoaderFailedLoad, TheImageIsNotSavedOver)
{
    Folder folder;
    const Bytes image = pattern(64 * KiB, 3);
    folder.gzip("good.gz", image);
    const Bytes compressed = folder.raw("good.gz");
    Bytes corrupt = compressed;
    for (size_t i = compressed.size() / 2; i < compressed.size() / 2 + 16; ++i)
        corrupt[i] ^= 0x55;
    const Bytes cut(compressed.begin(), compressed.begin() + compressed.size() / 2);

    const std::string img = folder / "img.gz";
    const std::string link = folder / "link.gz";
    const std::string other = folder / "other.gz";
    const auto refused = [&](const std::string& file, const std::string& failure) {
        return std::vector<Message>{flashrig::error("Couldn't write file '" + file + "': its load failed (" +
                                                    failure + "), so the image is kept as it was")};
    };
    const std::vector<Message> readError = {flashrig::warning("Error while reading file '" + img + "'!"),
                                            flashrig::warning("Couldn't read file '" + img +
                                                              "': the gzip stream is cut short")};
    const auto openError = [&](const std::string& file, const std::string& reason) {
        return std::vector<Message>{flashrig::warning("Error while reading file '" + file + "'!"),
                                    flashrig::warning("Couldn't read file '" + file + "': " + reason)};
    };
    const auto join = [](std::vector<Message> first, const std::vector<Message>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const std::string noDescriptor = "Too many open files";
    struct Case {
        const char* what;
        Bytes file;      // what img.gz holds at the start; empty: no img.gz
        std::string load, save;
        bool descriptorsRunOut;
        std::vector<Message> messages;
        bool kept; // img.gz is as it was
    };
    const Case cases[] = {
        {"no descriptor for the load", compressed, img, img, true,
         join(openError(img, noDescriptor), refused(img, noDescriptor)), true},
        {"no descriptor, saved by a link to the image", compressed, img, link, true,
         join(openError(img, noDescriptor), refused(link, noDescriptor)), true},
        {"no descriptor, loaded by a link to the image", compressed, link, img, true,
         join(openError(link, noDescriptor), refused(img, noDescriptor)), true},
        {"a cut gzip stream", cut, img, img, false, join(readError, refused(img, "the gzip stream is cut short")), true},
        {"a corrupt gzip stream", corrupt, img, img, false, {}, true},
        {"no descriptor, saved to another file", compressed, img, other, true,
         join(openError(img, noDescriptor), {flashrig::info("Saved 0MB to file '" + other + "'")}), true},
        {"a missing image: the first run", {}, img, img, false,
         join(openError(img, "No such file or directory"), {flashrig::info("Saved 0MB to file '" + img + "'")}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(img.c_str());
        ::unlink(link.c_str());
        ::unlink(other.c_str());
        if (!c.file.empty())
            folder.plain("img.gz", c.file);
        ASSERT_EQ(0, ::symlink("img.gz", link.c_str()));
        const hosttest::ChildOutput child =
            hosttest::outputOfABoundedChild([&] { loadAndSaveBack(c.load, c.save, c.descriptorsRunOut); });
        EXPECT_EQ(child.exitCode, 0) << child.err;
        if (!c.messages.empty())
            EXPECT_EQ(child.err, said(c.messages));
        else
            EXPECT_NE(child.err.find("), so the image is kept as it was\n"), std::string::npos) << child.err;
        if (c.kept)
            EXPECT_TRUE(folder.raw("img.gz") == c.file) << "the image changed";
        else
            EXPECT_EQ(folder.gunzip("img.gz").size(), 256 * KiB);
    }
}

// Loader A loads `load`, with no descriptor free for its first try when
// `descriptorsRunOut` and, when `retry`, a second try at the first reset
// with them back; A saves to `aSave` ("-": nothing). Then B, a second
// loader of the run that loads nothing, saves to `bSave`. B's messages go
// to standard error as loadAndSaveBack prints them.
void anotherLoaderSaves(const std::string& load, const std::string& aSave, const std::string& bSave,
                        bool descriptorsRunOut, bool retry)
{
    FakeFlash flashA(256 * KiB);
    FakeFlash flashB(256 * KiB);
    LoaderRig a(load, aSave, {&flashA});
    LoaderRig b("-", bSave, {&flashB}, "top.board:flashloader0");
    interconnectWithDescriptors(a, descriptorsRunOut);
    if (retry)
        a.control.reset(0);
    a.control.terminate();
    b.control.terminate();
    for (const Message& m : b.take())
        std::fprintf(stderr, "%d %s", m.severity, m.text.c_str());
}

// The run: the board's loader loads a cut image and saves it back,
// and the external system's saves to the same file. A failed load keeps
// the file from every save of the run, not only its own loader's.
TEST(FlashLoaderFailedLoad, NoLoaderOfTheRunSavesOverIt)
{
    Folder folder;
    folder.gzip("good.gz", pattern(64 * KiB, 3));
    const Bytes compressed = folder.raw("good.gz");
    const Bytes cut(compressed.begin(), compressed.begin() + compressed.size() / 2);
    const std::string img = folder / "img.gz";
    const std::string link = folder / "link.gz";
    const std::string hard = folder / "hard.gz";
    const std::string other = folder / "other.gz";
    const std::string b = "top.board.flashloader0: FlashLoader: ";
    const auto refused = [&](const std::string& file, const std::string& failure) {
        return "-1 " + b + "Couldn't write file '" + file + "': its load failed (" + failure +
               "), so the image is kept as it was\n";
    };
    const auto saved = [&](const std::string& file) { return "1 " + b + "Saved 0MB to file '" + file + "'\n"; };
    struct Case {
        const char* what;
        Bytes file; // what img.gz holds at the start; empty: no img.gz
        std::string load, aSave, bSave;
        bool descriptorsRunOut, retry;
        std::string messages; // B's
        bool kept;            // img.gz is as it was
    };
    const Case cases[] = {
        {"a cut image saved back, and by the other loader", cut, img, img, img, false, false,
         refused(img, "the gzip stream is cut short"), true},
        {"a cut image, the other loader saving by a link", cut, img, "-", link, false, false,
         refused(link, "the gzip stream is cut short"), true},
        {"no descriptor for the load, the other saving by a hard link", compressed, img, "-", hard, true, false,
         refused(hard, "Too many open files"), true},
        {"the retry at reset read it whole", compressed, img, "-", img, true, true, saved(img), false},
        {"the failed load was another file's", compressed, other, "-", img, true, false, saved(img), false},
        {"a missing image: the first run", {}, img, "-", img, false, false, saved(img), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : {img, link, hard})
            ::unlink(name.c_str());
        folder.plain("other.gz", compressed);
        if (!c.file.empty()) {
            folder.plain("img.gz", c.file);
            ASSERT_EQ(0, ::link(img.c_str(), hard.c_str()));
        }
        ASSERT_EQ(0, ::symlink("img.gz", link.c_str()));
        const hosttest::ChildOutput child = hosttest::outputOfABoundedChild(
            [&] { anotherLoaderSaves(c.load, c.aSave, c.bSave, c.descriptorsRunOut, c.retry); });
        EXPECT_EQ(child.exitCode, 0) << child.err;
        EXPECT_EQ(child.err, c.messages);
        if (c.kept)
            EXPECT_TRUE(folder.raw("img.gz") == c.file) << "the image changed";
        else
            EXPECT_EQ(folder.gunzip("img.gz").size(), 256 * KiB);
    }
}

// A 256 KiB flash that takes its array in 4 KiB chunks, as FakeFlash does,
// and runs out of memory before chunk `failingChunk` (0: before the first),
// as the board's flash may when it gets the storage for a chunk.
struct FlashOutOfMemory {
    explicit FlashOutOfMemory(uint32_t failingChunk) : failing(failingChunk)
    {
        port.loadFlashFile.bind<&FlashOutOfMemory::load>(this);
        port.saveFlashFile.bind<&FlashOutOfMemory::save>(this);
    }
    uint32_t load(FlashLoader* loader)
    {
        uint32_t offset = 0;
        for (uint32_t chunk = 0; offset < bytes.size(); ++chunk) {
            if (chunk == failing)
                throw std::bad_alloc();
            const uint32_t n = loader->readData(&bytes[offset], 4 * KiB);
            offset += n;
            if (n < 4 * KiB)
                break;
        }
        return offset;
    }
    uint32_t save(FlashLoader* loader) { return loader->writeData(bytes.data(), uint32_t(bytes.size())); }

    FlashLoaderPort port;
    Bytes bytes = Bytes(256 * KiB, 0x5a);
    uint32_t failing;
};

enum class LoadEnding {
    whole,
    outOfMemoryPartWay,
    outOfMemoryAtTheStart,
    cutByTheRunsEnd,
    longerThanTheFlash,
    noDescriptorToOpen
};

// Loads `load` (a pipe holding `piped` whose writer stays silent, when
// `piped` is not empty) ending as `ending` says, then saves to `save`; the
// save's messages go to standard error as loadAndSaveBack prints them.
void loadEndingSoAndSave(LoadEnding ending, std::string load, const std::string& save, const Bytes& piped)
{
    int writer = -1;
    if (!piped.empty()) {
        int ends[2];
        if (::pipe(ends) != 0 || ::write(ends[1], piped.data(), piped.size()) != ssize_t(piped.size()))
            std::_Exit(3);
        writer = ends[1];
        load = "/dev/fd/" + std::to_string(ends[0]);
        zv::noteRunEnding();
    }
    const bool outOfMemory = ending == LoadEnding::outOfMemoryPartWay || ending == LoadEnding::outOfMemoryAtTheStart;
    FlashOutOfMemory flash(ending == LoadEnding::outOfMemoryPartWay ? 8 : outOfMemory ? 0 : ~0u);
    std::vector<FakeFlash*> none;
    LoaderRig r(load, save, none);
    r.loader->findPort("flash_device0")->connect(flash.port);
    bool thrown = false;
    try {
        interconnectWithDescriptors(r, ending == LoadEnding::noDescriptorToOpen);
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    if (thrown != outOfMemory)
        std::_Exit(4);
    r.take();
    r.control.terminate();
    for (const Message& m : r.take())
        std::fprintf(stderr, "%d %s", m.severity, m.text.c_str());
    if (writer >= 0)
        ::close(writer);
}

// A load that did not end whole, whatever ended it (an exception from the
// flash, the run's end on a silent pipe, an open that failed), leaves a
// flash that replaces no file: neither its image nor another that exists;
// a new file is written.
// An image longer than the flash is not saved over, though the flash,
// which holds a whole image, may replace another file.
TEST(FlashLoaderFailedLoad, AFlashLoadedInPartReplacesNoFile)
{
    Folder folder;
    const Bytes image = pattern(256 * KiB, 5);
    const Bytes longer = pattern(300 * KiB, 6);
    const Bytes otherImage = pattern(64 * KiB, 8);
    folder.gzip("whole.gz", image);
    folder.gzip("longer.gz", longer);
    const Bytes wholeFile = folder.raw("whole.gz");
    const Bytes longerFile = folder.raw("longer.gz");
    const std::string img = folder / "img.gz";
    const std::string other = folder / "other.gz";
    const std::string fresh = folder / "new.gz";
    const std::string unfinished = "it ended before the whole image was read";
    const std::string cut = "Operation canceled (the run is ending, and the input has given nothing more to read)";
    const std::string larger = "it is larger than the flash; the rest was not loaded";
    enum Target { itself, another, aNewFile };
    struct Case {
        const char* what;
        LoadEnding ending;
        Target target;
        std::string reason; // why the save is refused; empty: it is made
    };
    const Case cases[] = {
        {"whole, saved back", LoadEnding::whole, itself, ""},
        {"whole, saved over another", LoadEnding::whole, another, ""},
        {"out of memory part way, saved back", LoadEnding::outOfMemoryPartWay, itself, unfinished},
        {"out of memory part way, saved over another", LoadEnding::outOfMemoryPartWay, another, unfinished},
        {"out of memory part way, saved to a new file", LoadEnding::outOfMemoryPartWay, aNewFile, ""},
        {"out of memory before the first read, saved back", LoadEnding::outOfMemoryAtTheStart, itself, unfinished},
        {"out of memory before the first read, saved over another", LoadEnding::outOfMemoryAtTheStart, another,
         unfinished},
        {"cut by the run's end, saved over another", LoadEnding::cutByTheRunsEnd, another, cut},
        {"cut by the run's end, saved to a new file", LoadEnding::cutByTheRunsEnd, aNewFile, ""},
        {"longer than the flash, saved back", LoadEnding::longerThanTheFlash, itself, larger},
        {"longer than the flash, saved over another", LoadEnding::longerThanTheFlash, another, ""},
        {"no descriptor to open it, saved over another", LoadEnding::noDescriptorToOpen, another,
         "Too many open files"},
        {"no descriptor to open it, saved to a new file", LoadEnding::noDescriptorToOpen, aNewFile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(fresh.c_str());
        const Bytes& loadedFile = c.ending == LoadEnding::longerThanTheFlash ? longerFile : wholeFile;
        folder.plain("img.gz", loadedFile);
        folder.gzip("other.gz", otherImage);
        const Bytes otherFile = folder.raw("other.gz");
        const bool piped = c.ending == LoadEnding::cutByTheRunsEnd;
        const Bytes part(image.begin(), image.begin() + 20 * KiB);
        const std::string save = c.target == itself ? img : c.target == another ? other : fresh;
        const hosttest::ChildOutput child = hosttest::outputOfABoundedChild(
            [&] { loadEndingSoAndSave(c.ending, img, save, piped ? part : Bytes()); });
        EXPECT_EQ(child.exitCode, 0) << child.err;
        const std::string refusal =
            c.target == itself ? "its load failed (" + c.reason + "), so the image is kept as it was"
                               : "the load of '" + std::string(piped ? "/dev/fd/" : img) + "' failed (" + c.reason +
                                     "), so the flash holds no whole image and the file is kept as it was";
        if (c.reason.empty()) {
            EXPECT_EQ(child.err, "1 " + flashrig::prefix + "Saved 0MB to file '" + save + "'\n");
        } else if (piped) {
            // The pipe's descriptor number is the child's.
            EXPECT_EQ(child.err.rfind("-1 " + flashrig::prefix + "Couldn't write file '" + save +
                                          "': the load of '/dev/fd/",
                                      0),
                      0u)
                << child.err;
            EXPECT_NE(child.err.find("' failed (" + c.reason + "), so the flash holds no whole image and the file "
                                     "is kept as it was\n"),
                      std::string::npos)
                << child.err;
            EXPECT_EQ(1, std::count(child.err.begin(), child.err.end(), '\n')) << child.err;
        } else {
            EXPECT_EQ(child.err, "-1 " + flashrig::prefix + "Couldn't write file '" + save + "': " + refusal + "\n");
        }
        // Every file that was there keeps every byte, but the one saved.
        const bool saved = c.reason.empty();
        EXPECT_TRUE(folder.raw("img.gz") == loadedFile || (saved && c.target == itself)) << "the image changed";
        EXPECT_TRUE(folder.raw("other.gz") == otherFile || (saved && c.target == another))
            << "the other file changed";
        if (saved) {
            const Bytes written = folder.gunzip(c.target == itself ? "img.gz" : c.target == another ? "other.gz"
                                                                                                      : "new.gz");
            EXPECT_EQ(written.size(), 256 * KiB);
            if (c.ending == LoadEnding::whole || c.ending == LoadEnding::longerThanTheFlash) {
                EXPECT_TRUE(std::equal(written.begin(), written.end(),
                                       (c.ending == LoadEnding::whole ? image : longer).begin()));
            }
        }
    }
}

} // namespace
