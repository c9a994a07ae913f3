// scripts/user-side/run-cases on a small project of its own, whose ctest
// cases say who ran them and write where ctest runs them: it runs the
// recorded cases alone, as the run's own other user (a uid no account and
// no other process has), which may write in the build folder as in a
// folder of its own; the build folder is the same after, and a folder on
// the way that other users may not enter is no hindrance, nor a file
// system mounted beneath one. A case it could not run fails the run, named;
// so does a root that may not run the cases as another user, saying what
// it lacks. Root only, as the script.
#include "tests/gen/program_runner.h"
#include "tests/host/capabilities.h"
#include "tests/host/lent_folder.h"
#include "tests/host/program_folder.h"
#include "tests/host/real_tools.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"
#include "tests/scripts/case_own_tmp.h"
#include "tests/scripts/local_neighbour.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <ftw.h>
#include <map>
#include <memory>
#include <optional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace runusersidetest {

using programtest::program_result;
using programtest::run_program;
using scripttest::k_cmake;
using scripttest::k_sources;
using scripttest::LocalNeighbour;
using scripttest::textOf;

// The cases, each under its filter as a test program's: "asks" writes into
// the marks folder who it is, whether it may write where it runs, whether
// it reaches the source and build folders by their names and whether it
// owns the files the build made; "fails" leaves a mark and fails; "a
// user's skip" (a name as a parameter's may give) leaves a mark and says
// it skips, as a gtest case does and as gtest_discover_tests has ctest tell
// it; "off" is disabled; "other" and "deep" (in a folder of its own)
// leave a mark; "hold" writes its process id into mark hold.pid and runs
// for ten minutes, far longer than any case waits.
const char k_project[] =
    "cmake_minimum_required(VERSION 3.19)\n"
    "project(mini NONE)\n"
    "enable_testing()\n"
    "add_test(NAME asks COMMAND /bin/sh -c \"id -u >'$ENV{MARKS}/asks'; echo x >made-here && test -O made-here && "
    "echo wrote >>'$ENV{MARKS}/asks'; test -r '${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt' && "
    "test -w '${CMAKE_CURRENT_BINARY_DIR}' && echo reached >>'$ENV{MARKS}/asks'; "
    "if test -O CTestTestfile.cmake; then echo owns >>'$ENV{MARKS}/asks'; fi\" --gtest_filter=Mini.Asks)\n"
    "add_test(NAME fails COMMAND /bin/sh -c \"touch '$ENV{MARKS}/fails'; exit 1\" --gtest_filter=Mini.Fails)\n"
    "add_test(NAME \"a user's skip\" COMMAND /bin/sh -c \"touch '$ENV{MARKS}/skips'; echo '[  SKIPPED ] Mini.Skips'\" "
    "--gtest_filter=Mini.Skips)\n"
    "set_tests_properties(\"a user's skip\" PROPERTIES SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n"
    "add_test(NAME off COMMAND /bin/sh -c \"touch '$ENV{MARKS}/off'\" --gtest_filter=Mini.Off)\n"
    "set_tests_properties(off PROPERTIES DISABLED ON)\n"
    "add_test(NAME other COMMAND /bin/sh -c \"touch '$ENV{MARKS}/other'\" --gtest_filter=Mini.Other)\n"
    "add_test(NAME hold COMMAND /bin/sh -c \"echo $$ >'$ENV{MARKS}/hold.pid'; exec sleep 600\" "
    "--gtest_filter=Mini.Hold)\n"
    "add_subdirectory(deep)\n";
const char k_deep[] = "add_test(NAME deep COMMAND /bin/sh -c \"touch '$ENV{MARKS}/deep'\" --gtest_filter=Mini.Deep)\n";

// What the script says, after what this root lacks, of a root that may not
// run the cases as another user.
const char k_needs[] =
    ": the user side needs CAP_SYS_ADMIN, CAP_SETUID and CAP_SETGID and a free uid mapped in root's user "
    "namespace, so the cases that depend on who runs them ran as root only\n";

const std::string k_runCases = k_sources + "/scripts/user-side/run-cases";

// The user the script runs the cases as, who writes their marks: chosen
// once for the test program as test.sh chooses it
// (scripts/user-side/other-user), and given to the script; 0 where this
// root has none.
uid_t theRunsUser()
{
    static const uid_t user = [] {
        const program_result chosen = run_program(k_sources + "/scripts/user-side/other-user", {});
        char* end = nullptr;
        const unsigned long number = std::strtoul(chosen.out.c_str(), &end, 10);
        return chosen.exit_code == 0 && number > 0 && number < UINT_MAX && std::string(end) == "\n"
                   ? static_cast<uid_t>(number)
                   : uid_t(0);
    }();
    return user;
}
// Far above any mark a case leaves.
constexpr std::size_t k_markBytes = 1 << 16;

// What /proc/<pid>/`file` holds; "" once the process is gone.
std::string procOf(pid_t pid, const char* file)
{
    return hosttest::readChecked("/proc/" + std::to_string(pid) + "/" + file, hosttest::kAnyOwner, k_markBytes).bytes;
}

// Whether `pid` is a process of the user's below `run`: its every uid the
// user's, `run` among its ancestors.
bool theRunsUserProcess(pid_t pid, pid_t run)
{
    const std::string status = procOf(pid, "status");
    const std::string::size_type uids = status.find("\nUid:");
    const std::string user = std::to_string(theRunsUser());
    if (uids == std::string::npos)
        return false;
    std::istringstream line(status.substr(uids + 5, status.find('\n', uids + 1) - uids - 5));
    int seen = 0;
    for (std::string uid; line >> uid; ++seen)
        if (uid != user)
            return false;
    if (seen != 4)
        return false;
    // A chain deeper than the run's (its namespace part, ctest, the case)
    // by far.
    for (int step = 0; step < 64 && pid > 1; ++step) {
        const std::string stat = procOf(pid, "stat");
        const std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos)
            return false;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        pid = 0;
        fields >> state >> pid;
        if (pid == run)
            return true;
    }
    return false;
}

// The C library's declarations of these are not C++'s (no extern "C").
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int pidfdSignal(int fd, int signal)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0));
}

