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
// No temporary is left. As root and as another user over its own image.
#include "another_user.h"
#include "no_core_files.h"
#include "program_runner.h"
#include "traced_program.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/access_tools.h"
#include "tests/host/capabilities.h"
#include "tests/host/lent_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"

#include "host/library_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace ownerchange {
namespace {

const std::string k_program = VELMORA_PROGRAM;
const int k_limit_ms = 180000; // for one wait on a busy machine
const size_t k_flash = 64u << 20;
const uid_t k_nobody = hosttest::otherUser();
const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
const std::vector<std::string> k_as_nobody = {"--reuid=" + std::to_string(k_nobody),
                                              "--regid=" + std::to_string(k_nobody), "--clear-groups"};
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
    at_the_open,       // the name walked, the file in hand, its open not yet made
};

// A step's words, for a case's description and its name.
const char* step_text(step at)
{
    const char* const steps[] = {", before the copy", ", after the writing", ", at the open"};
    return steps[int(at)];
}

const char* step_word(step at)
{
    const char* const words[] = {"BeforeTheCopy", "AfterTheWriting", "AtTheOpen"};
    return words[int(at)];
}

// Who saves; the image is the saver's own, and the owner's tool runs as
// the saver.
enum class saver_is {
    suite_user, // the user the cases run as (root in CI)
    other_user, // the other user through setpriv; only root starts it so
    not_root,   // the other user where the cases run as root, their own user otherwise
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
    // The change moves the file's times alone (its change time too): the
    // save goes by rename, as with none.
    bool by_rename = false;
};

// A word of a row's tool that stands for "--reference=" and the image:
// the mode or owner it has.
const std::string k_its_own = "--reference";

void PrintTo(saver_is saver, std::ostream* out)
{
    const char* const savers[] = {"the suite's user", "another user", "a user who is not root"};
    *out << savers[int(saver)];
}

void PrintTo(const change_case& c, std::ostream* out)
{
    *out << c.what << step_text(c.at);
}

std::string case_name(const testing::TestParamInfo<change_case>& info)
{
    const change_case& c = info.param;
    const char* const savers[] = {"BySuiteUser", "ByAnotherUser", "ByNonRoot"};
    return std::string(step_word(c.at)) + savers[int(c.saver)] + c.word;
}

// What the file holds; nothing where its name holds a link or a FIFO (the
// image's folder may be the other user's).
std::string text_of(const std::string& file) { return hosttest::readChecked(file).bytes; }


// getfacl's text without its "# flags:" line (set-user-ID, set-group-ID,
// sticky).
std::string without_flags(const std::string& shown)
{
    const size_t at = shown.find("# flags: ");
    return at == std::string::npos ? shown : shown.substr(0, at) + shown.substr(shown.find('\n', at) + 1);
}

// How many times strace has stopped the program so far: each SIGSTOP it
// injected, once the program stopped by it (every thread says so).
size_t stops_in(const std::string& log)
{
    const std::string injected = "--- SIGSTOP {";
    size_t n = 0;
    for (size_t at = log.find(injected); at != std::string::npos; at = log.find(injected, at + injected.size()))
        if (log.find("--- stopped by SIGSTOP ---", at) != std::string::npos)
            ++n;
    return n;
}

// The thread strace stopped last: the one its last SIGSTOP went to, as
// the log names it first on that line; -1 when none.
pid_t stopped_thread(const std::string& log)
{
    const size_t at = log.rfind("--- SIGSTOP {");
    if (at == std::string::npos)
        return -1;
    const size_t line = log.rfind('\n', at);
    return pid_t(std::atol(log.c_str() + (line == std::string::npos ? 0 : line + 1)));
}

// The calls strace logged up to its last SIGSTOP, the last one last, each
// as "name(arguments) = answer" (the lines of signals left out).
std::vector<std::string> calls_before_the_last_stop(const std::string& log)
{
    std::vector<std::string> calls;
    const size_t stop = log.rfind("--- SIGSTOP {");
    const size_t end = stop == std::string::npos ? 0 : log.rfind('\n', stop);
    std::istringstream lines(log.substr(0, end == std::string::npos ? 0 : end));
    for (std::string line; std::getline(lines, line);) {
        // The thread's number first, then spaces.
        const size_t call = line.find_first_not_of(' ', line.find(' '));
        if (call != std::string::npos && line.compare(call, 3, "---") != 0 && line.compare(call, 3, "+++") != 0)
            calls.push_back(line.substr(call));
    }
    return calls;
}

// The first argument of a logged call: "12" of "openat(12, ...".
std::string first_argument(const std::string& call)
{
    const size_t open = call.find('(');
    return open == std::string::npos ? std::string() : call.substr(open + 1, call.find(',', open) - open - 1);
}

