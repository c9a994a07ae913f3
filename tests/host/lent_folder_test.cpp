// Root's work in a folder another user may write, and the removal of the
// case's folders: what that user put there (a link to a file of root's, a
// FIFO with no writer, a folder swapped for a link to one outside) turns none
// of it elsewhere. As root "the other user" is hosttest::otherUser(), in a
// child of its own; for an ordinary user the case puts the same things there
// itself, which the helpers refuse alike.
#include "tests/framework/fresh_process.h"
#include "tests/host/access_tools.h"
#include "tests/host/bounded_child.h"
#include "tests/host/lent_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lentfoldertest {
namespace {

const uid_t k_other = hosttest::otherUser();

// Whether the case runs as root, who has another user to act for it.
bool asRoot() { return ::geteuid() == 0; }

// Becomes the other user in a child of the case (as root), else nothing.
bool becomeTheOtherUser()
{
    return !asRoot() || (::setgroups(0, nullptr) == 0 && ::setgid(k_other) == 0 && ::setuid(k_other) == 0);
}

// Runs `act` as the other user would, before root's step: in a bounded
// child of the other user as root, here otherwise. Whether it answered true.
bool actAsTheOtherUser(const std::function<bool()>& act)
{
    if (!asRoot())
        return act();
    return hosttest::exitCodeOfABoundedChild([&] { ::_exit(becomeTheOtherUser() && act() ? 0 : 1); }) == 0;
}

// A scratch folder held by a descriptor of its own past its removal: its
// name is free once it goes, and another user may have put a folder
// there, so what is left of it is known, and removed, only through the
// descriptor (and by the name where that still holds it).
class HeldAfterItsEnd {
public:
    explicit HeldAfterItsEnd(const hosttest::ScratchFolder& folder)
        : fd_(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0))
    {
        std::string above;
        hosttest::removal::splitPath(folder.path(), above, name_);
        parent_ = ::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~HeldAfterItsEnd()
    {
        if (!gone())
            hosttest::removeHeldFolder(fd_, parent_, name_);
        for (const int fd : {fd_, parent_})
            if (fd >= 0)
                ::close(fd);
    }
    HeldAfterItsEnd(const HeldAfterItsEnd&) = delete;
    HeldAfterItsEnd& operator=(const HeldAfterItsEnd&) = delete;

    // The folder was removed: no name holds it any more.
    bool gone() const
    {
        struct stat info {};
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink == 0;
    }
    // Whether `name` is in it (itself, were it a link).
    bool holds(const std::string& name) const
    {
        struct stat info {};
        return fd_ >= 0 && ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }

private:
    int fd_;
    int parent_ = -1;
    std::string name_;
};

std::string textOf(const std::string& path)
{
    const hosttest::CheckedRead read = hosttest::readChecked(path);
    return read.bytes;
}

// A case's folder (where every user may enter) holding root's own file
// "root.conf" (mode 0600) and the folder "lent", given to the other user
// (as root).
class LentToAnotherUser : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path().empty());
        if (asRoot() && !hosttest::closedFolderOnTheWay(scratch / "x").empty())
            GTEST_SKIP() << hosttest::otherUserText() << " cannot reach " << scratch.path();
        const int fd = ::open(rootFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(::write(fd, "root's own\n", 11), 11);
        ::close(fd);
        ASSERT_EQ(0, ::mkdir((scratch / "lent").c_str(), 0755));
        lent = std::make_unique<hosttest::LentFolder>(scratch / "lent");
        ASSERT_TRUE(lent->held()) << std::strerror(errno);
        if (asRoot()) {
            ASSERT_TRUE(lent->lend(k_other, k_other)) << std::strerror(errno);
        }
    }

    // Root's file is as it was made.
    void expectRootsFileUntouched() const
    {
        EXPECT_EQ(textOf(rootFile), "root's own\n");
        struct stat info {};
        ASSERT_EQ(0, ::lstat(rootFile.c_str(), &info));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }

    const hosttest::ScratchFolder scratch{"lentfolder", true};
    const std::string rootFile = scratch / "root.conf";
    std::unique_ptr<hosttest::LentFolder> lent;
};

// What the other user leaves at the name root then uses.
struct Planted {
    const char* what;
    std::function<bool(const std::string& lent, const std::string& rootFile)> plant;
};

