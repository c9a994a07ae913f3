// How ./test.sh orders its stages: the two sanitizer builds compile while
// the main folder's tests run, each folder's tests start only once its
// build has ended, a build that fails fails the run, and a run that ends
// early (its tests failed, a signal) ends the builds it started, an end
// signal ends the run at once with everything it started, and what has
// ended is signalled no more. The script runs from a copy beside stand-ins
// for the dependency, configure, warning check, cmake and ctest steps,
// which leave marks in a folder of the case's own.
#include "tests/gen/program_runner.h"
#include "tests/host/capabilities.h"
#include "tests/host/real_tools.h"
#include "tests/host/program_folder.h"
#include "tests/host/scratch_path.h"
#include "tests/host/who_may_change.h"
#include "tests/scripts/case_own_tmp.h"
#include "tests/scripts/local_neighbour.h"
#include "tests/scripts/script_tree.h"
#include "tests/user_side/who_runs_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <memory>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testscripttest {

using programtest::program_result;
using programtest::program_run;
using scripttest::k_sources;
const std::string k_probe = VELMORA_WHO_RUNS_PROBE;
const std::string k_subject = VELMORA_WHO_RUNS_SUBJECT;
// What another local user would have root's processes load.
const std::string k_neighbour_library = VELMORA_NEIGHBOUR_LIBRARY;
using scripttest::ended;
using scripttest::gone;
using scripttest::textOf;
using scripttest::writeExecutable;

bool marked(const std::string& file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0;
}

// What /proc/<pid>/`file` holds; "" once the process is gone, also while
// it is read (a read then fails, where a stream would throw).
std::string procText(pid_t pid, const char* file)
{
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::string text;
    char piece[4096];
    ssize_t got;
    while ((got = ::read(fd, piece, sizeof piece)) > 0 && text.size() < (1u << 20))
        text.append(piece, size_t(got));
    ::close(fd);
    return got < 0 ? "" : text;
}

// Waits for a stand-in's mark; every stand-in's own wait is bounded too,
// so a case that goes wrong ends.
constexpr const char* k_wait_for = "wait_for() { n=0; while [ ! -e \"$1\" ]; do "
                                   "n=$((n + 1)); [ $n -le 1200 ] || return 1; sleep 0.05; done; }\n";

// A stand-in that HOLD names ("<command> <folder>") writes its process id
// in mark held.pid, that of a child it started in held-child.pid, and runs
// for ten minutes, far longer than any case waits: it can only end early by
// a signal.
constexpr const char* k_hold = "hold() { echo $$ >\"$MARKS/held.pid\"; sleep 600 & "
                               "echo $! >\"$MARKS/held-child.pid\"; wait; exit 6; }\n";

