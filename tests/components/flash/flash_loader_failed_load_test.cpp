// One image loaded and saved back (a persistent flash) whose load failed:
// the save must not put the blank or half-loaded flash over the user's
// image, by the same name or by another that leads to it. A missing image
// is the first run of such a flash and is saved as ever.
#include "components/flash/flash_loader_impl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
        return std::vector<Message>{
            flashrig::warning("Error while writing file '" + file + "'"),
            flashrig::error("Couldn't write file '" + file + "': its load failed (" + failure +
                            "), so the image is kept as it was")};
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
        return "0 " + b + "Error while writing file '" + file + "'\n-1 " + b + "Couldn't write file '" + file +
               "': its load failed (" + failure + "), so the image is kept as it was\n";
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

} // namespace