// The process of the held case, held by a descriptor of its own: what
// the case signals reaches that process alone, even once its id is
// another's. Killed as the object goes, as nothing of a case outlives it.
class HeldCase {
public:
    HeldCase() = default;
    // `pid` where it is a process of the user's below `run`; none else.
    HeldCase(pid_t pid, pid_t run) : pid_(pid), fd_(pidfdOpen(pid))
    {
        // The look is of the process held only when it still lives after
        // it: its id was not another's meanwhile.
        if (fd_ >= 0 && !(theRunsUserProcess(pid, run) && pidfdSignal(fd_, 0) == 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HeldCase()
    {
        if (fd_ >= 0) {
            pidfdSignal(fd_, SIGKILL);
            ::close(fd_);
        }
    }
    HeldCase(HeldCase&& other) noexcept : pid_(other.pid_), fd_(other.fd_) { other.fd_ = -1; }
    HeldCase& operator=(HeldCase&& other) noexcept
    {
        std::swap(pid_, other.pid_);
        std::swap(fd_, other.fd_);
        return *this;
    }

    bool held() const { return fd_ >= 0; }
    pid_t pid() const { return pid_; }
    // Whether it ends within a bound far above what a signalled one needs.
    bool ends() const
    {
        if (fd_ < 0)
            return false;
        struct pollfd ended = {fd_, POLLIN, 0};
        int ready;
        while ((ready = ::poll(&ended, 1, 60000)) < 0 && errno == EINTR) {
        }
        return ready == 1;
    }

private:
    pid_t pid_ = 0;
    int fd_ = -1;
};

// Every path below `folder` with its mode, owner and size, the file
// systems mounted beneath it included.
std::map<std::string, std::string> treeOf(const std::string& folder)
{
    static std::map<std::string, std::string>* seen;
    std::map<std::string, std::string> tree;
    seen = &tree;
    ::nftw(
        folder.c_str(),
        [](const char* path, const struct stat* status, int, struct FTW*) {
            (*seen)[path] = std::to_string(status->st_mode) + " " + std::to_string(status->st_uid) + " " +
                            std::to_string(status->st_size);
            return 0;
        },
        16, FTW_PHYS);
    return tree;
}

// Whether the kernel overlays with metadata-only copies, as the script
// asks for them (its layers on a tmpfs), tried in the case's own mounts.
// The layers are named from the folder itself, as the options split at a
// colon or a comma that the folder's path may hold.
bool kernelCopiesMetadataAlone(const std::string& folder)
{
    const hosttest::SmallFileSystem fs(folder, "tmpfs", "mode=0755");
    if (!fs.unavailable().empty())
        return false;
    for (const char* sub : {"/lower", "/upper", "/work", "/merged"})
        ::mkdir((folder + sub).c_str(), 0755);
    char before[PATH_MAX];
    if (::getcwd(before, sizeof before) == nullptr || ::chdir(folder.c_str()) != 0)
        return false;
    const bool copies =
        ::mount("velmora-test", "merged", "overlay", 0, "lowerdir=lower,upperdir=upper,workdir=work,metacopy=on") == 0;
    if (copies)
        ::umount2("merged", MNT_DETACH);
    return ::chdir(before) == 0 && copies;
}

class RunUserSide : public scripttest::CaseOwnTmp, public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the script runs cases as another user, which root alone may";
        REQUIRE_REAL_TOOLS("setpriv", "unshare", "ctest");
        // The case lends the marks' folder, and the script runs the cases
        // as another user in a mount namespace of their own; but a case of
        // a root without those rights runs, to see what it says.
        const std::string lacks = hosttest::lackingCapabilities({CAP_CHOWN, CAP_SYS_ADMIN, CAP_SETUID, CAP_SETGID});
        if (!lacks.empty() && (rightsNeeded_ || !hosttest::lackingCapabilities({CAP_CHOWN}).empty()))
            GTEST_SKIP() << lacks;
        if (theRunsUser() == 0 && rightsNeeded_)
            GTEST_SKIP() << "this root has no uid but its own free and mapped in its user namespace";
        // Open to other users, so that the folders a case closes are the
        // first closed ones on the way.
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_FALSE(marksHome_.path().empty());
        // Lent to the user alone, in a folder only root may change: any
        // process of that user's may put anything at a mark's name, so
        // root reads the marks only through the folder's descriptor.
        ASSERT_EQ(0, ::mkdir((marksHome_ / "marks").c_str(), 0755));
        marks_ = std::make_unique<hosttest::LentFolder>(marksHome_ / "marks");
        ASSERT_TRUE(marks_->held() && marks_->lend(theRunsUser(), theRunsUser())) << marks_->path();
        // The way to the build is closed to other users, as a home folder.
        ASSERT_EQ(0, ::mkdir((folder_ / "closed").c_str(), 0700));
        makeClone(folder_ / "closed");
        metacopy_ = kernelCopiesMetadataAlone(folder_ / "trial");
    }
    // The project's sources in `clone`/src, configured in `clone`/build.
    void makeClone(const std::string& clone) const
    {
        for (const char* sub : {"/src", "/src/deep"})
            ASSERT_EQ(0, ::mkdir((clone + sub).c_str(), 0755)) << clone << sub;
        std::ofstream(clone + "/src/CMakeLists.txt") << k_project;
        std::ofstream(clone + "/src/deep/CMakeLists.txt") << k_deep;
        const program_result configured =
            run_program(k_cmake, {"-S", clone + "/src", "-B", clone + "/build"}, {"MARKS=" + marks_->path()});
        ASSERT_EQ(configured.exit_code, 0) << configured.out << configured.err;
    }
    // The marks' folder and the run's own user, as test.sh gives it.
    std::vector<std::string> theRunsEnvironment() const
    {
        return {"MARKS=" + marks_->path(), "VELMORA_OTHER_USER=" + std::to_string(theRunsUser())};
    }
    std::string build() const { return folder_ / "closed/build"; }
    std::string record() const { return folder_ / "record"; }
    // The command line ctest shows for case `name` of `build`.
    static std::string commandOf(const std::string& build, const std::string& name)
    {
        const program_result listed = run_program("/bin/sh", {"-c", "ctest --test-dir \"$0\" -N -V", build});
        const std::string shown = "Test command: ";
        for (size_t at = 0; (at = listed.out.find(shown, at)) != std::string::npos;) {
            at += shown.size();
            const std::string command = listed.out.substr(at, listed.out.find('\n', at) - at);
            if (command.find("--gtest_filter=Mini." + name + "\"") != std::string::npos)
                return command;
        }
        return std::string();
    }
    // A record of `build` that names `cases`, as the probe writes one.
    ::testing::AssertionResult recordNaming(const std::string& build, const std::vector<std::string>& cases) const
    {
        std::ofstream out(record());
        for (const std::string& name : cases) {
            const std::string command = commandOf(build, name);
            if (command.empty())
                return ::testing::AssertionFailure() << "ctest lists no case Mini." << name << " in " << build;
            out << command << "\tgeteuid\t/x\n" << command << "\tchown\t/y\n";
        }
        return ::testing::AssertionSuccess();
    }
    program_result runUserSide(const std::string& build, const std::vector<std::string>& before = {},
                               const std::vector<std::string>& environment = {}) const
    {
        std::vector<std::string> words = before;
        words.push_back(k_runCases);
        for (const std::string& word : {build, record(), std::string("-V")})
            words.push_back(word);
        // Each variable once, the row's own before the fixture's.
        std::vector<std::string> variables = environment;
        for (const std::string& given : theRunsEnvironment()) {
            const std::string name = given.substr(0, given.find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const std::string& set) { return set.rfind(name, 0) == 0; }))
                variables.push_back(given);
        }
        return run_program(words.front(), std::vector<std::string>(words.begin() + 1, words.end()), variables);
    }
    void clearMarks() const
    {
        for (const char* name : {"asks", "fails", "skips", "off", "other", "deep", "hold.pid"})
            ::unlinkat(marks_->fd(), name, 0);
    }
    // A mark is a regular file of the user's, read through a descriptor
    // checked to be one: never a link followed, never a wait on a FIFO.
    hosttest::CheckedRead markOf(const std::string& name) const
    {
        return marks_->read(name, theRunsUser(), k_markBytes);
    }
    bool marked(const std::string& name) const { return markOf(name).read; }
    std::string markText(const std::string& name) const { return markOf(name).bytes; }
    // The held case of `run`, once it has written its process id and that
    // id is of a process of the user's below the run; not held after a
    // bound far above what the run needs to get there.
    HeldCase heldCaseOf(programtest::program_run& run) const
    {
        HeldCase held;
        run.wait_until(
            [&] {
                const std::string text = markText("hold.pid");
                char* end = nullptr;
                const long pid = std::strtol(text.c_str(), &end, 10);
                if (pid > 0 && pid < INT_MAX && std::string(end) == "\n")
                    held = HeldCase(static_cast<pid_t>(pid), run.pid());
                return held.held();
            },
            60000);
        return held;
    }
    // What "asks" writes as the run's user that owns the build as its own: its
    // files too where the kernel copies metadata alone.
    std::string asksMarks() const { return asksMarks(metacopy_); }
    static std::string asksMarks(bool metacopy)
    {
        return std::to_string(theRunsUser()) + "\nwrote\nreached\n" + (metacopy ? "owns\n" : "");
    }

    // A file of root's that no other user may read or write, for another
    // user's links; "" where it could not be made.
    std::string rootOnlyFile()
    {
        roots_.emplace("run_user_side_roots");
        if (roots_->path().empty())
            return "";
        const std::string target = *roots_ / "root-only";
        std::ofstream(target) << "root's own\n";
        return ::chmod(target.c_str(), 0600) == 0 ? target : "";
    }

    // PATH=... with a mount first on it that refuses metadata-only copies,
    // as a kernel without them would; "" where no folder could hold it
    // (refusingTools_ says why).
    std::string pathRefusingMetadataCopies()
    {
        refusingTools_.emplace("run_user_side_tools", false, true);
        if (!refusingTools_->unavailable().empty())
            return "";
        scripttest::writeExecutable(*refusingTools_ / "mount",
                                    "#!/bin/sh\n"
                                    "for word in \"$@\"; do\n"
                                    "  case $word in *metacopy=on*) exit 32 ;; esac\n"
                                    "done\n"
                                    "exec '" + hosttest::realToolPath("mount") + "' \"$@\"\n");
        const char* path = std::getenv("PATH");
        return "PATH=" + refusingTools_->path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    }

    // Whether the case needs the rights the script needs, and another user.
    bool rightsNeeded_ = true;
    hosttest::ScratchFolder folder_{"run_user_side", true};
    std::optional<hosttest::ScratchFolder> roots_;
    std::optional<hosttest::ProgramFolder> refusingTools_;
    // Outside the folders the run overlays: the folder the user writes
    // the marks in (marks_) is in it.
    hosttest::ScratchFolder marksHome_{"run_user_side_marks", true};
    std::unique_ptr<hosttest::LentFolder> marks_;
    bool metacopy_ = false;
};