const Planted k_planted[] = {
    {"a link to root's file",
     [](const std::string& lent, const std::string& rootFile) {
         return ::symlink(rootFile.c_str(), (lent + "/out.img").c_str()) == 0;
     }},
    {"a FIFO with no writer",
     [](const std::string& lent, const std::string&) { return ::mkfifo((lent + "/out.img").c_str(), 0666) == 0; }},
    {"a folder on the way swapped for a link to root's folder",
     [](const std::string& lent, const std::string& rootFile) {
         const std::string home = rootFile.substr(0, rootFile.rfind('/'));
         return ::mkdir((lent + "/sub").c_str(), 0755) == 0 &&
                ::rename((lent + "/sub").c_str(), (lent + "/old").c_str()) == 0 &&
                ::symlink(home.c_str(), (lent + "/sub").c_str()) == 0;
     }},
};

// The name root uses for each planted entry.
std::string nameFor(const Planted& planted)
{
    return std::string(planted.what).find("on the way") != std::string::npos ? "sub/root.conf" : "out.img";
}

// Root's write goes to no file of root's, nor waits on a FIFO: it fails,
// and root's file is as it was. In a bounded child, so that a write that
// waits fails the case instead of hanging it.
TEST_F(LentToAnotherUser, RootsWriteDoesNotReachWhatALinkNames)
{
    for (const Planted& planted : k_planted) {
        SCOPED_TRACE(planted.what);
        ASSERT_TRUE(actAsTheOtherUser([&] { return planted.plant(lent->path(), rootFile); }));
        const hosttest::ChildEnd wrote = hosttest::outputOfABoundedChild(
            [&] {
                const bool written = lent->write(nameFor(planted), "root's write\n");
                // A FIFO's own mode may change; nothing it could name does.
                lent->changeMode(nameFor(planted), 0666);
                ::_exit(written ? 1 : 0);
            },
            20);
        EXPECT_FALSE(wrote.timedOut) << "the write waited";
        EXPECT_EQ(wrote.exitCode, 0) << "written";
        expectRootsFileUntouched();
        for (const char* name : {"out.img", "sub", "old"})
            ::unlinkat(lent->fd(), name, std::string(name) == "old" ? AT_REMOVEDIR : 0);
    }
}

// Root's read of what the other user left fails at once with why: no
// link is followed to root's file, no FIFO waited on. In a bounded child,
// so that a read that waits fails the case instead of hanging it.
TEST_F(LentToAnotherUser, RootsReadFailsPromptlyWithTheReason)
{
    const char* const reasons[] = {"a symbolic link, not followed", "a FIFO, not a regular file", "sub/root.conf: "};
    for (std::size_t i = 0; i < sizeof k_planted / sizeof k_planted[0]; ++i) {
        const Planted& planted = k_planted[i];
        SCOPED_TRACE(planted.what);
        ASSERT_TRUE(actAsTheOtherUser([&] { return planted.plant(lent->path(), rootFile); }));
        const hosttest::ChildOutput read = hosttest::outputOfABoundedChild(
            [&] {
                const hosttest::CheckedRead got = lent->read(nameFor(planted));
                std::printf("%s|%s|%d", got.bytes.c_str(), got.failure.c_str(), got.refused ? 1 : 0);
            },
            20);
        EXPECT_FALSE(read.timedOut) << "the read waited";
        EXPECT_EQ(read.out.find("root's own"), std::string::npos) << read.out;
        EXPECT_NE(read.out.find(reasons[i]), std::string::npos) << read.out;
        EXPECT_NE(read.out.find("|1"), std::string::npos) << "not refused: " << read.out;
        for (const char* name : {"out.img", "sub", "old"})
            ::unlinkat(lent->fd(), name, std::string(name) == "old" ? AT_REMOVEDIR : 0);
    }
}

// The system's tools are shown the file itself: a link the other user put
// at the name fails the case, and shows nothing of root's file.
TEST_F(LentToAnotherUser, TheToolsAreNotShownWhatALinkNames)
{
    REQUIRE_REAL_TOOLS("getfacl", "getfattr");
    ASSERT_TRUE(actAsTheOtherUser([&] { return k_planted[0].plant(lent->path(), rootFile); }));
    hosttest::ShownAccess shown;
    EXPECT_NONFATAL_FAILURE(shown = hosttest::shownAccessOf(*lent / "out.img"), "a symbolic link, not followed");
    EXPECT_EQ(shown.aclByNumber, "");
    EXPECT_NE(shown.status.st_ino, hosttest::HeldEntry(rootFile).status().st_ino);
}

