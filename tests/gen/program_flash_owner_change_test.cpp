// The image's owner changes who may read and write it while a board flash
// save by name is under way, through the real program and the real tools:
// strace stops the program at a step of the save (a SIGSTOP injected at
// the check of the write access, before the temporary and its copy of the
// access exist, or at the temporary's fsync, the image written and the
// copy long made), the owner's tool runs, and SIGCONT lets the save go on.
// The file then has exactly the access the owner left (getfacl and
// getfattr print what they printed right after the change) and holds the
// new image; where the change took the saver's own write access away, the
// save fails with the system's reason and the file keeps its old image.
// No temporary is left. As root and as uid 65534 over its own image.
#include "another_user.h"
#include "program_runner.h"
#include "traced_program.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/access_tools.h"
#include "tests/host/scratch_path.h"

#include "host/library_loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace ownerchange {
namespace {

const std::string k_program = VELMORA_PROGRAM;
const int k_limit_ms = 180000; // for one wait on a busy machine
const size_t k_flash = 64u << 20;
const uid_t k_nobody = 65534;
const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
const std::vector<std::string> k_as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};
const std::string k_saver = "IoT_Velmora.board.flashloader0";

// The image as the save finds it, a user.* attribute on it whichever it is.
enum class image_is {
    shared,      // with uid 2601 for reading and writing, its group bits the mask rw-
    plain,       // mode 0644, no ACL of its own
    set_user_id, // mode 04755, no ACL: a write by anyone but root clears the bit
};
const char* const k_shared = "u::rw-,u:2601:rw-,g::r--,m::rw-,o::r--";
const mode_t k_modes[] = {0664, 0644, 04755};
const std::string k_old_image = "the image before the save\n";

// Where strace stops the save.
enum class step {
    before_the_copy,   // at the check of the write access: no temporary yet
    after_the_writing, // at the temporary's fsync: its access copied, the image in it
};

// Who saves; the image is the saver's own, and the owner's tool runs as
// the saver.
enum class saver_is {
    suite_user, // the user the cases run as (root in CI)
    uid_65534,  // uid 65534 through setpriv; only root starts it so
    not_root,   // uid 65534 where the cases run as root, their own user otherwise
};

struct change_case {
    const char* word; // for the case's name
    const char* what;
    image_is image;
    std::vector<std::string> tool; // the change, the image's name added; empty: none
    bool by_root;                  // root's change (a group the owner is not in), not the owner's
    saver_is saver;
    step at;
    bool saved; // false: the change took the saver's write access away
};

void PrintTo(const change_case& c, std::ostream* out)
{
    *out << c.what << (c.at == step::before_the_copy ? ", before the copy" : ", after the writing");
}

std::string case_name(const testing::TestParamInfo<change_case>& info)
{
    const change_case& c = info.param;
    const char* const savers[] = {"BySuiteUser", "ByUid65534", "ByNonRoot"};
    return std::string(c.at == step::before_the_copy ? "BeforeTheCopy" : "AfterTheWriting") +
           savers[int(c.saver)] + c.word;
}