// The copy of test.sh with its stand-ins; MARKS is where they leave what
// they saw. The sanitizer builds' cmake writes its process id and its
// process group's (the session test.sh made for the build) and waits
// until the main tests have seen both builds start (mark "release");
// FAIL_BUILD names a folder whose build fails; MAIN_TESTS=fail makes the
// main tests fail once both builds have started, MAIN_TESTS=now at once,
// MAIN_TESTS=hold keeps them running until the case signals the script;
// LINGER=SECONDS has the main tests wait that long before and after they
// run the stand-in under the probe, as a longer run gives another user
// time; DECOY=FOLDER has them make a folder holding a record there, as
// the probe's was made, and wait until another user has swapped it
// (mark decoy.swapped); USER_SIDE=real has the user side run the real
// run-cases (copied in as run-cases.real) after the stand-in;
// ASAN_TESTS=wait has the AddressSanitizer folder's tests mark
// asan-testing and wait for mark "taken", ASAN_TESTS=fail the same, then
// fail.
class TestScript : public scripttest::CaseOwnTmp, public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy and its stand-ins run from there, the tools named on
        // PATH; the stand-in test program where every user may run it.
        if (!tree_.unavailable().empty())
            GTEST_SKIP() << tree_.unavailable();
        if (!subject_.unavailable().empty())
            GTEST_SKIP() << subject_.unavailable();
        for (const char* sub : {"scripts", "scripts/user-side", "scripts/root-environment", "tools", "marks"})
            ASSERT_EQ(0, ::mkdir((tree_ / sub).c_str(), 0755));
        writeExecutable(tree_ / "test.sh", textOf(k_sources + "/test.sh"));
        writeExecutable(tree_ / "scripts/install-deps", "#!/bin/sh\nexit 0\n");
        writeExecutable(tree_ / "scripts/configure", std::string("#!/bin/sh\n") + k_hold +
                                                         "[ \"$HOLD\" = \"configure $1\" ] && hold\n"
                                                         "mkdir -p \"$1\"\n");
        // What keeps root's run to what only root may change, chooses the
        // run's other user and runs the main tests with the probe: the real
        // scripts.
        for (const char* script :
             {"root-environment/only_root.py", "root-environment/only-root-may-change", "root-environment/settle",
              "root-environment/settle.bash", "user-side/record-cases", "user-side/other-user",
              "user-side/user_side.py"})
            writeExecutable(tree_ / (std::string("scripts/") + script), textOf(k_sources + "/scripts/" + script));
        // As root test.sh preloads the probe the build made: the real one.
        ASSERT_EQ(0, ::mkdir((tree_ / "build").c_str(), 0755));
        ASSERT_EQ(0, ::mkdir((tree_ / "build/bin").c_str(), 0755));
        writeExecutable(tree_ / "build/bin/libvelmora_who_runs.so", textOf(k_probe));
        writeExecutable(subject_ / "who_runs_probe_subject", textOf(k_subject));
        writeExecutable(tree_ / "scripts/user-side/run-cases",
                        std::string("#!/bin/sh\n") + k_hold +
                            "[ \"$HOLD\" = \"run-cases $1\" ] && hold\n"
                            "printf '%s\\n' \"${VELMORA_OTHER_USER-}\" >\"$MARKS/user-side.user\"\n"
                            "[ -e \"$MARKS/release\" ] || { echo 'the user side before the main tests ended'; exit 1; }\n"
                            "printf '%s\\n' \"$@\" >\"$MARKS/user-side.arguments\"\n"
                            "[ ! -e \"$2\" ] || cp \"$2\" \"$MARKS/user-side.record\"\n"
                            "[ \"$USER_SIDE\" = fail ] && exit 1\n"
                            "if [ \"$USER_SIDE\" = real ]; then\n"
                            "  \"$(dirname \"$0\")/run-cases.real\" \"$@\" || exit\n"
                            "fi\n"
                            "touch \"$MARKS/user-side.ran\"\n");
        writeExecutable(tree_ / "scripts/check-build-warnings",
                        std::string("#!/bin/sh\n") + k_hold +
                            "[ \"$HOLD\" = \"check-build-warnings $1\" ] && hold\n"
                            "touch \"$MARKS/$1.checked\"\n");
        writeExecutable(tree_ / "tools/cmake",
                        std::string("#!/bin/sh\n") + k_wait_for + k_hold +
                            "[ \"$1\" = --build ] || exit 9\n"
                            "dir=$2\n"
                            "[ \"$HOLD\" = \"cmake $dir\" ] && [ \"$dir\" = build ] && hold\n"
                            "[ \"$dir\" = build ] && exit 0\n"
                            "echo \"compiling $dir\"\n"
                            "nice >\"$MARKS/$dir.nice\"\n"
                            "if [ -e /proc/self/autogroup ]; then cat /proc/self/autogroup >\"$MARKS/$dir.group\"; fi\n"
                            "read -r stat </proc/$$/stat; stat=${stat##*\") \"}; set -- $stat\n"
                            "echo \"$3\" >\"$MARKS/$dir.session\"\n"
                            "echo $$ >\"$MARKS/$dir.pid\"\n"
                            "touch \"$MARKS/$dir.started\"\n"
                            "[ \"$HOLD\" = \"cmake $dir\" ] && hold\n"
                            "wait_for \"$MARKS/release\" || exit 8\n"
                            "if [ \"$FAIL_BUILD\" = \"$dir\" ]; then echo \"$dir: error in a compile\"; exit 1; fi\n"
                            "touch \"$MARKS/$dir.built\"\n");
        writeExecutable(tree_ / "tools/ctest",
                        std::string("#!/bin/sh\n") + k_wait_for + k_hold +
                            "dir=$(basename \"$PWD\")\n"
                            "if [ \"$dir\" = build ]; then\n"
                            "  printf '%s\\n' \"$LD_PRELOAD\" \"$VELMORA_WHO_RUNS_RECORD\" >\"$MARKS/build.probe\"\n"
                            "  printf '%s\\n' \"${TMPDIR-}\" >\"$MARKS/build.tmpdir\"\n"
                            "fi\n"
                            "[ \"$HOLD\" = \"ctest $dir\" ] && hold\n"
                            "if [ \"$dir\" = build ]; then\n"
                            "  echo $$ >\"$MARKS/testing\"\n"
                            "  if [ -n \"$DECOY\" ]; then\n"
                            "    decoy=\"$DECOY/velmora-decoy.$$\"\n"
                            "    mkdir -m 0755 \"$decoy\" && : >\"$decoy/record\" && wait_for \"$decoy.away\" && "
                            "touch \"$MARKS/decoy.swapped\"\n"
                            "  fi\n"
                            "  if [ -n \"$LINGER\" ]; then sleep \"$LINGER\"; fi\n"
                            "  if [ -n \"$LD_PRELOAD\" ]; then\n"
                            "    stat -c '%a %u' \"${LD_PRELOAD%/*}\" \"$LD_PRELOAD\" \"$VELMORA_WHO_RUNS_RECORD\" "
                            ">\"$MARKS/probe.modes\"\n"
                            "    stat -f -c %T \"${LD_PRELOAD%/*}\" >>\"$MARKS/probe.modes\"\n"
                            "    \"$SUBJECT\" --gtest_filter=Stand.In -- setpriv --reuid=65534 --regid=65534 --clear-groups "
                            "\"$SUBJECT\" --gtest_filter=Inner.Case -- id -u "
                            ">\"$MARKS/another-user.out\" 2>\"$MARKS/another-user.err\"\n"
                            "  fi\n"
                            "  if [ -n \"$LINGER\" ]; then sleep \"$LINGER\"; fi\n"
                            "  [ \"$MAIN_TESTS\" = now ] && exit 1\n"
                            "  if [ \"$MAIN_TESTS\" = hold ]; then wait_for \"$MARKS/never\"; exit 7; fi\n"
                            "  if ! wait_for \"$MARKS/build-asan.started\" || ! wait_for \"$MARKS/build-tsan.started\"; then\n"
                            "    echo 'the sanitizer builds did not start while the tests ran'; exit 1\n"
                            "  fi\n"
                            "  [ \"$MAIN_TESTS\" = fail ] && exit 1\n"
                            "  touch \"$MARKS/release\"; exit 0\n"
                            "fi\n"
                            "[ -e \"$MARKS/$dir.built\" ] || { echo \"$dir tests before their build ended\"; exit 1; }\n"
                            "if [ \"$(id -u)\" = 0 ] && [ ! -e \"$MARKS/user-side.ran\" ]; then\n"
                            "  echo \"$dir tests before the user side ran\"; exit 1\n"
                            "fi\n"
                            "if [ \"$dir\" = build-asan ] && [ -n \"$ASAN_TESTS\" ]; then\n"
                            "  touch \"$MARKS/asan-testing\"\n"
                            "  wait_for \"$MARKS/taken\" || exit 8\n"
                            "  [ \"$ASAN_TESTS\" = fail ] && exit 1\n"
                            "fi\n"
                            "touch \"$MARKS/$dir.tested\"\n");
    }

    // A case that went wrong leaves nothing running.
    void TearDown() override { endWhatOfTheCaseRuns(); }

    // The stand-ins' folder `tools` comes first on PATH (the tree's, by
    // default).
    std::vector<std::string> environment(const std::vector<std::string>& more, const std::string& tools = "") const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> env = {
            "PATH=" + (tools.empty() ? tree_ / "tools" : tools) + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
            "MARKS=" + (tree_ / "marks"), "SUBJECT=" + (subject_ / "who_runs_probe_subject"),
            // What a run of test.sh around this one preloaded is not the
            // copy's to pass on.
            "LD_PRELOAD="};
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }

    std::string mark(const std::string& name) const { return tree_ / ("marks/" + name); }
    // Every mark of a run before, whatever the path of the tree holds.
    void clearMarks() const
    {
        std::error_code error;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(tree_ / "marks", error))
            std::filesystem::remove(entry.path(), error);
        ASSERT_FALSE(error) << error.message();
    }

    // The folder of the probe the main tests' ctest was given; "" when it
    // was given none, or has not started.
    std::string probeFolder() const
    {
        const std::string given = textOf(mark("build.probe"));
        const size_t end = given.find("/libvelmora_who_runs.so\n");
        return end == std::string::npos ? std::string() : given.substr(0, end);
    }

    // The process id a stand-in wrote in its mark; 0 until it has.
    pid_t pidIn(const std::string& name) const
    {
        const std::string text = textOf(mark(name));
        return text.empty() || text.back() != '\n' ? 0 : std::atoi(text.c_str());
    }
    pid_t pidOf(const std::string& folder) const { return pidIn(folder + ".pid"); }

    // The processes, this one's aside, whose environment holds the case's
    // MARKS: the script and whatever it and its stand-ins started.
    std::vector<pid_t> processesOfTheCase() const
    {
        const std::string entry = "MARKS=" + (tree_ / "marks") + '\0';
        std::vector<pid_t> found;
        DIR* proc = ::opendir("/proc");
        if (proc == nullptr)
            return found;
        while (const dirent* item = ::readdir(proc)) {
            const pid_t pid = std::atoi(item->d_name);
            if (pid <= 0 || pid == ::getpid())
                continue;
            const std::string variables = '\0' + procText(pid, "environ");
            if (variables.find('\0' + entry) != std::string::npos && !gone(pid))
                found.push_back(pid);
        }
        ::closedir(proc);
        return found;
    }

    // Nothing of the case runs any more, within a bound far above what
    // signalled processes need to end.
    bool nothingOfTheCaseRuns() const
    {
        for (int i = 0; i < 600; ++i) {
            if (processesOfTheCase().empty())
                return true;
            ::usleep(50000);
        }
        return false;
    }

    void endWhatOfTheCaseRuns() const
    {
        for (const pid_t pid : processesOfTheCase())
            ::kill(pid, SIGKILL);
    }

    // The command lines of the case's processes still running, for a
    // failure's message.
    std::string whatOfTheCaseRuns() const
    {
        std::string text;
        for (const pid_t pid : processesOfTheCase()) {
            std::string line = procText(pid, "cmdline");
            for (char& c : line)
                if (c == '\0')
                    c = ' ';
            text += std::to_string(pid) + ": " + line + "\n";
        }
        return text;
    }

    // Whether `text` is what the run itself records: the stand-in test
    // program's asking as root and the user switch, nothing more.
    ::testing::AssertionResult theRunsOwnRecord(const std::string& text) const
    {
        const std::string subject = subject_ / "who_runs_probe_subject";
        const std::vector<whorunstest::recorded> lines = whorunstest::linesOf(text);
        const auto theRunsOwn = [&](const whorunstest::recorded& line) {
            return line.theCase.rfind(whorunstest::asCtestShowsAProgram(subject) + " ", 0) == 0 &&
                   (line.program == subject || line.program == hosttest::realToolPath("setpriv"));
        };
        if (!lines.empty() && std::all_of(lines.begin(), lines.end(), theRunsOwn))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << text.size() << " bytes: " << text.substr(0, 1000);
    }

    hosttest::ProgramFolder tree_{"test_script", false, true};
    // The stand-in test program the main tests' ctest runs, where every
    // user may run it.
    hosttest::ProgramFolder subject_{"test_script_subject", true};
};