// A case that skips itself has run. Root's listing of the cases writes
// ctest's log in the overlay, not over the main tests' log in the build.
TEST_F(RunUserSide, RunsTheRecordedCasesAloneAsAnOrdinaryUserThatOwnsTheBuild)
{
    ASSERT_TRUE(recordNaming(build(), {"Asks", "Skips"}));
    const std::string log = build() + "/Testing/Temporary/LastTest.log";
    std::ofstream(log) << "the main tests' log\n";
    const std::map<std::string, std::string> before = treeOf(folder_ / "closed");
    const program_result r = runUserSide(build());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("run-cases: 2 cases as uid " + std::to_string(theRunsUser()) + "\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(markText("asks"), asksMarks());
    EXPECT_TRUE(marked("skips"));
    EXPECT_FALSE(marked("other")) << "a case not recorded ran";
    EXPECT_EQ(treeOf(folder_ / "closed"), before) << "the build or the way to it changed";
    EXPECT_EQ(textOf(log), "the main tests' log\n");
}

// Not given the user (test.sh gives it), the script chooses one as
// other-user does: above 65535 (this root maps every id), no account's,
// another than the one chosen before.
TEST_F(RunUserSide, NotGivenAUserItChoosesOneThatNoAccountIs)
{
    ASSERT_TRUE(recordNaming(build(), {"Skips"}));
    const program_result r = runUserSide(build(), {}, {"VELMORA_OTHER_USER="});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string said = "run-cases: 1 cases as uid ";
    const std::string::size_type at = r.out.find(said);
    ASSERT_NE(at, std::string::npos) << r.out;
    const unsigned long chosen = std::strtoul(r.out.c_str() + at + said.size(), nullptr, 10);
    EXPECT_GE(chosen, 65536u) << r.out;
    EXPECT_LT(chosen, 1ul << 31) << r.out;
    EXPECT_NE(chosen, theRunsUser());
    EXPECT_EQ(::getpwuid(static_cast<uid_t>(chosen)), nullptr) << chosen;
    EXPECT_EQ(::getgrgid(static_cast<gid_t>(chosen)), nullptr) << chosen;
}

// A root whose umask is 077 (a hardening guide's), with the clone made
// under it: every file of the clone is root's alone, yet the user finds and
// runs every case the record names, and reaches the sources, as in a clone
// of its own; where the kernel copies no metadata alone, those files are
// opened to reading in the overlay, and the clone itself stays as it was.
TEST_F(RunUserSide, UnderAUmaskOf077EveryCaseRunsAsInTheUsersOwnClone)
{
    const std::string refusingPath = pathRefusingMetadataCopies();
    if (refusingPath.empty())
        GTEST_SKIP() << refusingTools_->unavailable();
    const struct {
        const char* what;
        bool copiesNoMetadataAlone; // whatever this kernel does
    } rows[] = {{"the kernel as it is", false}, {"a kernel that copies no metadata alone", true}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        clearMarks();
        const std::string clone = folder_ / ("hardened" + std::to_string(i));
        const mode_t before = ::umask(077);
        ASSERT_EQ(0, ::mkdir(clone.c_str(), 0700));
        makeClone(clone);
        const std::string hardened = clone + "/build";
        struct stat made {};
        EXPECT_TRUE(::stat((hardened + "/CTestTestfile.cmake").c_str(), &made) == 0 && (made.st_mode & 077) == 0);
        const bool recorded = recordNaming(hardened, {"Asks", "Skips", "Deep"});
        const std::map<std::string, std::string> tree = treeOf(clone);
        const program_result r =
            runUserSide(hardened, {},
                        rows[i].copiesNoMetadataAlone ? std::vector<std::string>{refusingPath} : std::vector<std::string>{});
        ::umask(before);
        ASSERT_TRUE(recorded);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("run-cases: 3 cases as uid " + std::to_string(theRunsUser()) + "\n"), std::string::npos)
            << r.out;
        const bool metacopy = metacopy_ && !rows[i].copiesNoMetadataAlone;
        if (metacopy) {
            EXPECT_EQ(r.err, "");
        } else {
            // One line for the sources and one for the build, each saying
            // how many files it opened.
            std::istringstream lines(r.err);
            size_t said = 0;
            for (std::string line; std::getline(lines, line); ++said) {
                EXPECT_EQ(line.rfind("run-cases: the kernel copies no metadata alone: the files of " + clone + "/", 0),
                          0u)
                    << line;
                EXPECT_NE(line.find(" of them copied to be open to every user's reading"), std::string::npos) << line;
            }
            EXPECT_EQ(said, 2u) << r.err;
        }
        EXPECT_EQ(markText("asks"), asksMarks(metacopy));
        EXPECT_TRUE(marked("skips") && marked("deep"));
        EXPECT_EQ(treeOf(clone), tree) << "the clone changed";
    }
}

