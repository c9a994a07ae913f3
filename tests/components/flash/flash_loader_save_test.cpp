// The ways a flash loader's save takes to the file it is given: through
// symbolic links to their target, beside a plain image and renamed over it
// (its mode and group kept), or in place where no rename keeps the file
// what it is; and the saves it refuses, each with the system's reason.
#include "components/flash/flash_loader_impl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/components/flash/image_folder.h"
#include "tests/components/flash/loader_rig.h"
#include "tests/host/access_tools.h"
#include "tests/host/other_user.h"

namespace {

using flashimages::Bytes;
using flashimages::Folder;
using flashimages::countFiles;
using flashimages::pattern;
using flashrig::KiB;
using flashrig::Message;
using flashrig::info;
using flashrig::saveTo;
using flashrig::statusOf;
using flashrig::error;
using flashrig::warning;

std::vector<Message> savedTo(const std::string& file) { return {info("Saved 0MB to file '" + file + "'")}; }

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// As root: a plain image of another group is replaced by rename and gets
// its group back before its mode (so the set-group-ID bit stays).
TEST(FlashLoaderSave, AReplacedImageKeepsItsGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file a group we are not in needs root";
    for (const mode_t mode : {mode_t(0640), mode_t(02750)}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        Folder folder;
        const std::string out = folder.gzip("out.gz", pattern(1000));
        ASSERT_TRUE(folder.entries().changeOwner("out.gz", 0, hosttest::otherUsersGroup()));
        ASSERT_TRUE(folder.entries().changeMode("out.gz", mode));
        const ino_t before = statusOf(out).st_ino;
        const Bytes image = pattern(256 * KiB, 3);
        EXPECT_EQ(saveTo(out, image), savedTo(out));
        const struct stat after = statusOf(out);
        EXPECT_NE(before, after.st_ino) << "replaced by rename";
        EXPECT_EQ(0u, after.st_uid);
        EXPECT_EQ(hosttest::otherUsersGroup(), after.st_gid);
        EXPECT_EQ(mode, after.st_mode & 07777);
        EXPECT_EQ(folder.gunzip("out.gz"), image);
        EXPECT_EQ(1u, countFiles(folder.path())) << "no temporary file left";
    }
}

// A new image gets what a plain create (open with O_CREAT, mode 0666)
// gives a file of that name in its folder: the folder's default ACL masked
// by 0666, the umask left out, or with no default ACL 0666 less the umask.
// The temporary is made so, and its mode is not set again afterwards.
TEST(FlashLoaderSave, ANewImageGetsWhatAPlainCreateGivesIt)
{
    struct Case {
        const char* what;
        const char* folderDefault; // setfacl -d --set, "" for none
        mode_t umask;
    };
    const Case cases[] = {
        {"a default ACL naming a third user", "u::rwx,u:1:rwx,g::r-x,m::rwx,o::---", 022},
        {"a default ACL of no named entry", "u::rwx,g::r-x,o::---", 022},
        {"no default ACL, umask 027", "", 027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        REQUIRE_ACCESS_TOOLS_IN(folder.path());
        const std::string out = folder / "new.gz";
        if (*c.folderDefault != '\0')
            hosttest::accessTool({"setfacl", "-d", "--set", c.folderDefault, folder.path()});
        const Bytes image = pattern(256 * KiB, 2);
        const mode_t before = ::umask(c.umask);
        ::close(::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        const hosttest::ShownAccess plain = hosttest::shownAccessOf(out);
        const bool removed = ::unlink(out.c_str()) == 0;
        const std::vector<Message> messages = removed ? saveTo(out, image) : std::vector<Message>();
        ::umask(before);
        ASSERT_TRUE(removed);
        EXPECT_EQ(messages, savedTo(out));
        const hosttest::ShownAccess saved = hosttest::shownAccessOf(out);
        EXPECT_EQ(plain.aclByNumber, saved.aclByNumber);
        EXPECT_EQ(plain.attributes, saved.attributes);
        EXPECT_EQ(plain.status.st_mode, saved.status.st_mode);
        EXPECT_EQ(folder.gunzip("new.gz"), image);
        EXPECT_EQ(1u, countFiles(folder.path())) << "no temporary file left";
    }
}

// Where no rename keeps the file what it is, the file itself gets the new
// image: a name with no room for a temporary's suffix (existing or new),
// and, as root, another owner's image.
TEST(FlashLoaderSave, ImagesNoRenameCanKeepAreWrittenInPlace)
{
    const std::string longName = std::string(252, 'i') + ".gz"; // the longest a folder takes
    struct Case {
        const char* what;
        std::string name;
        bool exists;
        bool anotherOwner;
    };
    const Case cases[] = {
        {"a long name", longName, true, false},
        {"a new long name", longName, false, false},
        {"another owner's image", "out.gz", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherOwner && ::geteuid() != 0)
            continue; // only root gives a file to another owner
        const uid_t owner = c.anotherOwner ? hosttest::otherUser() : ::geteuid();
        const gid_t group = c.anotherOwner ? hosttest::otherUsersGroup() : ::getegid();
        Folder folder;
        const std::string out = folder / c.name;
        ino_t before = 0;
        if (c.exists) {
            folder.gzip(c.name, pattern(300 * KiB));
            ASSERT_TRUE(folder.entries().changeOwner(c.name, owner, group));
            ASSERT_TRUE(folder.entries().changeMode(c.name, 0604));
            before = statusOf(out).st_ino;
        }
        const Bytes image = pattern(256 * KiB, 4);
        EXPECT_EQ(saveTo(out, image), savedTo(out));
        EXPECT_EQ(folder.gunzip(c.name, owner), image) << "cut to the new image's length";
        const struct stat after = statusOf(out);
        if (c.exists) {
            EXPECT_EQ(before, after.st_ino) << "the same file";
        }
        EXPECT_EQ(owner, after.st_uid);
        EXPECT_EQ(group, after.st_gid);
        EXPECT_EQ(c.exists ? 0604u : newFileMode(), after.st_mode & 07777);
        EXPECT_EQ(1u, countFiles(folder.path())) << "no temporary file left";
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner: that row is not run";
}

// Symbolic links are followed to the file they end at, relative ones from
// the folder of the link that holds them; the links stay, the target gets
// the new image with its mode, and a target that does not exist yet is made.
TEST(FlashLoaderSave, SymbolicLinksAreFollowedToTheirTarget)
{
    Folder folder;
    ASSERT_EQ(0, ::mkdir((folder / "sub").c_str(), 0755));
    const std::string target = folder.gzip("target.gz", pattern(1000));
    ASSERT_EQ(0, ::chmod(target.c_str(), 0640));
    ASSERT_EQ(0, ::symlink("../target.gz", (folder / "sub/step.gz").c_str()));
    ASSERT_EQ(0, ::symlink("sub/step.gz", (folder / "chain.gz").c_str()));
    ASSERT_EQ(0, ::symlink("sub/new.gz", (folder / "dangling.gz").c_str()));

    const Bytes image = pattern(256 * KiB, 6);
    EXPECT_EQ(saveTo(folder / "chain.gz", image), savedTo(folder / "chain.gz"));
    EXPECT_EQ(folder.gunzip("target.gz"), image);
    EXPECT_EQ(0640u, statusOf(target).st_mode & 07777);
    EXPECT_TRUE(S_ISLNK(statusOf(folder / "chain.gz", false).st_mode));
    EXPECT_TRUE(S_ISLNK(statusOf(folder / "sub/step.gz", false).st_mode));

    EXPECT_EQ(saveTo(folder / "dangling.gz", image), savedTo(folder / "dangling.gz"));
    EXPECT_TRUE(S_ISLNK(statusOf(folder / "dangling.gz", false).st_mode));
    EXPECT_EQ(folder.gunzip("sub/new.gz"), image);
    EXPECT_EQ(newFileMode(), statusOf(folder / "sub/new.gz").st_mode & 07777);
    EXPECT_EQ(4u, countFiles(folder.path())) << "no temporary file left"; // and sub/
    EXPECT_EQ(2u, countFiles(folder / "sub")) << "no temporary file left";
}

// A save that cannot open its file prints so, and warns with the system's
// reason; nothing is left behind.
TEST(FlashLoaderSave, RefusedSavesNameTheReason)
{
    Folder folder;
    ASSERT_EQ(0, ::symlink("loop-b.gz", (folder / "loop-a.gz").c_str()));
    ASSERT_EQ(0, ::symlink("loop-a.gz", (folder / "loop-b.gz").c_str()));
    ASSERT_EQ(0, ::mkdir((folder / "folder.gz").c_str(), 0755));
    folder.plain("file", pattern(10));
    struct Case {
        std::string name;
        int error;
    };
    const Case cases[] = {
        {folder / "loop-a.gz", ELOOP},
        {folder / "folder.gz", EISDIR},
        {folder / "file/out.gz", ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const std::vector<Message> messages = saveTo(c.name, pattern(256 * KiB));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), " - Couldn't open file: " + c.name + "\n");
        EXPECT_EQ(messages, (std::vector<Message>{warning("Error while writing file '" + c.name + "'"),
                                                  error("Couldn't write file '" + c.name +
                                                          "': " + std::strerror(c.error))}));
    }
    EXPECT_EQ(4u, countFiles(folder.path())) << "nothing left behind";
    EXPECT_EQ(0u, countFiles(folder / "folder.gz"));
}

// A link another user left in a sticky folder that anyone may write (as
// /tmp is) is refused whatever the host's fs.protected_symlinks: following
// it would replace any file of the saving user's that it names. The same
// link of the saving user's own is followed. Only root gives a link to
// another user.
TEST(FlashLoaderSave, AnotherUsersLinkInAStickyFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a link to another user";
    for (const uid_t owner : {hosttest::otherUser(), ::geteuid()}) {
        SCOPED_TRACE(owner);
        // No other user reaches the shared folder: what root gives there stays so.
        Folder folder(false);
        const std::string shared = folder / "shared";
        ASSERT_TRUE(folder.entries().makeFolder("shared"));
        ASSERT_TRUE(folder.entries().changeMode("shared", 01777));
        const std::string mine = folder.gzip("mine.gz", pattern(1000));
        const Bytes before = folder.raw("mine.gz");
        const std::string link = shared + "/img.gz";
        ASSERT_TRUE(folder.entries().makeLink(mine, "shared/img.gz"));
        ASSERT_TRUE(folder.entries().changeOwner("shared/img.gz", owner, owner));
        const Bytes image = pattern(256 * KiB, 8);
        testing::internal::CaptureStdout();
        const std::vector<Message> messages = saveTo(link, image);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (owner == ::geteuid()) {
            EXPECT_EQ(messages, savedTo(link));
            EXPECT_EQ(folder.gunzip("mine.gz"), image);
            continue;
        }
        EXPECT_EQ(printed, " - Couldn't open file: " + link + "\n");
        EXPECT_EQ(messages,
                  (std::vector<Message>{warning("Error while writing file '" + link + "'"),
                                        error("Couldn't write file '" + link + "': Permission denied (the link '" +
                                                link +
                                                "' lies in a sticky folder anyone may write and belongs to "
                                                "another user)")}));
        EXPECT_EQ(folder.raw("mine.gz"), before);
        EXPECT_TRUE(S_ISLNK(statusOf(link, false).st_mode));
    }
}

// A flash that looks, while the loader writes its image, at every
// descriptor the process holds on the folder it saves to or on a memory
// file (where the in-place way builds the image).
struct DescriptorWatchingFlash {
    explicit DescriptorWatchingFlash(const std::string& watched) : folder(watched)
    {
        port.saveFlashFile.bind<&DescriptorWatchingFlash::save>(this);
    }
    uint32_t save(FlashLoader* loader)
    {
        const Bytes bytes = pattern(64 * KiB);
        const uint32_t n = loader->writeData(bytes.data(), uint32_t(bytes.size()));
        DIR* fds = ::opendir("/proc/self/fd");
        while (const struct dirent* entry = fds != nullptr ? ::readdir(fds) : nullptr) {
            const int fd = std::atoi(entry->d_name);
            char target[4096] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] == '.' || fd == ::dirfd(fds) ||
                ::readlink(link.c_str(), target, sizeof target - 1) <= 0 ||
                (std::string(target).compare(0, folder.size(), folder) != 0 &&
                 std::string(target).compare(0, 7, "/memfd:") != 0))
                continue;
            ++seen;
            if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0)
                inherited.push_back(target);
        }
        if (fds != nullptr)
            ::closedir(fds);
        return n;
    }