TEST_F(TestScript, TheSanitizerBuildsCompileWhileTheMainTestsRunAndEachFolderTestsAfterItsBuild)
{
    const program_result r = programtest::run_program(tree_ / "test.sh", {}, environment({}));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const char* folder : {"build-asan", "build-tsan"}) {
        EXPECT_TRUE(marked(mark(std::string(folder) + ".tested"))) << folder;
        EXPECT_TRUE(marked(mark(std::string(folder) + ".checked"))) << folder << "'s warnings";
        EXPECT_NE(r.out.find(std::string("compiling ") + folder), std::string::npos)
            << "the build's output is shown\n" << r.out;
    }
    EXPECT_TRUE(marked(mark("build.checked")));
    // Each build at its niceness, which where Linux schedules sessions as
    // groups (autogroup) holds for the build's session group too. The
    // kernel lets a process without CAP_SYS_ADMIN (another user, a
    // container's root) change a group's only every tenth of a second,
    // whoever changed one last, so only a root that holds it is sure.
    // nice adds to the niceness test.sh was started with (the suite run
    // under nice, say), up to 19; the group's is set as it is.
    const int started_at = ::getpriority(PRIO_PROCESS, 0);
    for (const auto& [folder, added] : {std::pair<std::string, int>{"build-asan", 10},
                                        std::pair<std::string, int>{"build-tsan", 19}}) {
        EXPECT_EQ(textOf(mark(folder + ".nice")), std::to_string(std::min(19, started_at + added)) + "\n")
            << folder << ", started at niceness " << started_at;
        const std::string niceness = std::to_string(added);
        if (marked("/proc/self/autogroup") && hosttest::holdsCapability(CAP_SYS_ADMIN)) {
            EXPECT_NE(textOf(mark(folder + ".group")).find(" nice " + niceness + "\n"), std::string::npos)
                << folder << ": " << textOf(mark(folder + ".group"));
        }
    }
    for (const char* stage : {"build", "tests", "asan-build", "asan-tests", "tsan-build", "tsan-tests", "total"})
        EXPECT_NE(r.out.find(std::string("test.sh: ") + stage + " "), std::string::npos) << stage << "\n" << r.out;
    EXPECT_EQ(r.out.find("test.sh: user-side ") != std::string::npos, ::geteuid() == 0) << r.out;
}