// A clone in a home folder closed to other users, where file systems are
// mounted as a RAM disk, a cache volume or a container's volume would be,
// each in the case's own mounts: the user finds them where they are, every
// recorded case runs as that user, one that fails fails the run, and
// nothing of the clone changes, what is mounted beneath the build folder
// included. A space in the path does not hide from the script that the
// kernel copies metadata alone; where it does not (a mount that refuses
// metadata-only copies stands for such a kernel), the user owns the
// build's folders, the file system beneath it included, and root's files
// stay root's.
TEST_F(RunUserSide, RunsEveryRecordedCaseWhereFileSystemsAreMountedOnTheWay)
{
    struct mounted {
        std::string path; // in the row's folder
        const char* mode;
        bool afterConfigure; // mounted once the build is configured
    };
    struct row {
        const char* what;
        std::string home;  // closed to other users (mode 0700)
        std::string clone; // at or beneath the home
        std::vector<mounted> mounts;
        bool copiesNoMetadataAlone = false; // the kernel, whatever this one does
    };
    const std::vector<row> rows = {
        {"a build folder on a file system of its own", "home", "home", {{"home/build", "mode=0755", false}}},
        {"a whole clone on a file system of its own", "home", "home/clone", {{"home/clone", "mode=0755", false}}},
        {"a whole clone on a closed file system, with one beneath its build folder",
         "home",
         "home/clone",
         {{"home/clone", "mode=0700", false}, {"home/clone/build/mounted", "mode=0755", true}}},
        {"a path with a space", "my home", "my home/the clone", {}},
        // The kernel writes a space in a mount point as \040: " 2" is not
        // \0402.
        {"a space before a digit, the build on a file system of its own",
         "Projects 2024",
         "Projects 2024",
         {{"Projects 2024/build", "mode=0755", false}}},
        // What an overlay's options split at.
        {"a colon and a comma in the path", "a:home,1", "a:home,1/the:clone", {}},
        {"a kernel that copies no metadata alone, a file system beneath the build folder",
         "home",
         "home/clone",
         {{"home/clone/build/mounted", "mode=0755", true}},
         true},
    };
    const std::string metacopyRefused = "the kernel copies no metadata alone";
    const std::string refusingPath = pathRefusingMetadataCopies();
    if (refusingPath.empty())
        GTEST_SKIP() << refusingTools_->unavailable();
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.what);
        clearMarks();
        const std::string top = folder_ / ("row" + std::to_string(i));
        ASSERT_EQ(0, ::mkdir(top.c_str(), 0755));
        ASSERT_EQ(0, ::mkdir((top + "/" + r.home).c_str(), 0700));
        std::vector<std::unique_ptr<hosttest::SmallFileSystem>> mounts;
        const auto mount = [&](bool afterConfigure) {
            for (const mounted& m : r.mounts) {
                if (m.afterConfigure != afterConfigure)
                    continue;
                mounts.push_back(std::make_unique<hosttest::SmallFileSystem>(top + "/" + m.path, "tmpfs", m.mode));
                if (!mounts.back()->unavailable().empty())
                    return mounts.back()->unavailable();
                std::ofstream(top + "/" + m.path + "/held") << "kept\n";
            }
            return std::string();
        };
        const std::string refused = mount(false);
        if (!refused.empty())
            GTEST_SKIP() << refused;
        const std::string clone = top + "/" + r.clone;
        if (r.clone != r.home)
            ::mkdir(clone.c_str(), 0755);
        makeClone(clone);
        ASSERT_EQ(mount(true), "");
        ASSERT_TRUE(recordNaming(clone + "/build", {"Asks", "Fails"}));
        const std::map<std::string, std::string> before = treeOf(top);

        const bool metacopy = metacopy_ && !r.copiesNoMetadataAlone;
        const program_result run =
            runUserSide(clone + "/build", {}, r.copiesNoMetadataAlone ? std::vector<std::string>{refusingPath}
                                                                      : std::vector<std::string>{});
        EXPECT_NE(run.exit_code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("run-cases: 2 cases as uid " + std::to_string(theRunsUser()) + "\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("fails (Failed)"), std::string::npos) << run.out << run.err;
        EXPECT_EQ(markText("asks"), asksMarks(metacopy)) << run.out << run.err;
        EXPECT_TRUE(marked("fails"));
        EXPECT_FALSE(marked("other")) << "a case not recorded ran";
        EXPECT_EQ(run.err.find(metacopyRefused) != std::string::npos, !metacopy) << run.err;
        EXPECT_EQ(treeOf(top), before) << "the clone or the way to it changed";
        // Deepest first.
        while (!mounts.empty())
            mounts.pop_back();
    }
}

// A record that names nothing of the build, or nothing at all, is a run
// that failed to find its cases: never a user side that passes.
TEST_F(RunUserSide, ARecordOfNoCaseOfTheBuildFails)
{
    for (const std::string& text : {std::string(), std::string("/bin/sh \"-c\" \"true\"\tgeteuid\t/x\n")}) {
        std::ofstream(record()) << text;
        const program_result r = runUserSide(build());
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(text.empty() ? "holds no case" : "none of the cases"), std::string::npos) << r.err;
        EXPECT_FALSE(marked("asks"));
    }
}