std::string text_of(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// getfacl's text without its "# flags:" line (set-user-ID, set-group-ID,
// sticky).
std::string without_flags(const std::string& shown)
{
    const size_t at = shown.find("# flags: ");
    return at == std::string::npos ? shown : shown.substr(0, at) + shown.substr(shown.find('\n', at) + 1);
}

class ProgramFlashSaveAfterAnOwnersChange : public testing::TestWithParam<change_case> {
protected:
    void SetUp() override
    {
        const change_case& c = GetParam();
        REQUIRE_REAL_TOOLS("strace", "setpriv");
        strace = hosttest::realToolPath("strace");
        if (hosttest::runRealTool({"strace", "-f", "-qq", "-o", "/dev/null", "true"}).exitCode != 0)
            GTEST_SKIP() << "strace cannot trace here";
        if (c.by_root && ::geteuid() != 0)
            GTEST_SKIP() << "only root gives the image a group its owner is not in";
        as_nobody = c.saver == saver_is::uid_65534 || (c.saver == saver_is::not_root && ::geteuid() == 0);
        scratch = std::make_unique<hosttest::ScratchFolder>("ownerchange", as_nobody);
        ASSERT_FALSE(scratch->path().empty());
        if (as_nobody) {
            nobody = std::make_unique<programtest::another_user>(k_program);
            const std::string unavailable = nobody->unavailable_for(scratch->path());
            if (!unavailable.empty())
                GTEST_SKIP() << unavailable;
        }
        REQUIRE_ACCESS_TOOLS_IN(scratch->path());
        folder = *scratch / "images";
        image = folder + "/out.img";
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
        std::ofstream(image, std::ios::binary) << k_old_image;
        if (as_nobody) {
            ASSERT_EQ(0, ::chown(folder.c_str(), k_nobody, k_nobody));
            ASSERT_EQ(0, ::chown(image.c_str(), k_nobody, k_nobody));
        }
        const mode_t mode = k_modes[int(c.image)];
        if (c.image == image_is::shared)
            hosttest::accessTool({"setfacl", "--set", k_shared, image});
        ASSERT_EQ(0, ::chmod(image.c_str(), mode));
        hosttest::accessTool({"setfattr", "-n", "user.note", "-v", "the owner's", image});
        before = hosttest::shownAccessOf(image);
        ASSERT_EQ(mode, before.status.st_mode & 07777);
    }

    // The row's change, by the image's owner (the saver) or by root.
    void change()
    {
        const change_case& c = GetParam();
        std::vector<std::string> command = c.tool;
        command.push_back(image);
        if (as_nobody && !c.by_root) {
            command.insert(command.begin(), k_as_nobody.begin(), k_as_nobody.end());
            command.insert(command.begin(), "setpriv");
        }
        hosttest::accessTool(command);
    }

    std::string strace;
    bool as_nobody = false;
    std::unique_ptr<hosttest::ScratchFolder> scratch;
    std::unique_ptr<programtest::another_user> nobody;
    std::string folder;
    std::string image;
    hosttest::ShownAccess before;
};

TEST_P(ProgramFlashSaveAfterAnOwnersChange, TheFileHasTheAccessTheOwnerLeft)
{
    const change_case& c = GetParam();
    // The first of its calls on the saving thread: the save makes each
    // once, and nothing before it makes either.
    const std::string call = c.at == step::before_the_copy ? "faccessat2" : "fsync";
    const std::string log = *scratch / "strace.log";
    const std::vector<std::string> tracing = {"-f", "-qq", "-o", log, "-e", "trace=" + call,
                                              "-e", "inject=" + call + ":signal=STOP:when=1"};
    const std::vector<std::string> saving = {"-C", "board.flashloader0.fnameWrite=" + image, "--simlimit", "0.001"};
    programtest::program_run run = programtest::traced_run(strace, tracing, k_program, saving, k_headless, nobody.get());
    ASSERT_TRUE(run.wait_until([&] { return text_of(log).find("--- stopped by SIGSTOP ---") != std::string::npos; },
                               k_limit_ms))
        << text_of(log) << run.error_output();
    const pid_t program = programtest::traced_child(run.pid());
    ASSERT_GT(program, 0);
    // Stopped where the row says: the temporary not made yet, or made and
    // written.
    const bool temporary = !programtest::temporaries(folder, "out.img").empty();
    EXPECT_EQ(temporary, c.at == step::after_the_writing) << text_of(log);
    if (!c.tool.empty())
        change();
    const hosttest::ShownAccess left = hosttest::shownAccessOf(image);
    ASSERT_EQ(0, ::kill(program, SIGCONT));
    const programtest::program_result r = run.finish(k_limit_ms);

    const hosttest::ShownAccess after = hosttest::shownAccessOf(image);
    // What a write by anyone but root clears, as the kernel clears it in
    // place: a copy of the access made again would bring the bit back.
    const bool cleared = c.image == image_is::set_user_id;
    EXPECT_EQ(cleared ? without_flags(left.aclByNumber) : left.aclByNumber, after.aclByNumber);
    EXPECT_EQ(cleared ? without_flags(left.aclByName) : left.aclByName, after.aclByName);
    EXPECT_EQ(left.attributes, after.attributes);
    EXPECT_EQ(left.status.st_mode & ~mode_t(cleared ? S_ISUID : 0), after.status.st_mode);
    EXPECT_EQ(left.status.st_uid, after.status.st_uid);
    EXPECT_EQ(left.status.st_gid, after.status.st_gid);
    EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "a temporary is left";
    if (c.tool.empty()) {
        // Nothing changed: the save went by rename, as always.
        EXPECT_EQ(before.attributes, after.attributes);
        EXPECT_NE(before.status.st_ino, after.status.st_ino) << "not replaced by rename";
    }
    const std::string& file = image;
    if (c.saved) {
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("INFO: " + k_saver + ": FlashLoader: Saved 64MB to file '" + file + "'\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("FlashLoader: Error"), std::string::npos) << r.out;
        EXPECT_TRUE(flashimages::holdsWholeSavedImage(image, {}, k_flash)) << "not the new image";
    } else {
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(" - Couldn't open file: " + file + "\nWARNING: " + k_saver +
                             ": FlashLoader: Error while writing file '" + file + "'\nERROR: " + k_saver +
                             ": FlashLoader: Couldn't write file '" + file + "': " + zv::systemErrorText(EACCES) +
                             " (the file is read-only)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("FlashLoader: Saved"), std::string::npos) << r.out;
        EXPECT_EQ(k_old_image, text_of(image)) << "the old image is not kept";
        EXPECT_EQ(before.status.st_ino, after.status.st_ino) << "replaced";
    }
}

std::vector<change_case> every_change()
{
    const std::vector<std::string> acl_entry_removed = {"setfacl", "-x", "u:2601"};
    const std::vector<std::string> chmod_600 = {"chmod", "600"};
    const std::vector<std::string> attribute_set = {"setfattr", "-n", "user.x", "-v", "1"};
    const image_is shared = image_is::shared;
    std::vector<change_case> cases;
    for (const saver_is saver : {saver_is::suite_user, saver_is::uid_65534}) {
        const step at = step::after_the_writing;
        cases.push_back({"NoChange", "no change", shared, {}, false, saver, at, true});
        cases.push_back({"AclEntryRemoved", "setfacl -x u:2601", shared, acl_entry_removed, false, saver, at, true});
        cases.push_back({"Chmod600", "chmod 600", shared, chmod_600, false, saver, at, true});
        cases.push_back({"UserAttributeSet", "setfattr -n user.x", shared, attribute_set, false, saver, at, true});
    }
    for (const step at : {step::before_the_copy, step::after_the_writing}) {
        const saver_is saver = saver_is::suite_user;
        if (at == step::before_the_copy) {
            cases.push_back(
                {"AclEntryRemoved", "setfacl -x u:2601", shared, acl_entry_removed, false, saver, at, true});
            cases.push_back({"Chmod600", "chmod 600", shared, chmod_600, false, saver, at, true});
            cases.push_back({"UserAttributeSet", "setfattr -n user.x", shared, attribute_set, false, saver, at, true});
        }
        cases.push_back({"PlainChmod600", "chmod 600 of a file of mode 0644, no ACL", image_is::plain, chmod_600, false,
                         saver, at, true});
        cases.push_back({"GroupChangedByRoot", "chgrp 100 by root", shared, {"chgrp", "100"}, true, saver, at, true});
        cases.push_back({"OwnWriteBitCleared", "chmod 444: the saver may no longer write", shared, {"chmod", "444"},
                         false, saver_is::not_root, at, false});
    }
    const step at = step::after_the_writing;
    cases.push_back({"OwnAclEntryReadOnly", "setfacl -m u::r--: the saver may no longer write", shared,
                     {"setfacl", "-m", "u::r--"}, false, saver_is::not_root, at, false});
    // The write clears set-user-ID whichever way the save goes.
    cases.push_back({"SetUserIdNoChange", "a set-user-ID image, no change", image_is::set_user_id, {}, false,
                     saver_is::not_root, at, true});
    cases.push_back({"SetUserIdUserAttributeSet", "a set-user-ID image, setfattr -n user.x", image_is::set_user_id,
                     attribute_set, false, saver_is::not_root, at, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachChange, ProgramFlashSaveAfterAnOwnersChange, testing::ValuesIn(every_change()),
                         case_name);

} // namespace
} // namespace ownerchange