// Run as root, the main tests run with the probe preloaded, and the cases
// it recorded run again as an ordinary user after them, before the
// sanitizer folders' tests; a user side that fails fails the run. The
// probe and its record lie on a file system of the main tests' own,
// mounted at a new folder of root's in /tmp, whatever TMPDIR is: the
// copy's tree is closed to other users (mode 0700), as a clone in a home
// folder, and a case's process run as uid 65534 under the preload gets no
// loader's line on its standard error. The record is root's alone: the
// root processes' calls are in it, that process's are not. It is the
// build folder's for the user side, a file no other user may write, and
// the folder is gone at the end. A TMPDIR of root's is the run's; one that
// another user owns gives way to /tmp, which the run says. Run as another
// user, nothing is preloaded and the run says every case ran as that user.
TEST_F(TestScript, AsRootTheCasesThatDependOnTheUserRunAgainAsAnOrdinaryUser)
{
    const std::string record = tree_ / "build/user-side.record";
    if (::geteuid() != 0) {
        const program_result r = programtest::run_program(tree_ / "test.sh", {}, environment({}));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(textOf(mark("build.probe")), "\n\n");
        EXPECT_FALSE(marked(mark("user-side.ran")));
        EXPECT_NE(r.out.find("test.sh: every case ran as uid " + std::to_string(::geteuid()) + ", not root\n"),
                  std::string::npos)
            << r.out;
        GTEST_SKIP() << "the user side of a run as root needs root";
    }
    if (const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN}); !lacks.empty())
        GTEST_SKIP() << lacks << ": the probe lies on a file system of the main tests' own";
    REQUIRE_REAL_TOOLS("setpriv", "unshare");
    ASSERT_NE(hosttest::closedFolderOnTheWay(tree_ / "build/bin/libvelmora_who_runs.so"), "");
    const hosttest::ScratchFolder open{"test_script_tmp", true};
    ASSERT_EQ(0, ::mkdir((tree_ / "tmp").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((open / "a space").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((open / "theirs").c_str(), 0755));
    ASSERT_EQ(0, ::chown((open / "theirs").c_str(), 65534, 65534));
    // A folder of root's whose mode bits say root's alone, but whose ACL
    // lets uid 65534 write it (the group bits are then the mask).
    ASSERT_EQ(0, ::mkdir((open / "acl").c_str(), 0755));
    const int aclRefused = hosttest::setAcl(open / "acl", hosttest::acl::k_access,
                                            hosttest::aclOf({{hosttest::acl::k_user, 07, 65534}}, 05, 07));
    ASSERT_TRUE(aclRefused == 0 || aclRefused == EOPNOTSUPP) << std::strerror(aclRefused);
    struct row {
        const char* what;
        std::string tmpdir;
        std::string taken; // the TMPDIR the run takes
        std::string said;  // on standard error
    };
    std::vector<row> rows = {
        {"a TMPDIR every user may enter", open.path(), open.path(), ""},
        {"a TMPDIR closed to other users", tree_ / "tmp", tree_ / "tmp", ""},
        {"a TMPDIR in /dev/shm", "/dev/shm", "/dev/shm", ""},
        {"a TMPDIR whose path holds a space", open / "a space", open / "a space", ""},
        {"a TMPDIR of another user's", open / "theirs", "/tmp",
         "test.sh: root's run takes /tmp, not TMPDIR: " + (open / "theirs") + " belongs to uid 65534\n"},
    };
    if (aclRefused == 0)
        rows.push_back({"a TMPDIR of root's whose ACL lets another user write it", open / "acl", "/tmp",
                        "test.sh: root's run takes /tmp, not TMPDIR: " + (open / "acl") +
                            " grants write to uid 65534 (an ACL entry)\n"});
    const std::string subject = subject_ / "who_runs_probe_subject";
    const std::string theCase = whorunstest::asCtestShowsAProgram(subject) +
                                " \"--gtest_filter=Stand.In\" \"--\" \"setpriv\" \"--reuid=65534\" \"--regid=65534\" "
                                "\"--clear-groups\" \"" +
                                subject + "\" \"--gtest_filter=Inner.Case\" \"--\" \"id\" \"-u\"";
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        const program_result run =
            programtest::run_program(tree_ / "test.sh", {}, environment({"TMPDIR=" + r.tmpdir}));
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, r.said);
        EXPECT_EQ(textOf(mark("build.tmpdir")), r.taken + "\n");
        const std::string folder = probeFolder();
        EXPECT_EQ(folder.rfind("/tmp/velmora-probe.", 0), 0u) << textOf(mark("build.probe"));
        EXPECT_EQ(textOf(mark("build.probe")), folder + "/libvelmora_who_runs.so\n" + folder + "/record\n");
        EXPECT_EQ(textOf(mark("probe.modes")), "755 0\n755 0\n600 0\ntmpfs\n");
        EXPECT_EQ(textOf(mark("another-user.err")), "");
        EXPECT_EQ(textOf(mark("another-user.out")), "65534\n");
        // The test program's asking as root and the user switch after it,
        // under the outer command line; nothing of the process as uid 65534.
        std::multiset<std::string> calls;
        for (const whorunstest::recorded& line : whorunstest::linesOf(textOf(record))) {
            EXPECT_EQ(line.theCase, theCase);
            calls.insert(line.call);
            if (line.call == "geteuid" || line.call == "getgroups") {
                EXPECT_EQ(line.program, subject);
            } else {
                EXPECT_EQ(line.call.rfind("set", 0), 0u) << line.call;
                EXPECT_EQ(line.program, hosttest::realToolPath("setpriv")) << line.call;
            }
        }
        EXPECT_EQ(calls.count("geteuid"), 1u) << textOf(record);
        EXPECT_EQ(calls.count("getgroups"), 1u) << textOf(record);
        EXPECT_GT(calls.size(), 3u) << textOf(record);
        struct stat kept {};
        ASSERT_EQ(0, ::lstat(record.c_str(), &kept));
        EXPECT_TRUE(S_ISREG(kept.st_mode));
        EXPECT_EQ(kept.st_mode & 07777, 0644u);
        EXPECT_EQ(kept.st_uid, 0u);
        EXPECT_EQ(textOf(mark("user-side.record")), textOf(record)) << "the user side found the record whole";
        EXPECT_FALSE(marked(folder)) << folder << " is left";
        EXPECT_TRUE(marked(mark("user-side.ran")));
        // The run's own other user, chosen after the build, for the user
        // side and every later stage: no account's, above 65535 where the
        // map allows (this root maps every id).
        const std::string user = textOf(mark("user-side.user"));
        EXPECT_TRUE(user.size() > 1 && user.find_first_not_of("0123456789") == user.size() - 1 &&
                    std::stoul(user) >= 65536 && ::getpwuid(uid_t(std::stoul(user))) == nullptr)
            << user;
        // Twice as many jobs as nproc says (the cores the run may use): many
        // cases wait most of their time.
        const std::string cores = programtest::run_program("/bin/sh", {"-c", "nproc"}).out;
        EXPECT_EQ(textOf(mark("user-side.arguments")),
                  "build\n" + record + "\n--output-on-failure\n-j" + std::to_string(2 * std::stoi(cores)) + "\n");
        EXPECT_TRUE(marked(mark("build-asan.tested")));
    }

    clearMarks();
    const program_result failed = programtest::run_program(tree_ / "test.sh", {}, environment({"USER_SIDE=fail"}));
    EXPECT_NE(failed.exit_code, 0) << failed.out << failed.err;
    EXPECT_FALSE(marked(mark("build-asan.tested")));
}

// Run as root, nothing another user puts in the environment it hands root
// runs, before test.sh has checked it or after: a dirname of theirs first
// on PATH, an exported function named after test.sh's first command (cd),
// their file as BASH_ENV. test.sh is bash -p and finds its folder itself;
// the run says what it left out and goes on.
TEST_F(TestScript, AsRootNothingAnotherUserPutsInItsEnvironmentRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder to another user";
    const std::string theirs = tree_ / "theirs";
    for (const std::string& folder : {theirs, theirs + "/bin"})
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    const std::string planted = tree_ / "marks/planted";
    writeExecutable(theirs + "/bin/dirname", "#!/bin/sh\necho dirname >>" + planted + "\necho .\n");
    writeExecutable(theirs + "/env", "echo BASH_ENV >>" + planted + "\n");
    // Their files first, their names not followed, and the folders last.
    for (const std::string& file : {theirs + "/bin/dirname", theirs + "/env", theirs + "/bin", theirs})
        ASSERT_EQ(0, ::fchownat(AT_FDCWD, file.c_str(), 65534, 65534, AT_SYMLINK_NOFOLLOW)) << file;
    const struct {
        const char* what;
        std::vector<std::string> more;
        std::string tools; // first on PATH
        std::string said;
    } rows[] = {
        {"their folder first on PATH", {}, theirs + "/bin:" + (tree_ / "tools"),
         "test.sh: root's run takes PATH without " + theirs + "/bin: " + theirs + " belongs to uid 65534\n"},
        {"a function exported as cd, the script's first command",
         {"BASH_FUNC_cd%%=() {  echo function >>" + planted + "; builtin cd \"$@\"\n}"}, "",
         "test.sh: root's run takes no BASH_FUNC_cd%%: an exported shell function, which every bash of the run "
         "would run for the command of its name\n"},
        {"their file as BASH_ENV", {"BASH_ENV=" + theirs + "/env"}, "",
         "test.sh: root's run takes no BASH_ENV: " + theirs + " belongs to uid 65534\n"},
    };
    // A root without the right (a container's) runs the main tests without
    // the probe, and says so after.
    const std::string noProbe = hosttest::lackingCapabilities({CAP_SYS_ADMIN}).empty()
                                    ? ""
                                    : "test.sh: this root may not make a mount namespace: the main tests run without "
                                      "the probe\n";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        const program_result run = programtest::run_program(tree_ / "test.sh", {}, environment(r.more, r.tools));
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, r.said + noProbe);
        EXPECT_EQ(textOf(planted), "") << "root ran what uid 65534 put there";
        EXPECT_TRUE(marked(mark("build-tsan.tested"))) << run.out;
    }
}