bool begins_with(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The save by rename has looked at its name once its image is written and
// found it free: its next step puts the temporary there.
bool after_the_look_at_a_free_name(const std::vector<std::string>& calls)
{
    return !calls.empty() && begins_with(calls.back(), "newfstatat(") &&
           calls.back().find(", \"out.img\", ") != std::string::npos &&
           calls.back().find("AT_SYMLINK_NOFOLLOW) = -1 ENOENT") != std::string::npos;
}

// The save has walked its name to the file (found, in the folder it
// lies in) and, with the file in hand, looked at that folder as its open
// does first: its next step is the open.
bool before_the_open(const std::vector<std::string>& calls)
{
    if (calls.size() < 2)
        return false;
    const std::string& walked = calls[calls.size() - 2];
    const std::string& looked = calls.back();
    return begins_with(walked, "openat(") &&
           walked.find(", \"out.img\", O_RDONLY|O_NOFOLLOW|O_CLOEXEC|O_PATH) = ") != std::string::npos &&
           walked.find(") = -1") == std::string::npos && begins_with(looked, "newfstatat(") &&
           looked.find(", \"\", ") != std::string::npos && first_argument(looked) == first_argument(walked);
}

// The save has tried to open its file and begun again: it walks its name
// anew, looking at a folder on the way.
bool walking_again(const std::vector<std::string>& calls)
{
    const auto opened = [](const std::string& call) {
        return begins_with(call, "openat(") && call.find(", \"out.img\", O_WRONLY") != std::string::npos;
    };
    return !calls.empty() && begins_with(calls.back(), "newfstatat(") &&
           calls.back().find(", \"\", ") != std::string::npos &&
           std::find_if(calls.begin(), calls.end(), opened) != calls.end();
}

// How the save's name changes while strace holds the save at a step.
enum class name_change {
    moved_away,
    removed,
    moved_away_no_replace_refused, // renameat2 refuses RENAME_NOREPLACE, as NFS does
    replaced,
    made_at_a_free_name,
    made_after_the_last_look, // at a name the save found free just before its rename
    replaced_at_every_try,
};

const char* change_text(name_change change)
{
    const char* const changes[] = {"moved away", "removed", "moved away where RENAME_NOREPLACE is refused",
                                   "replaced by another file", "made at a free name",
                                   "made at a free name after its last look", "replaced by another file at every try"};
    return changes[int(change)];
}

// The folder the image lies in, its owner the saver's, and the program
// run as the saver under strace with `trace` (its options) at a save to
// the image.
class StoppedSave {
protected:
    // Skips the case where the saver or strace cannot be had here; the
    // scratch folder named after `what`.
    void set_up(saver_is saver, const char* what)
    {
        REQUIRE_REAL_TOOLS("strace", "setpriv");
        strace = hosttest::realToolPath("strace");
        if (!programtest::strace_traces_here())
            GTEST_SKIP() << "strace cannot trace here";
        as_nobody = saver == saver_is::other_user || (saver == saver_is::not_root && ::geteuid() == 0);
        scratch = std::make_unique<hosttest::ScratchFolder>(what, as_nobody);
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
        log = *scratch / "strace.log";
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
        images = std::make_unique<hosttest::LentFolder>(folder);
        ASSERT_TRUE(images->held()) << std::strerror(errno);
    }

    // A file of the saver's at `path`: `text`, `mode`, and a user.note.
    void make_file(const std::string& path, const std::string& text, mode_t mode, const std::string& note)
    {
        std::ofstream(path, std::ios::binary) << text;
        if (as_nobody) {
            ASSERT_EQ(0, ::chown(path.c_str(), k_nobody, k_nobody));
        }
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
        hosttest::accessTool({"setfattr", "-n", "user.note", "-v", note, path});
    }

    // `command` as the saver runs it.
    std::vector<std::string> as_saver(std::vector<std::string> command) const
    {
        if (as_nobody) {
            command.insert(command.begin(), k_as_nobody.begin(), k_as_nobody.end());
            command.insert(command.begin(), "setpriv");
        }
        return command;
    }

    // The program, as the saver, saving the board's flash to the image under
    // strace with `trace` (its options), its log in `log`.
    // The folder is the saver's from then on: what the case puts there it
    // made before.
    programtest::program_run traced(const std::vector<std::string>& trace)
    {
        if (as_nobody && !images->lend(k_nobody, k_nobody))
            ADD_FAILURE() << "cannot give " << folder << " to " << hosttest::otherUserText() << ": "
                          << std::strerror(errno);
        std::vector<std::string> options = {"-f", "-qq", "-o", log};
        options.insert(options.end(), trace.begin(), trace.end());
        const std::vector<std::string> saving = {"-C", "board.flashloader0.fnameWrite=" + image, "--simlimit",
                                                 "0.001"};
        return programtest::traced_run(strace, options, k_program, saving, k_headless, nobody.get());
    }

    // Why strace -P (a trace held to the calls on one folder) cannot follow
    // the program here: strace reads where the program's descriptors lead
    // in /proc, which root may do for another user's program only with
    // CAP_SYS_PTRACE; "" when it can.
    std::string paths_unavailable() const
    {
        return as_nobody ? hosttest::missingCapability(CAP_SYS_PTRACE, "strace -P on another user's program") : "";
    }

    // Waits until strace has stopped the program `n` times in all.
    void wait_for_stop(programtest::program_run& run, size_t n)
    {
        ASSERT_TRUE(run.wait_until([&] { return stops_in(text_of(log)) >= n; }, k_limit_ms))
            << "stop " << n << " never came\n"
            << text_of(log) << run.error_output();
        if (program <= 0)
            program = programtest::traced_child(run.pid());
        ASSERT_GT(program, 0);
    }

    // Waits for the `stops`-th stop; where `sought` is given, lets the
    // program go on from each stop until the calls traced up to one show
    // it is the one sought. `stops` counts the stops so far.
    void wait_for_stop_at(programtest::program_run& run, size_t& stops,
                          bool (*sought)(const std::vector<std::string>&) = nullptr)
    {
        for (;;) {
            ASSERT_NO_FATAL_FAILURE(wait_for_stop(run, ++stops));
            if (sought == nullptr || sought(calls_before_the_last_stop(text_of(log))))
                return;
            ASSERT_EQ(0, ::kill(program, SIGCONT));
        }
    }

    // Lets the program go on from each stop strace makes from here on (an
    // injection at every call stops it at each), until it has ended.
    void go_on_to_the_end(programtest::program_run& run, size_t& stops)
    {
        while (run.wait_until([&] { return stops_in(text_of(log)) > stops; }, k_limit_ms)) {
            stops = stops_in(text_of(log));
            ASSERT_EQ(0, ::kill(program, SIGCONT));
        }
    }

    // Changes the image's name as `change` says: the file moved to
    // `moved`, removed, or `taker` (a file of its own, the saver's, with
    // its own mode and attribute, beside the folder) renamed there, its
    // access as it came into `left`.
    void change_the_name(name_change change, const std::string& moved, const std::string& taker,
                         hosttest::ShownAccess& left)
    {
        switch (change) {
        case name_change::moved_away:
        case name_change::moved_away_no_replace_refused:
            ASSERT_EQ(0, ::rename(image.c_str(), moved.c_str()));
            break;
        case name_change::removed:
            ASSERT_EQ(0, ::unlink(image.c_str()));
            break;
        case name_change::replaced:
        case name_change::made_at_a_free_name:
        case name_change::made_after_the_last_look:
        case name_change::replaced_at_every_try:
            ASSERT_EQ(0, ::rename(taker.c_str(), image.c_str()));
            left = hosttest::shownAccessOf(image);
            break;
        }
    }

    // The program strace holds goes on, where `two_signals` says so after
    // SIGINT and SIGTERM to its saving thread.
    void go_on(bool two_signals)
    {
        if (two_signals) {
            ASSERT_NO_FATAL_FAILURE(end_twice());
        }
        ASSERT_EQ(0, ::kill(program, SIGCONT));
    }

    // SIGINT, then SIGTERM, to the saving thread strace stopped last: both
    // are taken, the lower first, before it goes on with the save.
    void end_twice()
    {
        const pid_t saving = stopped_thread(text_of(log));
        ASSERT_GT(saving, 0) << text_of(log);
        ASSERT_EQ(0, ::syscall(SYS_tgkill, program, saving, SIGINT));
        ASSERT_EQ(0, ::syscall(SYS_tgkill, program, saving, SIGTERM));
    }

    programtest::program_result finish(programtest::program_run& run)
    {
        return run.finish(k_limit_ms);
    }

    // The save ended saying it failed for `reason`, and no "Saved".
    void expect_failed(const programtest::program_result& r, const std::string& reason) const
    {
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("WARNING: " + k_saver + ": FlashLoader: Error while writing file '" + image +
                             "'\nERROR: " + k_saver + ": FlashLoader: Couldn't write file '" + image + "': " + reason +
                             "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("FlashLoader: Saved"), std::string::npos) << r.out;
    }

    // The image holds the new image whole, and the run said so: "Saved",
    // or, ended by two signals, that its writing is finished.
    void expect_saved(const programtest::program_result& r, bool two_signals) const
    {
        if (two_signals) {
            const std::string lines = r.out + r.err;
            EXPECT_EQ(r.signal, SIGTERM) << "exit code " << r.exit_code << "\n" << lines;
            EXPECT_NE(lines.find("INFO: SIGTERM received: the saves are finishing, then the program ends; a file "
                                 "being written is carried to its end first\n"),
                      std::string::npos)
                << lines;
            EXPECT_NE(
                lines.find("INFO: SIGTERM received: the writing of '" + image + "' is finished; the program ends\n"),
                std::string::npos)
                << lines;
            EXPECT_EQ(lines.find("failed"), std::string::npos) << lines;
        } else {
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_NE(r.out.find("INFO: " + k_saver + ": FlashLoader: Saved 64MB to file '" + image + "'\n"),
                      std::string::npos)
                << r.out;
        }
        EXPECT_EQ(r.out.find("FlashLoader: Error"), std::string::npos) << r.out;
        EXPECT_TRUE(flashimages::holdsWholeSavedImage(image, {}, k_flash)) << "not the new image";
    }

    std::string strace;
    bool as_nobody = false;
    std::unique_ptr<hosttest::ScratchFolder> scratch;
    std::unique_ptr<programtest::another_user> nobody;
    std::string folder;
    std::unique_ptr<hosttest::LentFolder> images; // the folder, the saver's once the program runs
    std::string image;
    std::string log;
    pid_t program = -1; // the traced program, once strace stopped it
};

class ProgramFlashSaveAfterAnOwnersChange : public StoppedSave, public testing::TestWithParam<change_case> {
protected:
    void SetUp() override
    {
        const change_case& c = GetParam();
        if (c.by_root && ::geteuid() != 0)
            GTEST_SKIP() << "only root gives the image a group its owner is not in";
        set_up(c.saver, "ownerchange");
        if (IsSkipped() || HasFatalFailure())
            return;
        const mode_t mode = k_modes[int(c.image)];
        make_file(image, k_old_image, mode, "the owner's");
        if (c.image == image_is::shared) {
            hosttest::accessTool({"setfacl", "--set", k_shared, image});
            ASSERT_EQ(0, ::chmod(image.c_str(), mode));
        }
        before = hosttest::shownAccessOf(image);
        ASSERT_EQ(mode, before.status.st_mode & 07777);
    }

    // The row's change, by the image's owner (the saver) or by root.
    void change()
    {
        const change_case& c = GetParam();
        std::vector<std::string> command = c.tool;
        for (std::string& word : command)
            if (word == k_its_own)
                word += "=" + image;
        command.push_back(image);
        hosttest::accessTool(c.by_root ? command : as_saver(command));
    }

    hosttest::ShownAccess before;
};

TEST_P(ProgramFlashSaveAfterAnOwnersChange, TheFileHasTheAccessTheOwnerLeft)
{
    const change_case& c = GetParam();
    // The first of its calls on the saving thread: the save makes each
    // once, and nothing before it makes either.
    const std::string call = c.at == step::before_the_copy ? "faccessat2" : "fsync";
    programtest::program_run run = traced({"-e", "trace=" + call, "-e", "inject=" + call + ":signal=STOP:when=1"});
    wait_for_stop(run, 1);
    // Stopped where the row says: the temporary not made yet, or made and
    // written.
    const bool temporary = !programtest::temporaries(folder, "out.img").empty();
    EXPECT_EQ(temporary, c.at == step::after_the_writing) << text_of(log);
    if (!c.tool.empty())
        change();
    const hosttest::ShownAccess left = hosttest::shownAccessOf(image);
    ASSERT_EQ(0, ::kill(program, SIGCONT));
    const programtest::program_result r = finish(run);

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
    // Where the tool moved no time at all (a file system that keeps no
    // access times gives tar none to put back), the row shows nothing.
    const bool times_moved = left.status.st_ctim.tv_sec != before.status.st_ctim.tv_sec ||
                             left.status.st_ctim.tv_nsec != before.status.st_ctim.tv_nsec;
    if (c.by_rename) {
        EXPECT_EQ(before.status.st_ino, left.status.st_ino) << "the tool replaced the file";
        EXPECT_NE(left.status.st_ino, after.status.st_ino) << "not replaced by rename";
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
    if (c.by_rename && !times_moved)
        GTEST_SKIP() << "'" << c.what << "' moved no time of the file here";
}

std::vector<change_case> every_change()
{
    const std::vector<std::string> acl_entry_removed = {"setfacl", "-x", "u:2601"};
    const std::vector<std::string> chmod_600 = {"chmod", "600"};
    const std::vector<std::string> attribute_set = {"setfattr", "-n", "user.x", "-v", "1"};
    const image_is shared = image_is::shared;
    std::vector<change_case> cases;
    for (const saver_is saver : {saver_is::suite_user, saver_is::other_user}) {
        const step at = step::after_the_writing;
        cases.push_back({"NoChange", "no change", shared, {}, false, saver, at, true});
        cases.push_back({"AclEntryRemoved", "setfacl -x u:2601", shared, acl_entry_removed, false, saver, at, true});
        cases.push_back({"Chmod600", "chmod 600", shared, chmod_600, false, saver, at, true});
        cases.push_back({"UserAttributeSet", "setfattr -n user.x", shared, attribute_set, false, saver, at, true});
        // The file's times alone.
        cases.push_back({"AccessTimeTouched", "touch -a", shared, {"touch", "-a"}, false, saver, at, true, true});
        cases.push_back({"AccessTimePutBackByTar", "tar --atime-preserve=replace -c", shared,
                         {"tar", "--atime-preserve=replace", "-cf", "-"}, false, saver, at, true, true});
        cases.push_back({"ChmodToItsOwnMode", "chmod to the mode it has", shared, {"chmod", k_its_own}, false, saver,
                         at, true, true});
        cases.push_back({"ChownToItsOwnOwner", "chown to the owner and group it has", shared, {"chown", k_its_own},
                         false, saver, at, true, true});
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

// The rest of this file: the save's name, not the file's access, changes
// while strace holds the save (by rename, or in place) stopped at a step,
// and an end signal while the in-place save builds its image.

// The save's name changes while strace holds the save by rename at the
// temporary's fsync (its image written, the old file's access copied):
// the old file moved away or removed leaves the name free, which takes the
// new image whole, with the access the old file had, "Saved", the old
// file (moved away) untouched; another file renamed there, or made at a
// name that was free, is saved over by rename as that file, keeping its
// access; the same again at each try ends the save at its third, with the
// reason, the file there untouched. A file made at a new name in the
// instant between the save's last look at it, which found it free, and
// its rename (strace holds the save right after that look) is kept too,
// the save begun again on it. No temporary, nothing empty is left.
// With two end signals at that step (SIGINT, then SIGTERM) the save, begun
// again where it must be, is carried to its end, and the end says its
// writing is finished.
struct name_case {
    const char* word;
    name_change change;
    saver_is saver;
    bool two_signals = false;
};

void PrintTo(const name_case& c, std::ostream* out)
{
    *out << change_text(c.change) << (c.saver == saver_is::other_user ? ", as another user" : "")
         << (c.two_signals ? ", SIGINT and SIGTERM meanwhile" : "");
}

std::string name_case_name(const testing::TestParamInfo<name_case>& info)
{
    return std::string(info.param.saver == saver_is::other_user ? "ByAnotherUser" : "BySuiteUser") + info.param.word;
}

class ProgramFlashSaveWhileItsNameChanges : public StoppedSave, public testing::TestWithParam<name_case> {
protected:
    void SetUp() override { set_up(GetParam().saver, "namechange"); }
};

TEST_P(ProgramFlashSaveWhileItsNameChanges, TheNewImageGoesToTheNameAsItIsThen)
{
    const name_case& c = GetParam();
    const bool after_the_last_look = c.change == name_change::made_after_the_last_look;
    const bool made_later = c.change == name_change::made_at_a_free_name || after_the_last_look;
    const bool every_try = c.change == name_change::replaced_at_every_try;
    if (after_the_last_look && !paths_unavailable().empty())
        GTEST_SKIP() << paths_unavailable();
    hosttest::ShownAccess before;
    if (!made_later) {
        make_file(image, k_old_image, 0664, "the owner's");
        hosttest::accessTool({"setfacl", "--set", k_shared, image});
        ASSERT_EQ(0, ::chmod(image.c_str(), 0664));
        before = hosttest::shownAccessOf(image);
    }
    // The files that take the name, one for each try that meets a change.
    const size_t changes = every_try ? 3 : 1;
    std::vector<std::string> others;
    for (size_t i = 1; i <= changes; ++i) {
        others.push_back(*scratch / ("other" + std::to_string(i) + ".img"));
        make_file(others.back(), "the file that took the name\n", 0640, "taker " + std::to_string(i));
    }
    const std::string moved = folder + "/moved-away.img";
    std::vector<std::string> trace = {"-e", "trace=fsync,renameat2", "-e",
                                      "inject=fsync:signal=STOP:when=1.." + std::to_string(changes)};
    if (c.change == name_change::moved_away_no_replace_refused)
        trace.insert(trace.end(), {"-e", "inject=renameat2:error=EINVAL"});
    // Held at each look in the folder (a look at a descriptor of it, or at
    // a name there) until the one that finds the name free.
    if (after_the_last_look)
        trace = {"-P", folder, "-e", "trace=newfstatat,renameat2", "-e", "inject=newfstatat:signal=STOP"};
    programtest::program_run run = traced(trace);
    hosttest::ShownAccess left;
    size_t stops = 0;
    for (size_t change = 1; change <= changes; ++change) {
        ASSERT_NO_FATAL_FAILURE(
            wait_for_stop_at(run, stops, after_the_last_look ? after_the_look_at_a_free_name : nullptr));
        ASSERT_FALSE(programtest::temporaries(folder, "out.img").empty()) << "no temporary at the stop";
        ASSERT_NO_FATAL_FAILURE(change_the_name(c.change, moved, others[change - 1], left));
        ASSERT_NO_FATAL_FAILURE(go_on(c.two_signals));
    }
    ASSERT_NO_FATAL_FAILURE(go_on_to_the_end(run, stops));
    const programtest::program_result r = finish(run);

    EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "a temporary is left";
    if (every_try) {
        expect_failed(r, zv::systemErrorText(EAGAIN) + " (another file took its name while it was saved)");
        // The third file to take the name is as it came.
        EXPECT_EQ("the file that took the name\n", text_of(image));
        const hosttest::ShownAccess after = hosttest::shownAccessOf(image);
        EXPECT_EQ(left.status.st_ino, after.status.st_ino);
        EXPECT_EQ(left.attributes, after.attributes);
        return;
    }
    expect_saved(r, c.two_signals);
    const hosttest::ShownAccess after = hosttest::shownAccessOf(image);
    // The access the name's file had: the old one's where it went, else
    // that of the file that took the name.
    const hosttest::ShownAccess& kept = c.change == name_change::replaced || made_later ? left : before;
    EXPECT_EQ(kept.aclByNumber, after.aclByNumber);
    EXPECT_EQ(kept.attributes, after.attributes);
    EXPECT_EQ(kept.status.st_mode, after.status.st_mode);
    EXPECT_EQ(kept.status.st_uid, after.status.st_uid);
    EXPECT_EQ(kept.status.st_gid, after.status.st_gid);
    EXPECT_NE(kept.status.st_ino, after.status.st_ino) << "not replaced by rename";
    if (c.change == name_change::moved_away || c.change == name_change::moved_away_no_replace_refused) {
        struct stat status {};
        ASSERT_EQ(0, ::lstat(moved.c_str(), &status));
        EXPECT_EQ(before.status.st_ino, status.st_ino);
        EXPECT_EQ(k_old_image, text_of(moved)) << "the file moved away changed";
    }
}

std::vector<name_case> every_name_change()
{
    std::vector<name_case> cases;
    for (const saver_is saver : {saver_is::suite_user, saver_is::other_user}) {
        cases.push_back({"MovedAway", name_change::moved_away, saver});
        cases.push_back({"Removed", name_change::removed, saver});
        cases.push_back({"Replaced", name_change::replaced, saver});
        cases.push_back({"MadeAtAFreeName", name_change::made_at_a_free_name, saver});
        cases.push_back({"MadeAfterTheLastLook", name_change::made_after_the_last_look, saver});
    }
    const saver_is saver = saver_is::suite_user;
    cases.push_back({"MovedAwayWhereNoReplaceIsRefused", name_change::moved_away_no_replace_refused, saver});
    cases.push_back({"ReplacedAtEveryTry", name_change::replaced_at_every_try, saver});
    cases.push_back({"MovedAwayTwoSignals", name_change::moved_away, saver, true});
    cases.push_back({"ReplacedTwoSignals", name_change::replaced, saver, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachChange, ProgramFlashSaveWhileItsNameChanges, testing::ValuesIn(every_name_change()),
                         name_case_name);

// The save in place (the image has a second link, which a rename would
// break off) meets the same changes of its name while strace holds it
// before the file is touched (at the memfd_create its image is built in)
// or once the file is written (at its fsync). The name then takes the new
// image whole, "Saved", the save begun again on what the name holds: a
// new file at the free name, or the file that took it, with that file's
// access. Held before the copy, the file moved away or removed keeps its
// old image (its second link shows it); held after, it holds the new one,
// as any file written in place does. A file of two links put there at
// every try ends the save at its third, with the reason, that file as it
// came. The same changes while strace holds the save between its walk of
// the name and its open (the file in hand, its folder looked at) have the
// open refused as changed, and the save begins again on what the name
// holds, the file found untouched. No temporary is left. With two end
// signals at that step (SIGINT, then SIGTERM), or as the save begun again
// walks its name, before it holds a file of its own, the save begun again
// is carried to its end, and the end says its writing is finished.
struct in_place_case {
    const char* word;
    name_change change; // moved away, removed, replaced, at every try
    saver_is saver;
    // before_the_copy: at the memfd_create; after_the_writing: at the
    // file's fsync; at_the_open: at the look at the folder the open makes
    step at;
    bool two_signals = false;
    // The two signals come once the save has begun again, as it walks its
    // name anew, not at the step.
    bool as_it_begins_again = false;
};

void PrintTo(const in_place_case& c, std::ostream* out)
{
    *out << change_text(c.change) << step_text(c.at) << (c.saver == saver_is::other_user ? ", as another user" : "")
         << (c.two_signals ? ", SIGINT and SIGTERM meanwhile" : "")
         << (c.as_it_begins_again ? " as the save begins again" : "");
}

std::string in_place_case_name(const testing::TestParamInfo<in_place_case>& info)
{
    const in_place_case& c = info.param;
    return std::string(step_word(c.at)) + (c.saver == saver_is::other_user ? "ByAnotherUser" : "BySuiteUser") + c.word +
           (c.two_signals ? "TwoSignals" : "") + (c.as_it_begins_again ? "AsItBeginsAgain" : "");
}

class ProgramFlashSaveInPlaceWhileItsNameChanges : public StoppedSave, public testing::TestWithParam<in_place_case> {
protected:
    void SetUp() override { set_up(GetParam().saver, "inplacename"); }
};

TEST_P(ProgramFlashSaveInPlaceWhileItsNameChanges, TheNewImageGoesToTheNameAsItIsThen)
{
    const in_place_case& c = GetParam();
    const bool every_try = c.change == name_change::replaced_at_every_try;
    const bool before_the_copy = c.at != step::after_the_writing;
    if (c.at == step::at_the_open && !paths_unavailable().empty())
        GTEST_SKIP() << paths_unavailable();
    make_file(image, k_old_image, 0644, "the owner's");
    const std::string second_link = folder + "/second-link.img";
    ASSERT_EQ(0, ::link(image.c_str(), second_link.c_str()));
    struct stat old {};
    ASSERT_EQ(0, ::stat(image.c_str(), &old));
    // The files that take the name, one for each try that meets a change;
    // at every try each has a second link, so each try is in place too.
    const size_t changes = every_try ? 3 : 1;
    std::vector<std::string> others;
    for (size_t i = 1; i <= changes; ++i) {
        others.push_back(*scratch / ("other" + std::to_string(i) + ".img"));
        make_file(others.back(), "the file that took the name\n", 0640, "taker " + std::to_string(i));
        if (every_try) {
            ASSERT_EQ(0, ::link(others.back().c_str(), (others.back() + ".link").c_str()));
        }
    }
    const std::string moved = folder + "/moved-away.img";
    const bool at_the_open = c.at == step::at_the_open;
    const std::string call = c.at == step::before_the_copy ? "memfd_create" : "fsync";
    // At the open: held at each look in the folder until the one the open
    // makes.
    programtest::program_run run =
        traced(at_the_open ? std::vector<std::string>{"-P", folder, "-e", "trace=openat,newfstatat", "-e",
                                                      "inject=newfstatat:signal=STOP"}
                           : std::vector<std::string>{"-e", "trace=" + call + ",renameat2", "-e",
                                                      "inject=" + call + ":signal=STOP:when=1.." +
                                                          std::to_string(changes)});
    hosttest::ShownAccess left;
    size_t stops = 0;
    for (size_t change = 1; change <= changes; ++change) {
        ASSERT_NO_FATAL_FAILURE(wait_for_stop_at(run, stops, at_the_open ? before_the_open : nullptr));
        EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "not in place";
        ASSERT_NO_FATAL_FAILURE(change_the_name(c.change, moved, others[change - 1], left));
        ASSERT_NO_FATAL_FAILURE(go_on(c.two_signals && !c.as_it_begins_again));
    }
    if (c.as_it_begins_again) {
        ASSERT_NO_FATAL_FAILURE(wait_for_stop_at(run, stops, walking_again));
        ASSERT_NO_FATAL_FAILURE(go_on(true));
    }
    ASSERT_NO_FATAL_FAILURE(go_on_to_the_end(run, stops));
    const programtest::program_result r = finish(run);

    EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "a temporary is left";
    if (every_try) {
        expect_failed(r, zv::systemErrorText(EAGAIN) + " (its file left the name while it was saved)");
        EXPECT_EQ("the file that took the name\n", text_of(image));
        EXPECT_EQ(left.status.st_ino, hosttest::shownAccessOf(image).status.st_ino);
        EXPECT_EQ(left.attributes, hosttest::shownAccessOf(image).attributes);
    } else {
        expect_saved(r, c.two_signals);
        const hosttest::ShownAccess after = hosttest::shownAccessOf(image);
        EXPECT_NE(old.st_ino, after.status.st_ino) << "the file that left the name is still there";
        if (c.change == name_change::replaced) {
            EXPECT_EQ(left.attributes, after.attributes);
            EXPECT_EQ(left.status.st_mode, after.status.st_mode);
            EXPECT_EQ(left.status.st_uid, after.status.st_uid);
            EXPECT_EQ(left.status.st_gid, after.status.st_gid);
        }
    }
    // The file that was at the name, seen through its second link.
    if (before_the_copy) {
        EXPECT_EQ(k_old_image, text_of(second_link)) << "touched before its name was looked at again";
    } else {
        EXPECT_TRUE(flashimages::holdsWholeSavedImage(second_link, {}, k_flash)) << "its writing was not whole";
    }
    if (c.change == name_change::moved_away) {
        struct stat status {};
        ASSERT_EQ(0, ::lstat(moved.c_str(), &status));
        EXPECT_EQ(old.st_ino, status.st_ino);
    }
}

std::vector<in_place_case> every_in_place_name_change()
{
    std::vector<in_place_case> cases;
    for (const step at : {step::before_the_copy, step::after_the_writing, step::at_the_open}) {
        for (const saver_is saver : {saver_is::suite_user, saver_is::other_user}) {
            cases.push_back({"MovedAway", name_change::moved_away, saver, at});
            cases.push_back({"Removed", name_change::removed, saver, at});
            cases.push_back({"Replaced", name_change::replaced, saver, at});
        }
    }
    cases.push_back({"ReplacedAtEveryTry", name_change::replaced_at_every_try, saver_is::suite_user,
                     step::before_the_copy});
    for (const step at : {step::before_the_copy, step::after_the_writing})
        cases.push_back({"MovedAway", name_change::moved_away, saver_is::suite_user, at, true});
    // The open refused as changed begins the save again whichever way its
    // hand would note a failure.
    for (const saver_is saver : {saver_is::suite_user, saver_is::other_user}) {
        cases.push_back({"MovedAway", name_change::moved_away, saver, step::at_the_open, true});
        // Between the try given up and the one begun again, before that
        // one holds a file of its own.
        cases.push_back({"MovedAway", name_change::moved_away, saver, step::at_the_open, true, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachChange, ProgramFlashSaveInPlaceWhileItsNameChanges,
                         testing::ValuesIn(every_in_place_name_change()), in_place_case_name);

// SIGQUIT while the in-place save its rename gave up (the owner's chmod
// 600 at the temporary's fsync) builds its image in memory: the file is
// not touched yet, and the end says so ("not saved and keeps what it
// held"), never that its writing is cut; it holds the old image, with the
// owner's mode. strace stops the program at that build's memfd_create and
// SIGQUIT comes to the saving thread before it goes on.
class ProgramFlashFallBackEndedAtOnce : public StoppedSave, public testing::TestWithParam<saver_is> {
protected:
    void SetUp() override { set_up(GetParam(), "namechange"); }
};

TEST_P(ProgramFlashFallBackEndedAtOnce, TheUntouchedFileIsNotSavedAndKeepsWhatItHeld)
{
    make_file(image, k_old_image, 0644, "the owner's");
    const struct stat before = hosttest::shownAccessOf(image).status;
    // No core file of the program's SIGQUIT.
    const programtest::no_core_files no_core;
    programtest::program_run run = traced({"-e", "trace=fsync,memfd_create", "-e", "inject=fsync:signal=STOP:when=1",
                                           "-e", "inject=memfd_create:signal=STOP:when=1"});
    wait_for_stop(run, 1);
    ASSERT_FALSE(programtest::temporaries(folder, "out.img").empty()) << "no temporary at the fsync";
    hosttest::accessTool(as_saver({"chmod", "600", image}));
    ASSERT_EQ(0, ::kill(program, SIGCONT));
    wait_for_stop(run, 2);
    EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "the temporary is not given up";
    // To the saving thread, which takes it before it builds the image.
    const pid_t saving = stopped_thread(text_of(log));
    ASSERT_GT(saving, 0) << text_of(log);
    ASSERT_EQ(0, ::syscall(SYS_tgkill, program, saving, SIGQUIT));
    ASSERT_EQ(0, ::kill(program, SIGCONT));
    const programtest::program_result r = finish(run);

    const std::string lines = r.out + r.err;
    EXPECT_EQ(r.signal, SIGQUIT) << "exit code " << r.exit_code << "\n" << lines;
    EXPECT_NE(lines.find("INFO: SIGQUIT received: '" + image + "' is not saved and keeps what it held; the program "
                         "ends\n"),
              std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("is cut"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("FlashLoader: Saved"), std::string::npos) << lines;
    EXPECT_EQ(k_old_image, text_of(image)) << "the old image is not kept";
    struct stat after {};
    ASSERT_EQ(0, ::lstat(image.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino) << "replaced";
    EXPECT_EQ(S_IFREG | 0600, after.st_mode);
    EXPECT_TRUE(programtest::temporaries(folder, "out.img").empty()) << "a temporary is left";
}

INSTANTIATE_TEST_SUITE_P(EachSaver, ProgramFlashFallBackEndedAtOnce,
                         testing::Values(saver_is::suite_user, saver_is::other_user),
                         [](const testing::TestParamInfo<saver_is>& info) {
                             return std::string(info.param == saver_is::other_user ? "ByAnotherUser" : "BySuiteUser");
                         });

} // namespace
} // namespace ownerchange
