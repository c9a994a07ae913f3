// A board flash save by name over an image that has an ACL and extended
// attributes, through the real program: afterwards who may read and write
// the image is exactly as it was (getfacl and getfattr print the same text,
// the mode is the same), nothing of the folder's default ACL is added, and
// the image is the new one. Where the copy can be made, the file was
// replaced by rename (a new inode); where it cannot (an attribute another
// user may not set or read), the save is written in place and keeps
// everything too. Also with two end signals during the save. As root and as
// another user.
#include "another_user.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/access_tools.h"
#include "tests/host/capabilities.h"
#include "tests/host/other_user.h"
#include "tests/host/lent_folder.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace flashaccess {
namespace {

const std::string k_program = VELMORA_PROGRAM;
const int k_limit_ms = 180000; // for one run on a busy machine
const size_t k_flash = 64u << 20;
const uid_t k_nobody = hosttest::otherUser();
const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// The image shared with a user and a group: the mask rw-, the owning
// group r--.
const std::string k_sharedText = "u::rw-,u:" + std::to_string(k_nobody) + ":rw-,g::r--,g:100:r--,m::rw-,o::---";
const char* const k_shared = k_sharedText.c_str();
// The same, as the other user's own: shared with uid 1.
const char* const k_sharedByNobody = "u::rw-,u:1:rw-,g::r--,g:100:r--,m::rw-,o::---";
// The folder's default ACL: a third user, uid 2, may write what is made
// there.
const char* const k_thirdUser = "u::rwx,u:2:rwx,g::r-x,m::rwx,o::---";

struct access_case {
    const char* what;
    bool as_nobody;
    const char* acl; // the image's access ACL (setfacl --set); "" for none
    mode_t mode;     // its group bits the ACL's mask
    std::vector<std::pair<std::string, std::string>> attributes; // set by root
    bool by_rename;                                              // false: in place, the same inode
};

void PrintTo(const access_case& c, std::ostream* out) { *out << c.what; }

// The file holds one gzip member of a whole save of the board flash:
// `loaded`, then the fill words.
bool holds_whole_image(const std::string& file, const flashimages::Bytes& loaded)
{
    return flashimages::holdsWholeSavedImage(file, loaded, k_flash);
}

std::string saved_line(const std::string& file)
{
    return "INFO: IoT_Velmora.board.flashloader0: FlashLoader: Saved 64MB to file '" + file + "'\n";
}

// A folder of the case's own (where the other user reaches it, for its rows:
// TMPDIR's file system otherwise, /dev/shm's tmpfs too), holding "images",
// the user's folder, whose default ACL names a third user, and in it
// "out.img", the user's image as the row gives it.
class ProgramFlashSaveKeepsTheAccess : public testing::TestWithParam<access_case> {
protected:
    void SetUp() override
    {
        const access_case& c = GetParam();
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root sets up another user's image and root's attributes";
        for (const auto& attribute : c.attributes)
            if (attribute.first.rfind("security.", 0) == 0 || attribute.first.rfind("trusted.", 0) == 0)
                REQUIRE_CAPABILITY(CAP_SYS_ADMIN, "root's security.* and trusted.* attributes");
        scratch = std::make_unique<hosttest::ScratchFolder>("flashaccess", c.as_nobody);
        ASSERT_FALSE(scratch->path().empty());
        if (c.as_nobody) {
            nobody = std::make_unique<programtest::another_user>(k_program);
            const std::string unavailable = nobody->unavailable_for(scratch->path());
            if (!unavailable.empty())
                GTEST_SKIP() << unavailable;
        }
        REQUIRE_ACCESS_TOOLS_IN(scratch->path());
        folder = *scratch / "images";
        image = folder + "/out.img";
        const uid_t owner = c.as_nobody ? k_nobody : 0;
        // All of it made while the folder is root's: it is lent last.
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
        const hosttest::LentFolder images(folder);
        ASSERT_TRUE(images.held()) << std::strerror(errno);
        hosttest::accessTool({"setfacl", "-d", "--set", k_thirdUser, folder});
        std::ofstream(image, std::ios::binary) << "not the image";
        ASSERT_EQ(0, ::chown(image.c_str(), owner, owner));
        if (*c.acl != '\0')
            hosttest::accessTool({"setfacl", "--set", c.acl, image});
        else
            hosttest::accessTool({"setfacl", "-b", image}); // what it took from the folder
        ASSERT_EQ(0, ::chmod(image.c_str(), c.mode));
        for (const auto& attribute : c.attributes)
            hosttest::accessTool(
                {"setfattr", "-n", attribute.first, "-v", hosttest::setfattrValue(attribute.second), image});
        before = hosttest::shownAccessOf(image);
        ASSERT_EQ(c.mode, before.status.st_mode & 07777);
        ASSERT_TRUE(images.lend(owner, owner)) << std::strerror(errno);
    }