// Another local user, uid 65534, beside root's run: it empties, writes and
// grows every record of the run it finds, in /tmp, in TMPDIR and in the
// main tests' namespace (through the run's processes of its uid); or,
// where root's TMPDIR is that user's own folder, puts a folder of its own
// with a library of its own in place of each new folder of the run there
// (it swaps the one the main tests make there for it, so it would have
// swapped the run's). The user side gets the record as the run wrote it,
// and no process of the run loads that library.
TEST_F(TestScript, AnotherLocalUserChangesNothingOfWhatTheRunRecordsOrLoads)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another local user beside root's run needs root";
    if (const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN, CAP_SETUID, CAP_SETGID}); !lacks.empty())
        GTEST_SKIP() << lacks << ": another local user in a /tmp of the case's own";
    REQUIRE_REAL_TOOLS("setpriv", "unshare");
    const hosttest::ScratchFolder open{"test_script_tmp", true};
    ASSERT_FALSE(open.path().empty());
    const std::string subject = subject_ / "who_runs_probe_subject";
    // What the run itself records: the stand-in's asking as root and the
    // user switch, nothing more.
    const auto expectTheRunsOwnRecord = [&](const std::string& text) { EXPECT_TRUE(theRunsOwnRecord(text)); };
    {
        SCOPED_TRACE("every record written, emptied and grown");
        clearMarks();
        scripttest::LocalNeighbour neighbour({"write", "/tmp/velmora-probe.*/record", open / "velmora-probe.*/record",
                                              "/proc/*/root/tmp/velmora-probe.*/record",
                                              tree_ / "build/user-side.record"});
        if (!neighbour.unavailable().empty())
            GTEST_SKIP() << neighbour.unavailable();
        const program_result run = programtest::run_program(tree_ / "test.sh", {},
                                                            environment({"TMPDIR=" + open.path(), "LINGER=1"}));
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(neighbour.stop(), "");
        expectTheRunsOwnRecord(textOf(mark("user-side.record")));
    }
    {
        SCOPED_TRACE("root's TMPDIR another user's folder, each new folder there swapped");
        clearMarks();
        const std::string theirs = open / "theirs";
        ASSERT_EQ(0, ::mkdir(theirs.c_str(), 0755));
        const std::string library = theirs + "/their-library.so";
        writeExecutable(library, textOf(k_neighbour_library));
        // The library first, its own name not followed, and the folder
        // last: once the folder is the other user's, a name in it may be
        // a link.
        ASSERT_EQ(0, ::fchownat(AT_FDCWD, library.c_str(), 65534, 65534, AT_SYMLINK_NOFOLLOW));
        ASSERT_EQ(0, ::chown(theirs.c_str(), 65534, 65534));
        scripttest::LocalNeighbour neighbour({"swap", library, theirs + "/velmora-*"});
        if (!neighbour.unavailable().empty())
            GTEST_SKIP() << neighbour.unavailable();
        // The main tests make a folder there as the probe's was made, and
        // wait until it is swapped: the neighbour swaps what a run makes
        // there, so that what it swapped of this run's is none.
        const program_result run = programtest::run_program(
            tree_ / "test.sh", {}, environment({"TMPDIR=" + theirs, "LINGER=1", "DECOY=" + theirs}));
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        const std::string done = neighbour.stop();
        EXPECT_TRUE(marked(mark("decoy.swapped"))) << done;
        EXPECT_EQ(done.rfind("swapped " + theirs + "/velmora-decoy.", 0), 0u) << done;
        EXPECT_EQ(std::count(done.begin(), done.end(), '\n'), 1) << done;
        EXPECT_EQ(textOf(mark("another-user.err")), "");
        EXPECT_EQ(programtest::run_program("/usr/bin/find", {theirs, "-name", "*.loaded-by-*"}).out, "")
            << "a process of the run loaded the other user's library";
        expectTheRunsOwnRecord(textOf(mark("user-side.record")));
    }
}

// Where /tmp is mounted noexec (a hardening of servers and CI runners) and
// the clone's folders are not, the probe still runs in the main tests'
// processes, of root's and of another user's, without a word from the
// loader, and records the run's calls.
TEST_F(TestScript, WhereTmpIsMountedNoexecTheProbeRunsAndRecords)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a noexec /tmp of the case's own needs root";
    if (const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN}); !lacks.empty())
        GTEST_SKIP() << lacks << ": a noexec /tmp of the case's own";
    REQUIRE_REAL_TOOLS("setpriv", "unshare");
    const std::string inNamespace =
        // /tmp with every mount beneath it (what the case's own /tmp binds
        // back: a clone there, TMPDIR) bound again and made noexec, each
        // mount as findmnt names it, its escapes undone.
        "mount --rbind /tmp /tmp || exit 77\n"
        "findmnt -rn -o TARGET -R /tmp >\"$3\" || exit 77\n"
        "while IFS= read -r point; do\n"
        "  printf -v point '%b' \"$point\"\n"
        "  mount -o remount,bind,noexec \"$point\" || exit 77\n"
        "done <\"$3\"\n"
        "for folder in \"$1\" \"$2\"; do\n"
        "  mount --bind \"$folder\" \"$folder\" && mount -o remount,bind,exec \"$folder\" || exit 77\n"
        "done\n"
        "exec \"$1/test.sh\"\n";
    const program_result run = programtest::run_program(
        hosttest::realToolPath("unshare"),
        {"--mount", "--propagation", "private", "/bin/bash", "-c", inNamespace, "bash", tree_.path(), subject_.path(),
         tree_ / "marks/mounts"},
        environment({"TMPDIR=/tmp"}));
    if (run.exit_code == 77)
        GTEST_SKIP() << "/tmp cannot be mounted noexec here: " << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(textOf(mark("another-user.err")), "");
    EXPECT_EQ(textOf(mark("another-user.out")), "65534\n");
    EXPECT_NE(textOf(tree_ / "build/user-side.record").find("\tgeteuid\t"), std::string::npos)
        << textOf(tree_ / "build/user-side.record");
}