// Only the run's record is taken, as test.sh leaves it: a regular file of
// root's that no other user may write. Any other is refused with a line
// that says why, at once, and nothing runs.
TEST_F(RunUserSide, ARecordThatIsNotTheRunsIsRefused)
{
    ASSERT_TRUE(recordNaming(build(), {"Asks"}));
    const std::string good = folder_ / "good-record";
    ASSERT_EQ(0, ::rename(record().c_str(), good.c_str()));
    struct row {
        const char* what;
        std::function<void()> make;
        std::string why;
    };
    const std::vector<row> rows = {
        {"open to every user", [&] { ::link(good.c_str(), record().c_str()); ::chmod(record().c_str(), 0666); },
         "others may write it (mode 0666)"},
        {"another user's", [&] { ::link(good.c_str(), record().c_str()); ::chown(record().c_str(), 65534, 65534); },
         "it belongs to uid 65534"},
        {"a link to the run's record", [&] { ::symlink(good.c_str(), record().c_str()); }, "it is a symbolic link"},
        {"a FIFO no one writes", [&] { ::mkfifo(record().c_str(), 0600); }, "it is not a regular file"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        ::unlink(record().c_str());
        ASSERT_EQ(0, ::chmod(good.c_str(), 0644));
        ASSERT_EQ(0, ::chown(good.c_str(), 0, 0));
        r.make();
        const program_result run = runUserSide(build());
        EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
        EXPECT_EQ(run.err, "run-cases: " + record() + " is not this run's record: " + r.why + "\n") << run.out;
        EXPECT_FALSE(marked("asks"));
    }
}

// Another local user of the uid the cases run as, beside the run, puts a
// link to a file of root's at every name it may where the run works, in
// /tmp and in the run's namespace (through the run's processes of its
// uid): root writes through none of them, and what the run says is true.
TEST_F(RunUserSide, AnotherLocalUserHasRootWriteNothingThroughItsLinks)
{
    const std::string target = rootOnlyFile();
    ASSERT_FALSE(target.empty());
    const std::string tmp = hosttest::scratchBase();
    LocalNeighbour neighbour({"link", target, "names,cases,ran.xml,ran.xml.tmp", "/tmp/velmora-user-side.*",
                              tmp + "velmora-user-side.*", "/proc/*/root/tmp/velmora-user-view.*",
                              "/proc/*/root/tmp/velmora-user-view.*/home"});
    if (!neighbour.unavailable().empty())
        GTEST_SKIP() << neighbour.unavailable();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        clearMarks();
        ASSERT_TRUE(recordNaming(build(), {"Asks"}));
        const program_result run = runUserSide(build());
        EXPECT_EQ(textOf(target), "root's own\n") << run.out << run.err;
        struct stat file {};
        ASSERT_EQ(0, ::stat(target.c_str(), &file));
        EXPECT_EQ(file.st_mode & 07777, 0600u);
        EXPECT_EQ(file.st_uid, 0u);
        // Where the link took the report's name, the run says it could not
        // read what ctest reported; else every case ran.
        const bool refused = run.err.find("ctest's report ") != std::string::npos;
        EXPECT_EQ(run.exit_code, refused ? 1 : 0) << run.out << run.err;
        EXPECT_EQ(markText("asks"), asksMarks()) << run.out << run.err;
    }
    std::cout << "another local user did:\n" << neighbour.stop();
}

// A stand-in for ctest on the script's PATH, where every user may run it:
// the real ctest, but that as another user than root it lists the cases
// SLOW_LISTING seconds late (a process of the run's user stays a while,
// for another user to reach), and that once it has written its report it
// makes of it what REPORT says.
const char k_ctestStandIn[] = R"sh(#!/bin/sh
report= previous=
for word in "$@"; do
  [ "$previous" = --output-junit ] && report=$word
  previous=$word
done
if [ -z "$report" ]; then
  if [ "$(id -u)" != 0 ] && [ -n "$SLOW_LISTING" ]; then sleep "$SLOW_LISTING"; fi
  exec "$REAL_CTEST" "$@"
fi
"$REAL_CTEST" "$@"
status=$?
case $REPORT in
  fifo) rm -f "$report" && mkfifo "$report" ;;
  link) mv "$report" "$report.real" && ln -s "$report.real" "$report" ;;
  past-the-bound) truncate -s 67108865 "$report" ;;
  not-xml) echo 'no <report' >"$report" ;;
  doctype) printf '<?xml version="1.0"?>\n<!DOCTYPE t [<!ENTITY a "b">]>\n<testsuite>&a;</testsuite>\n' >"$report" ;;
  large) /usr/bin/python3 -c '
import sys
with open(sys.argv[1]) as real:
    text = real.read()
end = text.rindex("</testsuite>")
case = "<testcase name=\"of no record\" status=\"fail\"><system-out>" + "x" * 4000 + "</system-out></testcase>\n"
with open(sys.argv[1], "w") as report:
    report.write(text[:end])
    for _ in range(15000):
        report.write(case)
    report.write(text[end:])
' "$report" ;;
esac
exit $status
)sh";

// The fixture with the stand-in for ctest on the script's PATH.
class RunUserSideItsCtest : public RunUserSide {
protected:
    void SetUp() override
    {
        RunUserSide::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!tools_.unavailable().empty())
            GTEST_SKIP() << tools_.unavailable();
        REQUIRE_REAL_TOOLS("prlimit", "truncate");
        scripttest::writeExecutable(tools_ / "ctest", k_ctestStandIn);
    }
    // The variables for the script: the stand-in first on PATH, then
    // `more`.
    std::vector<std::string> standIn(const std::vector<std::string>& more) const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> words = {"PATH=" + tools_.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                                          "REAL_CTEST=" + hosttest::realToolPath("ctest")};
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }
    // The script's words under a limit of its address space (and of all it
    // starts) far above what it and the small project's ctest need, and far
    // below what a report read whole takes.
    static std::vector<std::string> inBoundedMemory()
    {
        return {hosttest::realToolPath("prlimit"), "--as=536870912", "--"};
    }
    // Kills every process of the run's user: no process but the run's may
    // be one, and the user is this test program's alone, so none outlives
    // the case.
    static void endTheRunsUsersProcesses()
    {
        const std::string uid = std::to_string(theRunsUser());
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string status = procOf(std::atoi(name.c_str()), "status");
            const std::string::size_type uids = status.find("\nUid:\t" + uid + "\t");
            if (uids != std::string::npos)
                ::kill(std::atoi(name.c_str()), SIGKILL);
        }
    }
    void TearDown() override { endTheRunsUsersProcesses(); }

    const hosttest::ProgramFolder tools_{"run_user_side_ctest", true, true};
};

// ctest's JUnit report is the user's to write, so root takes from it only
// what a checked descriptor reads of a regular file of the user's, within
// a bound of its size, parsed as it is read: one at the name that is a
// FIFO or a link, one past the bound, one that does not parse and one that
// declares a document type (entities of its own) are refused with one
// line, and the run fails; a large one within the bound is read in
// bounded memory, keeping only the recorded cases' outcomes.
TEST_F(RunUserSideItsCtest, ItsReportIsReadOnlyAsARegularFileOfTheUsersWithinABound)
{
    struct row {
        const char* report;
        std::string said; // the one line, after the report's name where it has one
        int exit_code;
    };
    const std::vector<row> rows = {
        {"fifo", " is not a file ctest wrote\n", 1},
        {"link", " cannot be read: Too many levels of symbolic links\n", 1},
        {"past-the-bound", " is larger than 67108864 bytes: it is not read\n", 1},
        {"not-xml", "run-cases: ctest's report cannot be read: ", 1},
        {"doctype", "run-cases: ctest's report cannot be read: it declares a document type\n", 1},
        {"large", "", 0},
    };
    ASSERT_TRUE(recordNaming(build(), {"Asks", "Skips"}));
    for (const row& r : rows) {
        SCOPED_TRACE(r.report);
        clearMarks();
        const program_result run =
            runUserSide(build(), inBoundedMemory(), standIn({std::string("REPORT=") + r.report}));
        EXPECT_EQ(run.exit_code, r.exit_code) << run.out << run.err;
        EXPECT_EQ(markText("asks"), asksMarks()) << run.err;
        if (r.said.empty()) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (r.said.rfind("run-cases: ", 0) == 0) {
            EXPECT_EQ(run.err.rfind(r.said, 0), 0u) << run.err;
        } else {
            EXPECT_EQ(run.err.rfind("run-cases: ctest's report /tmp/velmora-user-view.", 0), 0u) << run.err;
            EXPECT_TRUE(run.err.size() > r.said.size() &&
                        run.err.compare(run.err.size() - r.said.size(), r.said.size(), r.said) == 0)
                << run.err;
        }
    }
}