    // The program (as the other user for such a row) saving the board flash
    // to the image, with `arguments` before that.
    std::unique_ptr<programtest::program_run> start(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.end(), {"-C", "board.flashloader0.fnameWrite=" + image, "--simlimit", "0.001"});
        if (nobody)
            return std::make_unique<programtest::program_run>(nobody->setpriv(), nobody->arguments(arguments),
                                                              k_headless, nobody->started());
        return std::make_unique<programtest::program_run>(k_program, arguments, k_headless);
    }

    // The image's access as before the save, whichever way it was written;
    // none of the folder's default ACL.
    void expectTheAccessAsBefore(bool by_rename)
    {
        const hosttest::ShownAccess after = hosttest::shownAccessOf(image);
        EXPECT_EQ(before.aclByNumber, after.aclByNumber);
        EXPECT_EQ(before.aclByName, after.aclByName);
        EXPECT_EQ(before.attributes, after.attributes);
        EXPECT_EQ(after.aclByNumber.find("user:2:"), std::string::npos) << "the folder's default ACL is on it";
        EXPECT_EQ(before.status.st_mode, after.status.st_mode);
        EXPECT_EQ(before.status.st_uid, after.status.st_uid);
        EXPECT_EQ(before.status.st_gid, after.status.st_gid);
        if (by_rename) {
            EXPECT_NE(before.status.st_ino, after.status.st_ino) << "not replaced by rename";
        } else {
            EXPECT_EQ(before.status.st_ino, after.status.st_ino) << "replaced, not written in place";
        }
        EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "a temporary is left";
    }

    std::unique_ptr<hosttest::ScratchFolder> scratch;
    std::unique_ptr<programtest::another_user> nobody;
    std::string folder;
    std::string image;
    hosttest::ShownAccess before;
};