    FlashLoaderPort port;
    std::string folder;
    int seen = 0;
    std::vector<std::string> inherited; // what a program started now would get
};

// No descriptor of a save reaches a program started meanwhile (the
// terminals start their clients on other threads): the temporary beside
// the image, the image written in place and their duplicates are all
// close-on-exec.
TEST(FlashLoaderSave, ItsDescriptorsAreCloseOnExec)
{
    const std::string longName = std::string(252, 'i') + ".gz"; // no room for a temporary: in place
    for (const std::string& name : {std::string("out.gz"), longName}) {
        SCOPED_TRACE(name.size());
        Folder folder;
        folder.gzip(name, pattern(1000));
        DescriptorWatchingFlash flash(folder / "");
        flashrig::LoaderRig r("-", folder / name, {});
        r.loader->findPort("flash_device0")->connect(flash.port);
        r.control.terminate();
        EXPECT_EQ(r.take(), savedTo(folder / name));
        EXPECT_GE(flash.seen, 1);
        EXPECT_EQ(flash.inherited, std::vector<std::string>());
    }
}

// A FIFO nobody reads is refused at once, where waiting for a reader would
// hold the program's exit for good. Should the save wait all the same, a
// reader comes after a while, so the case fails instead of hanging.
TEST(FlashLoaderSave, AFifoNobodyReadsIsRefusedAtOnce)
{
    Folder folder;
    const std::string fifo = folder / "image.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::atomic<bool> done{false};
    std::thread rescuer([&]() {
        for (int i = 0; i < 200 && !done; ++i)
            ::usleep(50000);
        if (!done)
            flashimages::FifoReader(fifo).readAll(10);
    });
    testing::internal::CaptureStdout();
    const std::vector<Message> messages = saveTo(fifo, pattern(256 * KiB));
    const std::string printed = testing::internal::GetCapturedStdout();
    done = true;
    rescuer.join();
    EXPECT_EQ(printed, " - Couldn't open file: " + fifo + "\n");
    EXPECT_EQ(messages, (std::vector<Message>{warning("Error while writing file '" + fifo + "'"),
                                              error("Couldn't write file '" + fifo +
                                                      "': No such device or address (nobody reads the FIFO)")}));
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo, false).st_mode));
}

} // namespace