// Where /tmp is not root's sticky folder (a root folder of mode 0777, or a
// sticky one of another user's), the probe's file system lies in the first
// of /run, /var/tmp and /dev/shm that only root may change and every user
// may enter, and the record is this run's: one an earlier run left in
// build/ is never read. Where no such folder is, the run fails at once,
// saying on one line what the probe needs, and runs no test. All in the
// case's own /tmp and /run (and, for the last row, a /run and a /var/tmp
// closed to other users and a /dev/shm that every user may write). The
// run's temporary files lie in /var/tmp, never in such a /tmp, which the
// run says first.
TEST_F(TestScript, WhereTmpIsNotRootsStickyFolderTheProbeLiesWhereOnlyRootMayChangeItOrTheRunFailsAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a /tmp of the case's own needs root";
    if (const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN}); !lacks.empty())
        GTEST_SKIP() << lacks << ": a /tmp of the case's own";
    REQUIRE_REAL_TOOLS("setpriv", "unshare");
    if (!CaseOwnTmp::unavailable().empty())
        GTEST_SKIP() << CaseOwnTmp::unavailable();
    struct row {
        const char* what;
        mode_t mode; // of /tmp
        uid_t owner; // of /tmp
        bool earlierRecord;
        bool noFolder; // /run, /var/tmp and /dev/shm every user's to write too
    };
    const std::vector<row> rows = {
        {"/tmp of mode 0777", 0777, 0, false, false},
        {"/tmp of mode 0777, an earlier run's record in build/", 0777, 0, true, false},
        {"a sticky /tmp of uid 65534's", 01777, 65534, false, false},
        {"/tmp and /dev/shm of mode 0777, /run and /var/tmp closed", 0777, 0, true, true},
    };
    // The stand-ins on PATH lie where only root may change them however
    // /tmp is (in a /tmp that others may write, root's run takes no PATH
    // entry there): on a /run of the case's own, which the last row
    // closes to other users, so that the probe may not lie there either.
    const std::string tools = "/run/test_script_tools";
    const std::string record = tree_ / "build/user-side.record";
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        clearMarks();
        ::unlink(record.c_str());
        if (r.earlierRecord) {
            std::ofstream(record) << "an earlier run's case\tgeteuid\t/x\n";
            ASSERT_EQ(0, ::chmod(record.c_str(), 0644));
        }
        // Covered in the case's own mounts, uncovered after the run.
        std::vector<std::string> covered;
        const auto uncover = [&] {
            for (; !covered.empty(); covered.pop_back())
                ::umount2(covered.back().c_str(), MNT_DETACH);
        };
        for (const char* folder : {"/run", "/var/tmp", "/dev/shm"}) {
            if (!r.noFolder && covered.size() == 1)
                break;
            // In the last row /var/tmp is root's alone, closed to other
            // users: the run's temporary folder, but no place for the probe.
            // What the case works from there (its tree in a TMPDIR of
            // /var/tmp, the probe of the run around it in /run) is brought
            // back.
            const std::string name = folder;
            const char* const mode = name == "/run"       ? (r.noFolder ? "0700" : "0755")
                                     : name == "/var/tmp" ? "0700"
                                                          : "0777";
            const CaseOwnTmp::Covered made = CaseOwnTmp::coverWithAnEmptyTmpfs(folder, mode, {tree_.path()});
            if (!made.refused.empty() || !made.lost.empty()) {
                uncover();
                ASSERT_EQ(made.lost, "");
                GTEST_SKIP() << made.refused;
            }
            covered.push_back(folder);
        }
        ASSERT_EQ(0, ::mkdir(tools.c_str(), 0755));
        for (const char* tool : {"cmake", "ctest"})
            writeExecutable(tools + "/" + tool, textOf(tree_ / (std::string("tools/") + tool)));
        ASSERT_EQ(0, ::chown("/tmp", r.owner, r.owner));
        ASSERT_EQ(0, ::chmod("/tmp", r.mode));
        // In exactly the case's environment: in a /tmp that others may
        // write, root's run would leave out, each with its line, whatever
        // the run around the case named there (a clone in /tmp).
        std::vector<std::string> words = {"-i"};
        for (const std::string& variable : environment({}, tools))
            words.push_back(variable);
        const struct passwd* const root = ::getpwuid(0);
        words.push_back("HOME=" + std::string(root != nullptr ? root->pw_dir : "/root"));
        words.push_back(tree_ / "test.sh");
        // env itself loads nothing the run around the case preloads.
        const program_result run = programtest::run_program("/usr/bin/env", words, {"LD_PRELOAD="});
        ASSERT_EQ(0, ::chown("/tmp", 0, 0));
        ASSERT_EQ(0, ::chmod("/tmp", 01777));
        uncover();
        // The run's temporary files never lie in a /tmp that others may
        // change: it takes the next temporary folder of root's, and says so.
        const std::string tmpTaken = "test.sh: root's run takes /var/tmp, not /tmp: /tmp " +
                                     std::string(r.owner == 0 ? "may be written by others (mode 0777, group 0)"
                                                              : "belongs to uid " + std::to_string(r.owner)) +
                                     "\n";
        EXPECT_EQ(run.err.rfind(tmpTaken, 0), 0u) << run.err;
        if (r.noFolder) {
            EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
            EXPECT_EQ(run.err.rfind(tmpTaken +
                                        "record-cases: the probe has no folder: no folder of root's that every user "
                                        "may enter and no other user may change: /tmp may be written by others "
                                        "(mode 0777, group 0); /run may not be entered by every user (mode 0700); "
                                        "/var/tmp may not be entered by every user (mode 0700); /dev/shm may be "
                                        "written by others (mode 0777",
                                    0),
                      0u)
                << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
            EXPECT_FALSE(marked(mark("testing"))) << "the main tests ran";
            EXPECT_FALSE(marked(mark("user-side.ran")));
            EXPECT_FALSE(marked(record)) << "an earlier run's record is left";
            continue;
        }
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        const std::string folder = probeFolder();
        const std::string base = folder.substr(0, folder.rfind('/'));
        EXPECT_TRUE(base == "/run" || base == "/var/tmp" || base == "/dev/shm") << textOf(mark("build.probe"));
        EXPECT_EQ(
            programtest::run_program(k_sources + "/scripts/root-environment/only-root-may-change", {base}).exit_code, 0)
            << base;
        EXPECT_EQ(textOf(mark("another-user.out")), "65534\n") << textOf(mark("another-user.err"));
        EXPECT_TRUE(theRunsOwnRecord(textOf(mark("user-side.record"))));
        EXPECT_FALSE(marked(folder)) << folder << " is left";
    }
}

// A root without CAP_SYS_ADMIN (a container's), or with only the rights a
// container engine gives by default, may make no mount namespace: the main
// tests run without the probe, and the real user side says on one line
// that its cases ran as root only; the run goes on and passes.
TEST_F(TestScript, ARootWithoutCapSysAdminRunsTheCasesAsRootOnlyAndPasses)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the user side of a run as root needs root";
    const std::string setpriv = hosttest::realToolPath("setpriv");
    if (setpriv.empty())
        GTEST_SKIP() << "a root without a right is made by setpriv(1)";
    writeExecutable(tree_ / "scripts/user-side/run-cases.real", textOf(k_sources + "/scripts/user-side/run-cases"));
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"without CAP_SYS_ADMIN", "-sys_admin"},
        {"with a container engine's default rights",
         "-all,+chown,+dac_override,+fowner,+fsetid,+kill,+setgid,+setuid,+setpcap,+setfcap,+net_bind_service,+net_raw,"
         "+sys_chroot,+mknod,+audit_write"},
    };
    for (const auto& [what, bounding] : rows) {
        SCOPED_TRACE(what);
        clearMarks();
        if (programtest::run_program(setpriv, {"--bounding-set=" + bounding, "true"}).exit_code != 0)
            GTEST_SKIP() << "no root " << what << " can be made here";
        const program_result run = programtest::run_program(setpriv, {"--bounding-set=" + bounding, tree_ / "test.sh"},
                                                            environment({"USER_SIDE=real"}));
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "test.sh: this root may not make a mount namespace: the main tests run without the probe\n"
                           "run-cases: this root lacks CAP_SYS_ADMIN: the user side needs CAP_SYS_ADMIN, CAP_SETUID "
                           "and CAP_SETGID and a free uid mapped in root's user namespace, so the cases that depend "
                           "on who runs them ran as root only\n");
        // Nothing preloaded (a run of test.sh around this one may name its
        // own record).
        EXPECT_EQ(textOf(mark("build.probe")).rfind("\n", 0), 0u) << textOf(mark("build.probe"));
        EXPECT_TRUE(marked(mark("user-side.ran")));
        EXPECT_TRUE(marked(mark("build-tsan.tested")));
    }
}