// The save says it saved, and the image is the new one, with the access
// it had.
TEST_P(ProgramFlashSaveKeepsTheAccess, ASaveByName)
{
    const programtest::program_result r = start()->finish(k_limit_ms);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(saved_line(image)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FlashLoader: Error"), std::string::npos) << r.out;
    EXPECT_TRUE(holds_whole_image(image, {})) << "not the new image";
    expectTheAccessAsBefore(GetParam().by_rename);
}

// Two end signals while the image is built (random bytes compress slowly:
// about a second for 32 MiB): the file is finished whole, with the access
// it had, and then the program ends by the second signal.
TEST_P(ProgramFlashSaveKeepsTheAccess, TwoEndSignalsDuringTheSave)
{
    // In place, the save is seen begun by the memory file the program
    // holds, which root may see in another user's program only with the
    // right.
    if (!GetParam().by_rename && nobody)
        REQUIRE_CAPABILITY(CAP_SYS_PTRACE, "a look at where another user's program's descriptors lead");
    static const flashimages::Bytes loaded = flashimages::randomBytes(32u << 20);
    const std::string loaded_file = *scratch / "loaded.img";
    std::ofstream(loaded_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(loaded.data()), std::streamsize(loaded.size()));
    ASSERT_EQ(0, ::chmod(loaded_file.c_str(), 0644));
    const std::unique_ptr<programtest::program_run> run = start({"-C", "board.flashloader0.fname=" + loaded_file});
    const pid_t pid = run->pid();
    // Early in the save: its temporary made, or, in place, the image being
    // built in memory (the temporary of a copy that fails is gone at once).
    const bool by_rename = GetParam().by_rename;
    ASSERT_TRUE(run->wait_until(
        [&] {
            return by_rename ? !programtest::temporaries(folder, "out.img").empty()
                             : programtest::holds_file(pid, "/memfd:flash image");
        },
        k_limit_ms))
        << "no save " << (by_rename ? "by rename" : "in place") << " began";
    // The second once the program has said it saw the first: two sent
    // blind may meet as one pending signal.
    run->send_signal(SIGINT);
    EXPECT_TRUE(run->wait_for_error_output("INFO: SIGINT received: ", k_limit_ms)) << run->error_output();
    run->send_signal(SIGINT);
    const programtest::program_result r = run->finish(k_limit_ms);
    EXPECT_EQ(r.signal, SIGINT) << "exit code " << r.exit_code << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("INFO: SIGINT received: the writing of '" + image +
                                   "' is finished; the program ends\n"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_TRUE(holds_whole_image(image, loaded)) << "not the whole new image";
    expectTheAccessAsBefore(by_rename);
}

const access_case k_access_cases[] = {
    {"root's image shared with a user and a group, user.note", false, k_shared, 0660,
     {{"user.note", "shared with another user and the users"}}, true},
    {"root's image with no ACL of its own, user.note", false, "", 0640, {{"user.note", "mine"}}, true},
    {"root's image with security.* and trusted.* attributes", false, k_shared, 0660,
     {{"security.note", "labelled"}, {"trusted.note", "kept"}, {"user.note", "shared"}}, true},
    {"another user's image shared with a user and a group, user.note", true, k_sharedByNobody, 0660,
     {{"user.note", "shared with uid 1 and the users"}}, true},
    {"another user's image with a security.* attribute root set: in place", true, k_sharedByNobody, 0660,
     {{"security.note", "root's"}, {"user.note", "shared"}}, false},
    {"another user's write-only image with user.note: in place", true, "u::-w-,u:0:rw-,g::---,m::rw-,o::---", 0260,
     {{"user.note", "not readable by its owner"}}, false},
};

INSTANTIATE_TEST_SUITE_P(EachImage, ProgramFlashSaveKeepsTheAccess, testing::ValuesIn(k_access_cases));

// A file system that keeps no attributes or ACLs (ramfs) has nothing to
// copy: the save is still made by rename, the mode and group kept. A user
// that is not root mounts it in a user namespace of its own, which maps no
// group but the user's: the image keeps that group, and the case says that
// the group a save gives was left out.
TEST(ProgramFlashSaveWithoutAttributes, IsStillMadeByRename)
{
    const int withOwnGroup = 76;
    const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem(
        "ramfs", "mode=0755",
        [](const std::string& dir) {
            const std::string image = dir + "/out.img";
            std::ofstream(image, std::ios::binary) << "not the image";
            // EINVAL: the namespace maps no such group.
            const bool anotherGroup = ::chown(image.c_str(), 0, 100) == 0;
            if ((!anotherGroup && errno != EINVAL) || ::chmod(image.c_str(), 02640) != 0)
                return 90;
            struct stat before {}, after {};
            ::stat(image.c_str(), &before);
            const programtest::program_result r = programtest::run_program(
                k_program, {"-C", "board.flashloader0.fnameWrite=" + image, "--simlimit", "0.001"}, k_headless);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_NE(r.out.find(saved_line(image)), std::string::npos) << r.out;
            EXPECT_TRUE(holds_whole_image(image, {})) << "not the new image";
            EXPECT_EQ(0, ::stat(image.c_str(), &after));
            EXPECT_NE(before.st_ino, after.st_ino) << "written in place";
            EXPECT_EQ(before.st_mode, after.st_mode);
            EXPECT_EQ(before.st_gid, after.st_gid);
            EXPECT_TRUE(programtest::temporaries(dir, "out.img").empty()) << "a temporary is left";
            return testing::Test::HasFailure() ? 1 : anotherGroup ? 0 : withOwnGroup;
        },
        120);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    if (run.exitCode == withOwnGroup)
        GTEST_SKIP() << "the save by rename was checked with the image's own group; the namespace of a user "
                        "that is not root maps no other, so the group a save gives was not";
    EXPECT_EQ(0, run.exitCode);
}

} // namespace
} // namespace flashaccess