// The other user's folder, swapped over and over with its link to a folder
// outside while the case's folder is removed: the removal removes nothing
// outside, and, run as root, all of the case's folder.
TEST(ScratchFolderRemoval, ASubfolderSwappedForALinkRemovesNothingOutside)
{
    const hosttest::ScratchFolder outside("outside");
    ASSERT_FALSE(outside.path().empty());
    const int files = 64;
    for (int i = 0; i < files; ++i)
        ASSERT_EQ(0, ::close(::open((outside / std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto scratch = std::make_unique<hosttest::ScratchFolder>("swapped", true);
        ASSERT_FALSE(scratch->path().empty());
        if (asRoot() && !hosttest::closedFolderOnTheWay(*scratch / "x").empty())
            GTEST_SKIP() << hosttest::otherUserText() << " cannot reach " << scratch->path();
        const std::string lentPath = *scratch / "lent";
        ASSERT_EQ(0, ::mkdir(lentPath.c_str(), 0755));
        const hosttest::LentFolder lent(lentPath);
        ASSERT_TRUE(lent.held());
        ASSERT_TRUE(lent.makeFolder("sub"));
        for (int i = 0; i < files; ++i)
            ASSERT_TRUE(lent.write("sub/" + std::to_string(i), ""));
        ASSERT_TRUE(lent.makeLink(outside.path(), "swap"));
        if (::renameat2(lent.fd(), "sub", lent.fd(), "swap", RENAME_EXCHANGE) != 0)
            GTEST_SKIP() << "the file system cannot swap two names: " << std::strerror(errno);
        if (asRoot()) {
            for (const char* name : {"", "sub", "swap"})
                ASSERT_TRUE(*name == '\0' ? lent.lend(k_other, k_other) : lent.changeOwner(name, k_other, k_other));
            for (int i = 0; i < files; ++i)
                ASSERT_TRUE(lent.changeOwner("swap/" + std::to_string(i), k_other, k_other));
        }
        // The other user swaps until it may no longer (the folder taken
        // back, or the link removed), or is stopped; for a minute at most
        // should the case die.
        const pid_t swapper = ::fork();
        if (swapper == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (!becomeTheOtherUser())
                ::_exit(100);
            for (const time_t end = std::time(nullptr) + 60; std::time(nullptr) < end;)
                if (::renameat2(lent.fd(), "sub", lent.fd(), "swap", RENAME_EXCHANGE) != 0)
                    ::_exit(0);
            ::_exit(0);
        }
        ASSERT_GT(swapper, 0);
        ::usleep(20000);
        const HeldAfterItsEnd removed(*scratch);
        scratch.reset();
        ::kill(swapper, SIGKILL);
        ::waitpid(swapper, nullptr, 0);
        EXPECT_EQ(hosttest::LentFolder(outside.path()).names().size(), std::size_t(files))
            << "the removal removed files outside";
        // Taken back, the folder is root's alone, so all of it goes; the
        // case's own user cannot keep its own process out of it, which may
        // still be swapping when the removal ends: what it left goes with
        // `removed`.
        if (asRoot()) {
            EXPECT_TRUE(removed.gone()) << "the case's folder is left";
        }
    }
}

// A file system a case mounted in its folder and left there is not
// entered: what it holds stays, and so does the folder it is on.
TEST(ScratchFolderRemoval, AMountLeftInTheFolderIsNotEntered)
{
    auto scratch = std::make_unique<hosttest::ScratchFolder>("mounted");
    ASSERT_FALSE(scratch->path().empty());
    const HeldAfterItsEnd top(*scratch);
    auto small = std::make_unique<hosttest::SmallFileSystem>(*scratch / "small", 1u << 20);
    if (!small->unavailable().empty())
        GTEST_SKIP() << small->unavailable();
    const std::string kept = small->path() + "/kept";
    ASSERT_EQ(0, ::close(::open(kept.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)));
    ASSERT_EQ(0, ::close(::open((*scratch / "gone").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)));
    scratch.reset();
    struct stat info {};
    EXPECT_EQ(0, ::lstat(kept.c_str(), &info)) << "the mount was entered";
    EXPECT_FALSE(top.holds("gone")) << "the folder's own file is left";
    // The file system's own end unmounts it; then the folder goes with
    // `top`.
    small.reset();
}

// No other user can have put anything at a name scratchPath gives: the
// names lie in a folder of the process's own, so root's write to one
// reaches no file a link there would name.
TEST(ScratchPath, NoOtherUserCanPutAnythingAtItsNames)
{
    if (!asRoot())
        GTEST_SKIP() << "only root has another user to try";
    const hosttest::ScratchFolder home("scratchhome");
    const std::string rootFile = home / "root.conf";
    ASSERT_EQ(0, ::close(::open(rootFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)));
    const struct {
        const char* what;
        const char* name;
        std::function<bool(const std::string&)> plant;
    } tries[] = {
        {"a link to root's file", "planted_link",
         [&](const std::string& at) { return ::symlink(rootFile.c_str(), at.c_str()) == 0; }},
        {"a FIFO", "planted_fifo", [](const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0; }},
    };
    for (const auto& t : tries) {
        SCOPED_TRACE(t.what);
        const std::string name = hosttest::scratchPath(t.name);
        ::unlink(name.c_str());
        EXPECT_FALSE(actAsTheOtherUser([&] { return t.plant(name); }))
            << hosttest::otherUserText() << " put " << t.what << " at " << name;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(::write(fd, "root's write\n", 13), 13);
        ::close(fd);
        EXPECT_EQ(textOf(rootFile), "");
        EXPECT_EQ(textOf(name), "root's write\n");
        ::unlink(name.c_str());
    }
}

// The process's scratch folder goes, with what is in it, when the process
// ends normally (a child here, its temporary folder a case's own).
TEST(ScratchPath, ItsFolderGoesWhenTheProcessEnds)
{
    const hosttest::ScratchFolder tmp("scratchend");
    ASSERT_FALSE(tmp.path().empty());
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        const std::string name = hosttest::scratchPath("left.txt");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::exit(fd >= 0 && name.compare(0, tmp.path().size(), tmp.path()) == 0 ? 0 : 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(hosttest::LentFolder(tmp.path()).names(), std::vector<std::string>());
}

// Names the ending the case's second run of this binary takes.
const char* const k_endingVariable = "VELMORA_SCRATCH_ENDING";

// A child's first scratch name, made there before it ends.
bool makeAScratchFile()
{
    const int fd = ::open(hosttest::scratchPath("ending").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

// The ways a child of the test program ends without exiting, each making
// its first scratch name first: the program's process had none before.
const struct {
    const char* what;
    void (*end)();
} k_endings[] = {
    {"a bounded child, by _exit",
     [] { EXPECT_EQ(hosttest::exitCodeOfABoundedChild([] { ::_exit(makeAScratchFile() ? 0 : 1); }), 0); }},
    {"a death test's child, by abort",
     [] { EXPECT_EXIT((makeAScratchFile(), std::abort()), testing::KilledBySignal(SIGABRT), ""); }},
    {"the binary started again for a death test, by _Exit",
     [] { testsupport::expectInFreshProcess([] { return makeAScratchFile() ? 0 : 1; }); }},
};

// No child of the test program leaves a scratch folder, however it ends:
// each ending runs in a second run of this binary with a temporary folder
// of the case's own, empty again once that run has exited.
TEST(ScratchPath, NoChildLeavesAFolderHoweverItEnds)
{
    if (const char* ending = std::getenv(k_endingVariable)) {
        k_endings[std::atoi(ending)].end();
        return;
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    for (std::size_t i = 0; i < sizeof k_endings / sizeof k_endings[0]; ++i) {
        SCOPED_TRACE(k_endings[i].what);
        const hosttest::ScratchFolder tmp("scratchendings");
        ASSERT_FALSE(tmp.path().empty());
        const hosttest::ChildOutput run = hosttest::outputOfABoundedChild(
            [&] {
                ::setenv("TMPDIR", tmp.path().c_str(), 1);
                ::unsetenv("TEST_TMPDIR");
                ::setenv(k_endingVariable, std::to_string(i).c_str(), 1);
                const char* argv[] = {self, "--gtest_filter=ScratchPath.NoChildLeavesAFolderHoweverItEnds", nullptr};
                ::execv(self, const_cast<char* const*>(argv));
                ::_exit(127);
            },
            120);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
        EXPECT_EQ(hosttest::removal::namesIn(tmp.fd()), std::vector<std::string>());
    }
}

} // namespace
} // namespace lentfoldertest
