// Nothing a case starts under strace outlives it, the program strace stopped
// included, however the case ends. The real test program runs a case that
// holds the saving program stopped (EachChange/ProgramFlashSaveAfterAnOwnersChange)
// in a session of its own, as test.sh's stages run ctest; while the program
// is stopped, the session's group gets an end signal (SIGTERM or SIGINT,
// once, or again once the case's process has ended), or that process alone
// gets the SIGKILL of ctest's time bound. Then no process of the session is
// left, stopped or not, strace and the program among them. And a run that
// goes while it holds the program stopped (its destructor, as a failed
// assertion takes it) leaves no program either. As the suite's user and,
// for root, with the program run as another user.
#include "another_user.h"
#include "program_runner.h"
#include "traced_program.h"
#include "tests/host/bounded_wait.h"
#include "tests/host/program_folder.h"
#include "tests/host/real_tools.h"
#include "tests/host/lent_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace tracedends {
namespace {

const std::string k_program = VELMORA_PROGRAM;
const int k_limit_ms = 180000; // for one wait on a busy machine
// For what follows at once (a stop, the end of a killed process), in
// seconds: far above the second it takes on a busy machine.
const unsigned k_soon = 60;
const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
const std::string k_stopped = "--- stopped by SIGSTOP ---";

std::string text_of(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of /proc/<pid>, "" once the process is gone (a stream would
// throw when a read finds it gone).
std::string proc_text(pid_t pid, const std::string& file)
{
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    if (fd >= 0)
        ::close(fd);
    return text;
}

// A process as /proc/<pid>/stat shows it.
struct process_seen {
    pid_t pid = -1;
    std::string name;
    char state = '?';
    pid_t parent = -1;
    pid_t session = -1;
    unsigned long long start = 0; // in clock ticks after boot: tells a pid used again
};

bool seen(pid_t pid, process_seen& process)
{
    const std::string stat = proc_text(pid, "stat");
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    process.pid = pid;
    process.name = stat.substr(open + 1, close - open - 1);
    std::istringstream fields(stat.substr(close + 1));
    long skipped = 0;
    fields >> process.state >> process.parent >> skipped >> process.session;
    for (int field = 7; field < 22; ++field)
        fields >> skipped;
    fields >> process.start;
    return bool(fields);
}

// Gone, a zombie (init reaps it), or its pid another process's.
bool ended(const process_seen& process)
{
    process_seen now;
    return !seen(process.pid, now) || now.start != process.start || now.state == 'Z' || now.state == 'X';
}

// Every process of `session` that has not ended.
std::vector<process_seen> left_of(pid_t session)
{
    std::vector<process_seen> left;
    if (DIR* proc = ::opendir("/proc")) {
        while (const struct dirent* entry = ::readdir(proc)) {
            process_seen process;
            const pid_t pid = pid_t(std::atol(entry->d_name));
            if (pid > 0 && seen(pid, process) && process.session == session && !ended(process))
                left.push_back(process);
        }
        ::closedir(proc);
    }
    return left;
}

std::string described(const std::vector<process_seen>& processes)
{
    std::string text;
    for (const process_seen& p : processes) {
        process_seen now;
        if (seen(p.pid, now) && now.start == p.start)
            text += std::to_string(p.pid) + " " + now.name + " (state " + now.state + ")\n";
    }
    return text.empty() ? "none\n" : text;
}

// A program's arguments (/proc/<pid>/cmdline).
std::vector<std::string> arguments_of(pid_t pid)
{
    const std::string all = proc_text(pid, "cmdline");
    std::vector<std::string> words;
    for (size_t at = 0; at < all.size(); at = all.find('\0', at) + 1)
        words.push_back(all.substr(at, all.find('\0', at) - at));
    return words;
}

// What a case left, SIGKILLed at its end, so that one that fails leaves
// nothing either: the processes of a session, and single ones.
class killed_at_the_end {
public:
    ~killed_at_the_end()
    {
        std::vector<process_seen> left = session_ > 0 ? left_of(session_) : std::vector<process_seen>();
        left.insert(left.end(), processes_.begin(), processes_.end());
        for (const process_seen& p : left)
            if (!ended(p))
                ::kill(p.pid, SIGKILL);
        // Gone before the case's folder is removed.
        hosttest::holdsWithin(
            [&] {
                for (const process_seen& p : left)
                    if (!ended(p))
                        return false;
                return true;
            },
            k_soon);
    }
    void session(pid_t session) { session_ = session; }
    void process(const process_seen& p) { processes_.push_back(p); }

private:
    pid_t session_ = -1;
    std::vector<process_seen> processes_;
};

// How the case's process ends while the program is held stopped.
struct end_case {
    const char* word; // for the case's name
    int signal;
    bool to_the_group; // false: to the case's process alone
    bool twice;        // again, to the group, once that process has ended
};

const end_case k_ends[] = {
    {"TermOnce", SIGTERM, true, false},
    {"TermTwice", SIGTERM, true, true},
    {"IntOnce", SIGINT, true, false},
    {"IntTwice", SIGINT, true, true},
    {"KillOfTheCaseAlone", SIGKILL, false, false},
};

struct ends_case {
    end_case end;
    bool as_another_user; // the case's program, through setpriv
};

void PrintTo(const ends_case& c, std::ostream* out)
{
    *out << ::strsignal(c.end.signal) << (c.end.to_the_group ? " to the session's group" : " to the case alone")
         << (c.end.twice ? ", twice" : "") << (c.as_another_user ? ", the program as another user" : "");
}

std::string ends_case_name(const testing::TestParamInfo<ends_case>& info)
{
    return std::string(info.param.end.word) + (info.param.as_another_user ? "ByAnotherUser" : "BySuiteUser");
}

std::vector<ends_case> every_end()
{
    std::vector<ends_case> cases;
    for (const bool as_another_user : {false, true})
        for (const end_case& end : k_ends)
            cases.push_back({end, as_another_user});
    return cases;
}

class TracedProgramOfACaseThatEnds : public testing::TestWithParam<ends_case> {};

TEST_P(TracedProgramOfACaseThatEnds, NothingOfItsSessionIsLeft)
{
    const ends_case c = GetParam();
    REQUIRE_REAL_TOOLS("strace", "setpriv", "setsid");
    if (!programtest::strace_traces_here())
        GTEST_SKIP() << "strace cannot trace here";
    if (c.as_another_user && ::geteuid() != 0)
        GTEST_SKIP() << "only root runs the program as another user";
    const std::string held = std::string("EachChange/ProgramFlashSaveAfterAnOwnersChange.TheFileHasTheAccessTheOwnerLeft/"
                                         "AfterTheWriting") +
                             (c.as_another_user ? "ByAnotherUser" : "BySuiteUser") + "NoChange";
    // The case's scratch files in a folder of this case's, which goes with
    // what the killed case could not remove; open to the other user. So does
    // its copy of the program, where the scratch folder does not let it run.
    const hosttest::ScratchFolder scratch("tracedends", true);
    ASSERT_FALSE(scratch.path().empty());
    const hosttest::ProgramFolder programs("tracedends_programs", true);
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    killed_at_the_end leftovers;
    // The case's process ends with this one, held or not.
    programtest::program_run run(hosttest::realToolPath("setpriv"),
                                 {"--pdeathsig", "KILL", hosttest::realToolPath("setsid"),
                                  std::string(self, size_t(length)), "--gtest_filter=" + held},
                                 {"TMPDIR=" + scratch.path(), "TEST_TMPDIR=" + scratch.path(),
                                  std::string(hosttest::k_programFolderVariable) + "=" + programs.path()});
    const pid_t session = run.pid();
    leftovers.session(session);

    // Its strace, and the log it writes; the case is held from then on.
    process_seen strace;
    std::string log;
    const bool started = run.wait_until(
        [&] {
            const std::vector<process_seen> ones = left_of(session);
            for (const process_seen& p : ones) {
                const std::vector<std::string> words = arguments_of(p.pid);
                for (size_t i = 0; p.name == "strace" && p.parent == session && i + 1 < words.size(); ++i)
                    if (words[i] == "-o" && words[i + 1] != "/dev/null") {
                        strace = p;
                        log = words[i + 1];
                        return true;
                    }
            }
            return false;
        },
        k_limit_ms);
    if (!started) {
        const programtest::program_result r = run.finish(k_limit_ms);
        if (r.exit_code == 0 && r.out.find("[  SKIPPED ]") != std::string::npos)
            GTEST_SKIP() << r.out;
        FAIL() << "the case started no strace\n" << r.out << r.err;
    }
    ASSERT_EQ(0, ::kill(session, SIGSTOP));
    process_seen the_case;
    ASSERT_TRUE(hosttest::holdsWithin([&] { return seen(session, the_case) && the_case.state == 'T'; }, k_soon));
    ASSERT_EQ(text_of(log).find(k_stopped), std::string::npos)
        << "the program was stopped before the case was held: it may have let it go on";
    ASSERT_TRUE(hosttest::holdsWithin([&] { return text_of(log).find(k_stopped) != std::string::npos; },
                                      unsigned(k_limit_ms / 1000)))
        << text_of(log);
    process_seen program;
    ASSERT_TRUE(seen(programtest::traced_child(strace.pid), program));
    EXPECT_EQ(program.name, "IoT_Velmora");
    EXPECT_EQ(program.session, session);

    if (c.end.to_the_group) {
        ASSERT_EQ(0, ::kill(-session, c.end.signal));
        // The case takes the signal it holds as it goes on.
        ASSERT_EQ(0, ::kill(session, SIGCONT));
    } else {
        ASSERT_EQ(0, ::kill(session, c.end.signal));
    }
    const programtest::program_result r = run.finish(k_limit_ms);
    EXPECT_EQ(r.signal, c.end.signal) << "exit code " << r.exit_code << "\n" << r.out << r.err;
    if (c.end.twice)
        ::kill(-session, c.end.signal);
    EXPECT_TRUE(hosttest::holdsWithin([&] { return left_of(session).empty(); }, k_soon))
        << "left of the case's session:\n"
        << described(left_of(session));
    EXPECT_TRUE(ended(strace)) << "strace is left";
    EXPECT_TRUE(ended(program)) << "the program is left";
}

INSTANTIATE_TEST_SUITE_P(EachEnd, TracedProgramOfACaseThatEnds, testing::ValuesIn(every_end()), ends_case_name);

// The run goes while it holds the program stopped at the fsync of a save's
// temporary, as the case's assertion that fails there takes it.
class TracedProgramOfARunThatGoes : public testing::TestWithParam<bool> {};

TEST_P(TracedProgramOfARunThatGoes, TheProgramItHeldStoppedGoesWithIt)
{
    const bool as_another_user = GetParam();
    REQUIRE_REAL_TOOLS("strace", "setpriv");
    const std::string strace = hosttest::realToolPath("strace");
    if (!programtest::strace_traces_here())
        GTEST_SKIP() << "strace cannot trace here";
    const hosttest::ScratchFolder scratch("tracedgoes", as_another_user);
    ASSERT_FALSE(scratch.path().empty());
    std::unique_ptr<programtest::another_user> nobody;
    if (as_another_user) {
        nobody = std::make_unique<programtest::another_user>(k_program);
        const std::string user_unavailable = nobody->unavailable_for(scratch.path());
        if (!user_unavailable.empty())
            GTEST_SKIP() << user_unavailable;
    }
    const std::string folder = scratch / "images";
    const std::string image = folder + "/out.img";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    const hosttest::LentFolder images(folder);
    ASSERT_TRUE(images.write("out.img", "the image before the save\n"));
    if (nobody) {
        // The image first: the folder is the other user's from then on.
        ASSERT_TRUE(images.changeOwner("out.img", hosttest::otherUser(), hosttest::otherUsersGroup()));
        ASSERT_TRUE(images.lend(hosttest::otherUser(), hosttest::otherUsersGroup()));
    }
    const std::string log = scratch / "strace.log";
    killed_at_the_end leftovers;
    process_seen program;
    {
        programtest::program_run run = programtest::traced_run(
            strace, {"-f", "-qq", "-o", log, "-e", "trace=fsync", "-e", "inject=fsync:signal=STOP:when=1"},
            k_program, {"-C", "board.flashloader0.fnameWrite=" + image, "--simlimit", "0.001"}, k_headless,
            nobody.get());
        ASSERT_TRUE(
            run.wait_until([&] { return text_of(log).find(k_stopped) != std::string::npos; }, k_limit_ms))
            << text_of(log) << run.error_output();
        ASSERT_TRUE(seen(programtest::traced_child(run.pid()), program));
        leftovers.process(program);
        EXPECT_EQ(program.name, "IoT_Velmora");
    }
    EXPECT_TRUE(hosttest::holdsWithin([&] { return ended(program); }, k_soon))
        << "the program is left:\n"
        << described({program});
}

INSTANTIATE_TEST_SUITE_P(EachUser, TracedProgramOfARunThatGoes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ByAnotherUser" : "BySuiteUser");
                         });

} // namespace
} // namespace tracedends