// A kernel without a mount the namespace makes (no overlayfs; a tmpfs
// refused) ends the run with one line that names the step refused, with
// mount's own words, and what the user side needs; nothing runs. mount is
// a stand-in on the script's PATH that refuses that kind.
TEST_F(RunUserSideItsCtest, AMountRefusedEndsTheRunWithOneLineNamingTheStep)
{
    struct row {
        const char* type;
        std::string step;
    };
    const std::vector<row> rows = {
        {"overlay", "overlay " + (folder_ / "closed/src")},
        {"tmpfs", "mount the namespace's file system"},
    };
    ASSERT_TRUE(recordNaming(build(), {"Asks"}));
    for (const row& r : rows) {
        SCOPED_TRACE(r.type);
        clearMarks();
        scripttest::writeExecutable(tools_ / "mount", std::string("#!/bin/sh\n"
                                                                  "previous=\n"
                                                                  "for word in \"$@\"; do\n"
                                                                  "  if [ \"$previous\" = -t ] && [ \"$word\" = ") +
                                                          r.type +
                                                          " ]; then\n"
                                                          "    echo \"mount: unknown filesystem type '$word'.\" >&2\n"
                                                          "    exit 32\n"
                                                          "  fi\n"
                                                          "  previous=$word\n"
                                                          "done\n"
                                                          "exec '" +
                                                          hosttest::realToolPath("mount") + "' \"$@\"\n");
        const program_result run = runUserSide(build(), {}, standIn({}));
        ::unlink((tools_ / "mount").c_str());
        EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
        EXPECT_EQ(run.err, "run-cases: cannot " + r.step + " (mount: unknown filesystem type '" + r.type +
                               "'.): the user side needs tmpfs, bind and overlay mounts in a mount namespace of its "
                               "own\n")
            << run.out;
        EXPECT_FALSE(marked("asks"));
    }
}

// A process of uid 65534 beside the user side (a daemon's, a squashed NFS
// user's), reaching for the run's processes: it stops each one it may
// (SIGSTOP), rewrites the build's ctest files through their /proc/PID/root
// so that every case would run /bin/true, or puts a large report of its
// own, which no one may write, where ctest writes its report. It may do
// none of it to a user no other process is: the run ends in its bound with
// what its cases did (one fails, so it fails), reads its report in bounded
// memory, and what the neighbour says shows it tried.
TEST_F(RunUserSideItsCtest, AProcessOfUid65534BesideItChangesNothingOfItsOutcome)
{
    struct row {
        const char* what;
        std::vector<std::string> mode;
    };
    const std::vector<row> rows = {
        {"stopping its processes", {"stop"}},
        {"rewriting the build's ctest files", {"rewrite", "/proc/*/root" + build() + "/CTestTestfile.cmake"}},
        {"planting a large report",
         {"plant", std::to_string(48 << 20), "ran.xml", "/proc/*/root/tmp/velmora-user-view.*/home"}},
    };
    ASSERT_TRUE(recordNaming(build(), {"Asks", "Fails"}));
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        LocalNeighbour neighbour(r.mode);
        if (!neighbour.unavailable().empty())
            GTEST_SKIP() << neighbour.unavailable();
        std::vector<std::string> words = inBoundedMemory();
        words.insert(words.end(), {k_runCases, build(), record(), "-V"});
        std::vector<std::string> variables = theRunsEnvironment();
        for (const std::string& variable : standIn({"SLOW_LISTING=3"}))
            variables.push_back(variable);
        programtest::program_run run(words.front(), std::vector<std::string>(words.begin() + 1, words.end()),
                                     variables);
        const program_result ended = run.finish(120000);
        const std::string done = neighbour.stop();
        endTheRunsUsersProcesses();
        // ctest's status where a case failed.
        EXPECT_EQ(ended.exit_code, 8) << "signal " << ended.signal << "\n" << ended.out << ended.err << done;
        EXPECT_NE(ended.out.find("fails (Failed)"), std::string::npos) << ended.out << done;
        // ctest's own lines of a failed case alone.
        for (const char* said : {"run-cases: ", "Traceback", "MemoryError"})
            EXPECT_EQ(ended.err.find(said), std::string::npos) << ended.err << done;
        EXPECT_EQ(markText("asks"), asksMarks()) << done;
        EXPECT_TRUE(marked("fails")) << done;
        EXPECT_NE(done.find("may not "), std::string::npos) << "the neighbour did not try:\n" << done;
        for (const char* did : {"stopped ", "rewrote ", "planted "})
            EXPECT_EQ(done.find(did), std::string::npos) << done;
    }
}

// An end signal to the script alone, as `kill` and `timeout` send it,
// ends the run at once with its status, the cases the user's ctest runs
// with it (ctest itself leaves them running when it ends); a second one
// does not cut that short, and the namespace's folder goes.
TEST_F(RunUserSide, AnEndSignalEndsTheRunWithTheCasesItRuns)
{
    struct row {
        std::vector<int> signals;
        int exit_code;
    };
    const std::vector<row> rows = {{{SIGTERM}, 143}, {{SIGINT}, 130}, {{SIGHUP}, 129},
                                   {{SIGQUIT}, 131}, {{SIGTERM, SIGTERM}, 143}, {{SIGINT, SIGINT}, 130}};
    // The folder of the namespace's own file system, as the held case sees
    // it mounted.
    const auto viewOf = [](pid_t pid) {
        std::istringstream mounts(textOf("/proc/" + std::to_string(pid) + "/mountinfo"));
        for (std::string line; std::getline(mounts, line);) {
            std::istringstream fields(line);
            std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
            if (field.size() > 4 && line.find(" - tmpfs velmora-user-view ") != std::string::npos)
                return field[4];
        }
        return std::string();
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.signals.size()) + " signal(s) " + std::to_string(r.signals.front()));
        clearMarks();
        ASSERT_TRUE(recordNaming(build(), {"Hold"}));
        programtest::program_run run(k_runCases, {build(), record(), "-V"}, theRunsEnvironment());
        const HeldCase held = heldCaseOf(run);
        ASSERT_TRUE(held.held()) << run.error_output();
        const std::string view = viewOf(held.pid());
        EXPECT_EQ(view.rfind("/tmp/velmora-user-view.", 0), 0u) << view;
        for (const int signal : r.signals)
            run.send_signal(signal);
        const program_result ended = run.finish(60000);
        EXPECT_EQ(ended.exit_code, r.exit_code) << "signal " << ended.signal << "\n" << ended.out << ended.err;
        EXPECT_TRUE(held.ends()) << "the case the user's ctest ran still runs";
        struct stat left {};
        EXPECT_NE(::lstat(view.c_str(), &left), 0) << view << " is left";
    }
}