TEST_F(TestScript, ASanitizerBuildThatFailsFailsTheRunWithItsOutputAndNoTestsOfItsFolder)
{
    for (const char* folder : {"build-asan", "build-tsan"}) {
        SCOPED_TRACE(folder);
        clearMarks();
        const program_result r =
            programtest::run_program(tree_ / "test.sh", {}, environment({std::string("FAIL_BUILD=") + folder}));
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.out.find(std::string(folder) + ": error in a compile"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(std::string("the build of ") + folder + " failed"), std::string::npos) << r.err;
        EXPECT_FALSE(marked(mark(std::string(folder) + ".tested")));
        EXPECT_FALSE(marked(mark("build-tsan.tested")));
    }
}

TEST_F(TestScript, MainTestsThatFailEndTheRunAndTheBuildsItStarted)
{
    program_run run(tree_ / "test.sh", {}, environment({"MAIN_TESTS=fail"}));
    const program_result r = run.finish(120000);
    EXPECT_NE(r.exit_code, 0) << r.out << r.err;
    ASSERT_TRUE(pidOf("build-asan") > 0 && pidOf("build-tsan") > 0);
    for (const char* folder : {"build-asan", "build-tsan"})
        EXPECT_TRUE(ended(pidOf(folder))) << folder << "'s build still runs";
    EXPECT_FALSE(marked(mark("build-asan.tested")));
    // The record of the tests that ran is kept, and the probe's folder goes
    // (where root may make the probe's file system).
    if (::geteuid() == 0 && hosttest::holdsCapability(CAP_SYS_ADMIN)) {
        EXPECT_TRUE(marked(tree_ / "build/user-side.record"));
        EXPECT_FALSE(probeFolder().empty());
        EXPECT_FALSE(marked(probeFolder())) << probeFolder() << " is left";
    }
}

// INT as a user's ^C sends it, to the script and the tests it waits for,
// not to the builds (sessions of their own); TERM as a job is cancelled.
TEST_F(TestScript, ASignalDuringTheMainTestsEndsTheRunAndTheBuildsItStarted)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        clearMarks();
        program_run run(tree_ / "test.sh", {}, environment({"MAIN_TESTS=hold"}));
        ASSERT_TRUE(run.wait_until(
            [&] { return pidIn("testing") > 0 && pidOf("build-asan") > 0 && pidOf("build-tsan") > 0; }, 60000));
        run.send_signal(signal);
        ::kill(pidIn("testing"), signal);
        const program_result r = run.finish(120000);
        EXPECT_NE(r.exit_code, 0) << r.out << r.err;
        for (const char* folder : {"build-asan", "build-tsan"})
            EXPECT_TRUE(ended(pidOf(folder))) << folder << "'s build still runs";
        EXPECT_FALSE(marked(mark("build-asan.tested")));
    }
}

// An end signal to the script alone, as `kill` and `timeout` send it, ends
// the run at once whatever stage's command runs, and that command with what
// it started (the held stand-in and its child) and the builds: nothing of
// the case runs once the script has ended. A second signal of the same
// kind does not cut that end short. The held stand-in would run for ten
// minutes, so a script that waited for it would still run at the bound.
// The probe's folder, once made, goes too.
TEST_F(TestScript, AnEndSignalToTheScriptAloneEndsItAndEverythingItStartedAtOnce)
{
    struct row {
        const char* hold;
        std::vector<int> signals;
        int exit_code;
    };
    const std::vector<row> rows = {
        {"configure build", {SIGTERM}, 143},
        {"cmake build", {SIGTERM}, 143},
        {"check-build-warnings build", {SIGINT}, 130},
        {"ctest build", {SIGTERM}, 143},
        {"ctest build", {SIGINT}, 130},
        {"ctest build", {SIGHUP}, 129},
        {"ctest build", {SIGQUIT}, 131},
        {"ctest build", {SIGTERM, SIGTERM}, 143},
        {"ctest build", {SIGINT, SIGINT}, 130},
        {"run-cases build", {SIGTERM}, 143},
        {"run-cases build", {SIGINT, SIGINT}, 130},
        {"cmake build-asan", {SIGTERM}, 143},
        {"ctest build-asan", {SIGTERM}, 143},
        {"check-build-warnings build-tsan", {SIGTERM}, 143},
        {"ctest build-tsan", {SIGINT, SIGINT}, 130},
    };
    for (const row& r : rows) {
        // Only a run as root has that stage.
        if (std::string(r.hold) == "run-cases build" && ::geteuid() != 0)
            continue;
        SCOPED_TRACE(std::string(r.hold) + ", " + std::to_string(r.signals.size()) + " signal(s) " +
                     std::to_string(r.signals.front()));
        clearMarks();
        program_run run(tree_ / "test.sh", {}, environment({std::string("HOLD=") + r.hold}));
        ASSERT_TRUE(run.wait_until([&] { return pidIn("held.pid") > 0 && pidIn("held-child.pid") > 0; }, 60000))
            << run.error_output();
        for (const int signal : r.signals)
            run.send_signal(signal);
        const program_result result = run.finish(60000);
        EXPECT_EQ(result.exit_code, r.exit_code) << "signal " << result.signal << "\n" << result.out << result.err;
        EXPECT_TRUE(nothingOfTheCaseRuns()) << whatOfTheCaseRuns();
        EXPECT_TRUE(probeFolder().empty() || !marked(probeFolder())) << probeFolder() << " is left";
        endWhatOfTheCaseRuns();
    }
}

// A run that ends right after it started the builds, before a build has
// made its session, leaves nothing of them running. The builds' setsid is
// a stand-in that waits a while before it runs the real one, and catches
// an end signal in that while and goes on, as the shell's own child can
// before it has reset the script's handlers.
TEST_F(TestScript, ARunThatEndsAsTheBuildsStartLeavesNothingOfThemRunning)
{
    const std::string setsid = hosttest::realToolPath("setsid");
    ASSERT_FALSE(setsid.empty());
    ASSERT_EQ(0, ::mkfifo(mark("pause").c_str(), 0600));
    writeExecutable(tree_ / "tools/setsid", "#!/usr/bin/env bash\n"
                                            "case \" $* \" in *\" nice \"*)\n"
                                            "  trap : TERM INT HUP QUIT; read -t 5 <>\"$MARKS/pause\";;\n"
                                            "esac\n"
                                            "exec " + setsid + " \"$@\"\n");
    const program_result r = programtest::run_program(tree_ / "test.sh", {}, environment({"MAIN_TESTS=now"}));
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_TRUE(nothingOfTheCaseRuns()) << whatOfTheCaseRuns();
    EXPECT_FALSE(marked(mark("build-asan.started")));
    EXPECT_FALSE(marked(mark("build-tsan.started")));
}