// A process of the uid the cases run as that is not the run's (a case of
// its own could be one) puts at the names the cases leave their marks at
// what it may, before they do: a link to a file of root's, a FIFO no one
// writes, or at hold.pid the process id of another process of that uid
// outside the run. Root reads nothing through the link, waits
// on no FIFO and signals that process in nothing: the marks it takes are
// the cases' own, the held case's that of a process of the run.
TEST_F(RunUserSide, WhatAnotherLocalUserPutsAtTheMarksNamesMisleadsRootInNothing)
{
    const std::string target = rootOnlyFile();
    ASSERT_FALSE(target.empty());
    // A process of the user's that is not the run's.
    programtest::program_run other(hosttest::realToolPath("setpriv"),
                                   {"--reuid=" + std::to_string(theRunsUser()),
                                    "--regid=" + std::to_string(theRunsUser()), "--clear-groups", "--pdeathsig=SIGKILL",
                                    hosttest::realToolPath("sleep"), "600"});
    // The marks of the cases the record names but the first's ("asks").
    const std::vector<std::string> unwritten = {"fails", "skips", "off", "other", "deep"};
    struct row {
        const char* what;
        std::vector<std::string> mode; // the neighbour's, with its word before the names
        std::vector<std::string> names;
    };
    std::vector<std::string> asksToo = unwritten;
    asksToo.push_back("asks");
    const std::vector<row> rows = {
        {"a link to a file of root's", {"link", target}, asksToo},
        {"a FIFO no one writes", {"fifo"}, unwritten},
        {"the id of another process of the user's", {"put", std::to_string(other.pid()) + "\n"}, {"hold.pid"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        std::vector<std::string> words = r.mode;
        std::string names;
        for (const std::string& name : r.names)
            names += (names.empty() ? "" : ",") + name;
        words.push_back(names);
        words.push_back(marks_->path());
        LocalNeighbour neighbour(words, theRunsUser());
        if (!neighbour.unavailable().empty())
            GTEST_SKIP() << neighbour.unavailable();
        // All of it is there before the run begins.
        const auto allPut = [&] {
            return std::all_of(r.names.begin(), r.names.end(),
                               [&](const std::string& name) { return marks_->exists(name); });
        };
        for (int wait = 0; wait < 1200 && !allPut(); ++wait)
            ::usleep(50000);
        ASSERT_TRUE(allPut()) << neighbour.stop();
        ASSERT_TRUE(recordNaming(build(), {"Asks", "Hold"}));
        programtest::program_run run(k_runCases, {build(), record(), "-V"}, theRunsEnvironment());
        const HeldCase held = heldCaseOf(run);
        ASSERT_TRUE(held.held()) << run.error_output();
        EXPECT_NE(held.pid(), other.pid());
        run.send_signal(SIGTERM);
        const program_result ended = run.finish(60000);
        EXPECT_EQ(ended.exit_code, 143) << "signal " << ended.signal << "\n" << ended.out << ended.err;
        EXPECT_TRUE(held.ends()) << "the case the user's ctest ran still runs";
        const std::string done = neighbour.stop();
        const bool asksPut = std::find(r.names.begin(), r.names.end(), "asks") != r.names.end();
        EXPECT_EQ(markText("asks"), asksPut ? "" : asksMarks()) << done;
        for (const std::string& name : unwritten)
            EXPECT_FALSE(marked(name)) << name << "\n" << done;
    }
    // It ends of the case's own signal, or of one it got before.
    other.send_signal(SIGTERM);
    EXPECT_EQ(other.finish(60000).signal, SIGTERM) << "a process not of the run was signalled";
}

// The run never passes having run fewer cases than the record names,
// though ctest would: the user does not find a case in a folder it may not
// enter (and then nothing runs), or ctest does not run one it lists
// (disabled). The run fails naming the case and why.
TEST_F(RunUserSide, ACaseTheUserSideCouldNotRunFailsTheRunNamingIt)
{
    struct row {
        const char* what;
        std::vector<std::string> cases;
        mode_t deepMode; // of the build's folder of case "deep"
        std::string err;
        bool asksRan;
    };
    const std::string user = std::to_string(theRunsUser());
    const std::vector<row> rows = {
        {"a folder of the build the user may not enter", {"Asks", "Deep"}, 0,
         "run-cases: uid " + user + " does not find 1 of the 2 cases in " + build() +
             " as it sees it, so cannot run:\n  deep\nrun-cases: uid " + user + " cannot read " + build() +
             "/deep/CTestTestfile.cmake\n",
         false},
        {"a disabled case", {"Asks", "Off"}, 0755,
         "run-cases: ctest did not run 1 of the 2 cases the record names:\n  off (disabled)\n", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        ASSERT_TRUE(recordNaming(build(), r.cases));
        ASSERT_EQ(0, ::chmod((build() + "/deep").c_str(), r.deepMode));
        const program_result run = runUserSide(build());
        ASSERT_EQ(0, ::chmod((build() + "/deep").c_str(), 0755));
        EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
        EXPECT_EQ(run.err, r.err) << run.out;
        EXPECT_EQ(marked("asks"), r.asksRan);
        EXPECT_FALSE(marked("deep") || marked("off"));
    }
}

// A root that lacks a right the user side needs (a container's, without
// CAP_SYS_ADMIN, or with only the rights a container engine gives by
// default; one without CAP_SETUID) or has no other user to run the cases
// as (a rootless container's, whose user namespace maps root alone) says
// so on one line, with what the user side needs and that the cases ran as
// root only, and runs nothing: that is no failure of the run.
class RunUserSideAnyRoot : public RunUserSide {
protected:
    RunUserSideAnyRoot() { rightsNeeded_ = false; }
};

TEST_F(RunUserSideAnyRoot, ARootThatMayNotRunTheCasesAsAnotherUserSaysSoOnOneLine)
{
    const std::string setpriv = hosttest::realToolPath("setpriv");
    const std::string unshare = hosttest::realToolPath("unshare");
    // Any user's number serves where this root has none to give.
    const std::string user = std::to_string(theRunsUser() != 0 ? theRunsUser() : 1u << 30);
    // What a root lacks that lacks what this one does and `dropped`, in
    // the order the script names them.
    const auto lacks = [](std::initializer_list<int> dropped) {
        std::string names;
        for (const int capability : {CAP_SETGID, CAP_SETUID, CAP_SYS_ADMIN}) {
            if (!hosttest::holdsCapability(capability) ||
                std::find(dropped.begin(), dropped.end(), capability) != dropped.end())
                names += std::string(names.empty() ? "lacks " : ", ") + hosttest::capabilityName(capability);
        }
        return names;
    };
    struct row {
        const char* what;
        std::vector<std::string> before;
        std::string given; // VELMORA_OTHER_USER
        std::string lacks;
    };
    const std::vector<row> rows = {
        {"without CAP_SYS_ADMIN", {setpriv, "--bounding-set=-sys_admin"}, user, lacks({CAP_SYS_ADMIN})},
        {"with a container engine's default rights",
         {setpriv, "--bounding-set=-all,+chown,+dac_override,+fowner,+fsetid,+kill,+setgid,+setuid,+setpcap,+setfcap,"
                   "+net_bind_service,+net_raw,+sys_chroot,+mknod,+audit_write"},
         user,
         lacks({CAP_SYS_ADMIN})},
        {"without CAP_SETUID and CAP_SETGID", {setpriv, "--bounding-set=-setuid,-setgid"}, user,
         lacks({CAP_SETUID, CAP_SETGID})},
        {"in a user namespace of root alone, the user given", {unshare, "--user", "--map-root-user"}, user,
         "has VELMORA_OTHER_USER=" + user + ", and uid " + user + " is not mapped in this user namespace"},
        {"in a user namespace of root alone, none given", {unshare, "--user", "--map-root-user"}, "",
         "has no uid but its own free and mapped in its user namespace"},
    };
    ASSERT_TRUE(recordNaming(build(), {"Asks"}));
    std::string cannot;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> trial = r.before;
        trial.push_back("true");
        if (run_program(trial.front(), std::vector<std::string>(trial.begin() + 1, trial.end())).exit_code != 0) {
            cannot += std::string(cannot.empty() ? "" : "; ") + "no root " + r.what + " can be made here";
            continue;
        }
        clearMarks();
        const program_result run = runUserSide(build(), r.before, {"VELMORA_OTHER_USER=" + r.given});
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "run-cases: this root " + r.lacks + k_needs) << run.out;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(marked("asks"));
    }
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
}

// The user side's end signals (scripts/user-side/user_side.py's EndSignals),
// as its scripts use them, in a small script of Python's: an end signal
// that comes while the command runs is passed on to it and waited for; one
// that comes before it starts keeps it from starting; one that comes after
// it ended, in the cleanup, raises nothing there. Each ends the script
// with the signal's status, after its cleanup, with no traceback.
TEST(UserSideEndSignals, EachEndsTheScriptWithItsStatusAfterItsCleanupWhenEverItComes)
{
    struct row {
        const char* when;
        std::string before; // Python run before the command
        std::string command;
        std::string after; // run after it, in the cleanup
        std::string out;
    };
    const std::vector<row> rows = {
        // The command's own status: the signal passed on ended it.
        {"while the command runs", "", "['/bin/sh', '-c', 'kill -TERM $PPID; exec sleep 600']", "", "ran: -15\n"},
        {"before it starts", "os.kill(os.getpid(), signal.SIGTERM)", "['/bin/sh', '-c', 'echo started']", "",
         "ran: None\n"},
        {"after it ended, in the cleanup", "", "['true']", "os.kill(os.getpid(), signal.SIGTERM)", "ran: 0\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.when);
        const std::string script = "import os, signal, sys\n"
                                   "sys.path.insert(0, sys.argv[1])\n"
                                   "import user_side\n"
                                   "ends = user_side.EndSignals()\n" +
                                   (r.before.empty() ? "" : r.before + "\n") +
                                   "status = ends.run(" + r.command + ")\n"
                                   "try:\n"
                                   "    " + (r.after.empty() ? "pass" : r.after) + "\n"
                                   "finally:\n"
                                   "    print('ran:', status, flush=True)\n"
                                   "sys.exit(ends.status(status or 0))\n";
        programtest::program_run run("/usr/bin/python3",
                                     {"-IB", "-c", script, k_sources + "/scripts/user-side"});
        const program_result ended = run.finish(60000);
        EXPECT_EQ(ended.exit_code, 143) << "signal " << ended.signal << "\n" << ended.out << ended.err;
        EXPECT_EQ(ended.out, r.out);
        EXPECT_EQ(ended.err, "");
    }
}

// scripts/user-side/record-cases, the user side's first half, on a command
// of its own that writes a line into the record and holds (mark
// started): however the command ends, by its own exit or by an end signal
// to the script alone or to its process group (as test.sh ends a stage,
// and a terminal's ^C), the record is kept at its name whole, a file of
// root's of mode 0644, the exit status is the command's or the signal's,
// and the probe's folder goes.
TEST(RecordCases, TheRecordIsKeptHoweverTheCommandEnded)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the probe's record is root's: the script needs root";
    const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN});
    if (!lacks.empty())
        GTEST_SKIP() << lacks << ": the probe lies on a file system of the script's own";
    REQUIRE_REAL_TOOLS("setsid");
    const hosttest::ScratchFolder folder{"record_cases", false};
    ASSERT_FALSE(folder.path().empty());
    const std::string record = folder / "user-side.record";
    const std::string started = folder / "started";
    const std::string probeSeen = folder / "probe";
    struct row {
        const char* what;
        std::string hold; // the command's end: "exit 3", or a wait for the signal
        std::vector<int> signals;
        bool toTheGroup;
        int exit_code;
    };
    const std::vector<row> rows = {
        {"the command's own exit", "exit 3", {}, false, 3},
        {"SIGTERM to the script alone", "exec sleep 600", {SIGTERM}, false, 143},
        {"SIGINT to its group", "exec sleep 600", {SIGINT}, true, 130},
        {"SIGTERM to its group", "exec sleep 600", {SIGTERM}, true, 143},
        {"two SIGHUPs to its group", "exec sleep 600", {SIGHUP, SIGHUP}, true, 129},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ::unlink(record.c_str());
        ::unlink(started.c_str());
        const std::string command = "echo \"$LD_PRELOAD\" >'" + probeSeen +
                                    "'; echo a recorded line >>\"$VELMORA_WHO_RUNS_RECORD\"; touch '" + started +
                                    "'; " + r.hold;
        // setsid makes the script lead a group of its own (program_run's
        // child leads none, so it forks not).
        programtest::program_run run(hosttest::realToolPath("setsid"),
                                     {k_sources + "/scripts/user-side/record-cases", VELMORA_WHO_RUNS_PROBE, record,
                                      "/bin/sh", "-c", command},
                                     {"LD_PRELOAD="});
        ASSERT_TRUE(run.wait_until([&] { return ::access(started.c_str(), F_OK) == 0; }, 60000)) << run.error_output();
        for (const int signal : r.signals) {
            if (r.toTheGroup)
                ::kill(-run.pid(), signal);
            else
                run.send_signal(signal);
        }
        const program_result ended = run.finish(60000);
        EXPECT_EQ(ended.exit_code, r.exit_code) << "signal " << ended.signal << "\n" << ended.out << ended.err;
        EXPECT_EQ(textOf(record), "a recorded line\n") << ended.err;
        struct stat kept {};
        ASSERT_EQ(0, ::lstat(record.c_str(), &kept));
        EXPECT_TRUE(S_ISREG(kept.st_mode));
        EXPECT_EQ(kept.st_mode & 07777, 0644u);
        EXPECT_EQ(kept.st_uid, 0u);
        const std::string probe = textOf(probeSeen);
        EXPECT_NE(probe.find("/velmora-probe."), std::string::npos) << probe;
        const std::string probeFolder = probe.substr(0, probe.rfind('/'));
        EXPECT_NE(::lstat(probeFolder.c_str(), &kept), 0) << probeFolder << " is left";
    }
}

} // namespace runusersidetest