// pid 1 of a pid namespace of its own: runs test.sh and, once test.sh is
// past the build named in $1 (its process gone, so its pid is free), has
// a process that leads a session of its own take that pid (the namespace's
// next pid is set to it). That process notes each SIGTERM it gets; SIGWINCH
// after the script has ended asks for its notes, and a lower signal sent
// before it is taken first. Exit 77: the next pid cannot be set.
constexpr const char* k_reuse_driver = R"(#!/usr/bin/env bash
m=$MARKS
wait_for() { n=0; while [ ! -e "$1" ]; do n=$((n + 1)); [ $n -le 1200 ] || return 1; sleep 0.05; done; }
"$(dirname "$0")/test.sh" >"$m/test.sh.out" 2>&1 &
script=$!
wait_for "$m/$1.session" && wait_for "$m/asan-testing" || exit 20
read -r pid <"$m/$1.session"
n=0; while [ -e "/proc/$pid" ]; do n=$((n + 1)); [ $n -le 1200 ] || exit 21; sleep 0.05; done
[ -w /proc/sys/kernel/ns_last_pid ] || exit 77
for try in $(seq 1 200); do
  echo $((pid - 1)) >/proc/sys/kernel/ns_last_pid || exit 77
  setsid "$(dirname "$0")/taker" &
  [ "$!" = "$pid" ] && break
  kill -KILL "$!"; wait "$!"; rm -f "$m/taker.ready"
done
[ "$!" = "$pid" ] || exit 22
taker=$!
wait_for "$m/taker.ready" || exit 23
touch "$m/taken"
wait "$script"; echo $? >"$m/test.sh.status"
kill -WINCH "$taker"
n=0; until grep -q asked "$m/taker.notes" 2>/dev/null; do n=$((n + 1)); [ $n -le 1200 ] || exit 24; sleep 0.05; done
kill -KILL "$taker"
)";
constexpr const char* k_taker = R"(#!/usr/bin/env bash
trap 'echo TERM >>"$MARKS/taker.notes"' TERM
trap 'echo asked >>"$MARKS/taker.notes"' WINCH
touch "$MARKS/taker.ready"
while :; do sleep 600 & wait $!; done
)";

// The kernel gives a pid again once its process has ended and been reaped
// (bash reaps a child in the background as soon as it ends, waited for or
// not). A process that has taken a sanitizer build's pid since, leading a
// group of its own, gets no signal from the script: neither after the
// build was waited for and the run ends well, nor after a build that
// ended unwaited for when the run ends by failing tests.
TEST_F(TestScript, AProcessThatTookTheBuildsPidSinceGetsNoSignalAtTheEnd)
{
    const std::string unshare = hosttest::realToolPath("unshare");
    if (::geteuid() != 0 || unshare.empty())
        GTEST_SKIP() << "a pid namespace of the case's own needs root and unshare(1)";
    if (const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN}); !lacks.empty())
        GTEST_SKIP() << lacks << ": a pid namespace of the case's own";
    if (programtest::run_program(unshare, {"--pid", "--fork", "--mount-proc", "true"}).exit_code != 0)
        GTEST_SKIP() << "no pid namespace of the case's own can be made here";
    writeExecutable(tree_ / "driver", k_reuse_driver);
    writeExecutable(tree_ / "taker", k_taker);
    struct row {
        const char* build;
        const char* asan_tests;
        std::string status;
    };
    for (const row& r : {row{"build-asan", "wait", "0\n"}, row{"build-tsan", "fail", "1\n"}}) {
        SCOPED_TRACE(r.build);
        clearMarks();
        // The namespace goes with the case however the case ends: unshare
        // ends with the case's process, and its pid 1 with unshare.
        const program_result result = programtest::run_program(
            hosttest::realToolPath("setpriv"),
            {"--pdeathsig=SIGKILL", unshare, "--pid", "--fork", "--kill-child", "--mount-proc", tree_ / "driver",
             r.build},
            environment({std::string("ASAN_TESTS=") + r.asan_tests}));
        if (result.exit_code == 77)
            GTEST_SKIP() << "the namespace's next pid cannot be set";
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err << textOf(mark("test.sh.out"));
        EXPECT_EQ(textOf(mark("test.sh.status")), r.status) << textOf(mark("test.sh.out"));
        EXPECT_EQ(textOf(mark("taker.notes")), "asked\n");
    }
}

// The processes below `pid`, as /proc tells them now.
std::vector<pid_t> descendantsOf(pid_t pid)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = procText(std::atoi(name.c_str()), "stat");
        const std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2)
            parents.emplace_back(std::atoi(name.c_str()), parent);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> waiting = {pid};
    while (!waiting.empty()) {
        const pid_t above = waiting.back();
        waiting.pop_back();
        for (const auto& [child, parent] : parents)
            if (parent == above) {
                found.push_back(child);
                waiting.push_back(child);
            }
    }
    return found;
}

// The pid namespace of TestScript.AProcessThatTookTheBuildsPidSinceGetsNoSignalAtTheEnd,
// with everything in it, goes with the case's test program whatever ends
// that: here the program is killed while a stage of test.sh in the
// namespace holds (the AddressSanitizer folder's tests, for ten minutes),
// as ctest kills a program past its time bound, or a signal to ctest ends
// it. The case's folders lie in folders of this case's own.
TEST(TestScriptsPidNamespace, GoesWithTheCasesProgramWhateverEndsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a pid namespace of the case's own needs root";
    if (const std::string lacks = hosttest::lackingCapabilities({CAP_SYS_ADMIN}); !lacks.empty())
        GTEST_SKIP() << lacks << ": a pid namespace of the case's own";
    const hosttest::ScratchFolder scratch("pid_namespace_case", true);
    ASSERT_FALSE(scratch.path().empty());
    const hosttest::ProgramFolder programs("pid_namespace_case_programs", true);
    if (!programs.unavailable().empty())
        GTEST_SKIP() << programs.unavailable();
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    program_run run(hosttest::realToolPath("setpriv"),
                    {"--pdeathsig=SIGKILL", std::string(self, size_t(length)),
                     "--gtest_filter=TestScript.AProcessThatTookTheBuildsPidSinceGetsNoSignalAtTheEnd"},
                    {"TMPDIR=" + scratch.path(), std::string(hosttest::k_programFolderVariable) + "=" + programs.path(),
                     "HOLD=ctest build-asan"});
    // The driver, below the case's program (its script's path is a word of
    // its command line), once the held stage's child runs below it.
    std::vector<pid_t> namespaceOf;
    ASSERT_TRUE(run.wait_until(
        [&] {
            for (const pid_t pid : descendantsOf(run.pid())) {
                const std::string line = procText(pid, "cmdline");
                if (line.find("/driver") != std::string::npos && line.find("--pid") == std::string::npos) {
                    namespaceOf = descendantsOf(pid);
                    namespaceOf.push_back(pid);
                    return std::any_of(namespaceOf.begin(), namespaceOf.end(), [](pid_t below) {
                        return procText(below, "cmdline") == std::string("sleep") + '\0' + "600" + '\0';
                    });
                }
            }
            return false;
        },
        60000))
        << run.error_output();
    // Its output is read only after: what it started holds its pipes, so
    // the end of the output would wait for the namespace to end by itself.
    ::kill(run.pid(), SIGKILL);
    for (const pid_t pid : namespaceOf)
        EXPECT_TRUE(ended(pid)) << pid << " of the case's pid namespace outlives it: " << procText(pid, "cmdline");
    for (const pid_t pid : namespaceOf)
        ::kill(pid, SIGKILL);
    run.finish(60000);
}

} // namespace testscripttest
