// The program a test starts runs as from ctest, whatever the test program
// inherited or did with its signals: each standard signal at its default
// and none blocked (the kernel's own account of the started program). A
// reader that stops fills the runner's own pipe, whatever the program did
// with its descriptors.
#include "another_user.h"
#include "program_runner.h"
#include "traced_program.h"

#include "tests/host/bounded_wait.h"
#include "tests/host/default_signals.h"
#include "tests/host/lent_folder.h"
#include "tests/host/real_tools.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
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
#include <unistd.h>
#include <vector>

namespace {

// A mask line ("SigIgn:\t0000000000000002") of /proc/<pid>/status.
uint64_t maskOf(const std::string& status, const std::string& field)
{
    const size_t at = status.find("\n" + field + ":");
    if (at == std::string::npos)
        return ~uint64_t(0);
    std::istringstream in(status.substr(at + field.size() + 2));
    uint64_t mask = 0;
    in >> std::hex >> mask;
    return mask;
}

TEST(ProgramRunner, TheProgramStartsWithEverySignalAtItsDefault)
{
    using Left = hosttest::SignalsOfTheTestProgram::Left;
    const struct {
        const char* what;
        Left how;
    } cases[] = {{"ignored", Left::Ignored}, {"handled", Left::Handled}, {"blocked", Left::Blocked}};
    // Bits 0 to 30: signals 1 to 31.
    const uint64_t standard = 0x7fffffffu;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const hosttest::SignalsOfTheTestProgram left(c.how);
        const programtest::program_result r = programtest::run_program("/bin/cat", {"/proc/self/status"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(maskOf(r.out, "SigIgn") & standard, 0u) << r.out;
        EXPECT_EQ(maskOf(r.out, "SigBlk") & standard, 0u) << r.out;
    }
}

// A program of another user puts a read-only descriptor of a file of root's
// (as /etc/passwd is) at its standard output, keeping its pipe open at
// another, then the test stops reading that output: nothing is written
// into the file. It lies on a small file
// system of its own, so that a runner that wrote there would stop at its
// end (a regular file never answers that it is full).
TEST(ProgramRunner, AStalledOutputFillsTheRunnersPipeNotWhatTheProgramPutInItsPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a program as another user";
    const std::string setpriv = programtest::tool_path("setpriv");
    if (setpriv.empty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    const hosttest::ScratchFolder folder("runner_stall", true);
    ASSERT_FALSE(folder.path().empty());
    const std::string closed = hosttest::closedFolderOnTheWay(folder / "small");
    if (!closed.empty())
        GTEST_SKIP() << hosttest::otherUserText() << " cannot reach " << folder.path() << " (" << closed << ")";
    const hosttest::SmallFileSystem small(folder / "small", 64u << 10);
    if (!small.unavailable().empty())
        GTEST_SKIP() << small.unavailable();
    const hosttest::LentFolder root_only(small.path());
    const std::string accounts = "root:x:0:0:root:/root:/bin/sh\n";
    ASSERT_TRUE(root_only.write("passwd", accounts, 0644)) << std::strerror(errno);

    const std::string swapped = small.path() + "/passwd";
    const std::string user = std::to_string(hosttest::otherUser());
    programtest::program_run run(setpriv, {"--reuid=" + user, "--regid=" + user, "--clear-groups", "--pdeathsig", "KILL",
                                           "/bin/sh", "-c", "exec 3>&1 1<\"$0\" && exec sleep 600", swapped});
    // Stalled only once the program is its sleep, whose descriptor 1 is the
    // file for good: the shell moves its descriptors about for a while
    // (onto the error pipe for a builtin's >&2), and a fill meeting one of
    // those would pass having tried the file not at all.
    const std::string task = "/proc/" + std::to_string(run.pid());
    const auto is_the_sleep = [&] {
        std::ifstream comm(task + "/comm");
        std::string name;
        std::getline(comm, name);
        struct stat output {};
        return name == "sleep" && ::stat((task + "/fd/1").c_str(), &output) == 0 && S_ISREG(output.st_mode);
    };
    ASSERT_TRUE(run.wait_until(is_the_sleep, 60000)) << run.error_output();
    EXPECT_TRUE(run.stall_output(false));
    run.send_signal(SIGKILL);
    run.finish(60000);
    const hosttest::CheckedRead now = root_only.read("passwd");
    EXPECT_TRUE(now.read) << now.failure;
    EXPECT_TRUE(now.bytes == accounts) << "root wrote into the file at the program's standard output: "
                                       << now.bytes.size() << " bytes now";
}

// When a process, its pid and start time (clock ticks after boot, from
// /proc/<pid>/stat) together, as against one that took its pid since; 0
// once it is gone.
unsigned long long startOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string field;
    // The state is the third field, the start time the twenty-second.
    for (int at = 3; at < 22 && fields >> field; ++at) {
        if (at == 3 && (field == "Z" || field == "X"))
            return 0; // ended: init reaps it
    }
    unsigned long long start = 0;
    return fields >> start ? start : 0;
}

// A program and the process it started: a shell that starts a sleep, says
// its pid on standard error and becomes a sleep itself; both ignore SIGHUP,
// so that a terminal's hang-up ends neither.
const std::vector<std::string> k_pair = {"-c", "trap '' HUP; sleep 600 & echo $! >&2; exec sleep 600"};

struct pair_seen {
    pid_t pids[2] = {0, 0};
    unsigned long long starts[2] = {0, 0};
};

enum class run_way { plain, terminal, traced };

// Starts the pair in `run` as `way` says (on a terminal of its own, whose
// master `master` then holds; under strace, which follows both) and says
// who they are; false when the shell said nothing.
bool start_the_pair(std::unique_ptr<programtest::program_run>& run, run_way way, int& master, pair_seen& pair)
{
    programtest::given_streams given;
    int slave = -1;
    if (way == run_way::terminal) {
        if (!programtest::open_raw_pty(master, slave, O_RDWR))
            return false;
        given.terminal = ::ptsname(master);
    }
    if (way == run_way::traced)
        run.reset(new programtest::program_run(programtest::traced_run(hosttest::realToolPath("strace"),
                                                                       {"-f", "-qq", "-o", "/dev/null"}, "/bin/sh",
                                                                       k_pair, {})));
    else
        run = std::make_unique<programtest::program_run>("/bin/sh", k_pair, std::vector<std::string>(), given);
    if (slave >= 0)
        ::close(slave);
    if (!run->wait_for_error_output("\n", 60000))
        return false;
    pair.pids[0] = way == run_way::traced ? programtest::traced_child(run->pid()) : run->pid();
    pair.pids[1] = pid_t(std::atol(run->error_output().c_str()));
    for (int i : {0, 1})
        pair.starts[i] = startOf(pair.pids[i]);
    return pair.pids[1] > 0;
}

// Neither of the pair is left within a bound; those that are, are killed.
void expect_the_pair_ended(const pair_seen& pair)
{
    const auto left = [&](int i) { return pair.starts[i] != 0 && startOf(pair.pids[i]) == pair.starts[i]; };
    const bool ended = hosttest::holdsWithin([&] { return !left(0) && !left(1); });
    EXPECT_TRUE(ended) << (left(0) ? "the program " + std::to_string(pair.pids[0]) + " is left; " : "")
                       << (left(1) ? "the process it started, " + std::to_string(pair.pids[1]) + ", is left" : "");
    for (int i : {0, 1})
        if (left(i))
            ::kill(pair.pids[i], SIGKILL);
}

enum class run_end { run_goes, test_terminated, test_killed };

struct run_end_case {
    run_end end;
    run_way way;
};

void PrintTo(const run_end_case& c, std::ostream* out)
{
    *out << (c.end == run_end::run_goes          ? "the run goes"
             : c.end == run_end::test_terminated ? "the test process takes SIGTERM"
                                                 : "the test process takes SIGKILL")
         << (c.way == run_way::terminal ? ", the program on a terminal"
             : c.way == run_way::traced ? ", the program under strace"
                                        : "");
}

std::string run_end_name(const testing::TestParamInfo<run_end_case>& info)
{
    const run_end_case& c = info.param;
    return std::string(c.end == run_end::run_goes          ? "RunGoes"
                       : c.end == run_end::test_terminated ? "TestTerminated"
                                                           : "TestKilled") +
           (c.way == run_way::terminal ? "OnATerminal" : c.way == run_way::traced ? "Traced" : "");
}

class ProgramRunThatEnds : public testing::TestWithParam<run_end_case> {};

// The run ends while its program, and a process that program started,
// wait: the run goes (its destructor, as a failed assertion takes it), or
// the test process ends, by an end signal at its default (ctest's, the
// terminal's) or by SIGKILL. For the latter the test is a fresh process of
// the test binary (a death test's), which says who the two are on its
// standard error and then takes the signal. Neither outlives the run.
TEST_P(ProgramRunThatEnds, NeitherTheProgramNorWhatItStartedIsLeft)
{
    const run_end_case c = GetParam();
    if (c.way == run_way::traced) {
        REQUIRE_REAL_TOOLS("strace", "setpriv");
        if (!programtest::strace_traces_here())
            GTEST_SKIP() << "strace cannot trace here";
    }
    pair_seen pair;
    if (c.end == run_end::run_goes) {
        int master = -1;
        {
            std::unique_ptr<programtest::program_run> run;
            ASSERT_TRUE(start_the_pair(run, c.way, master, pair)) << (run ? run->error_output() : "");
        }
        expect_the_pair_ended(pair);
        if (master >= 0)
            ::close(master);
        return;
    }
    const int signal = c.end == run_end::test_terminated ? SIGTERM : SIGKILL;
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Started without a fork: it takes this process's scratch folder.
    hosttest::scratchFolderForChildren();
    const std::string mark = "processes: ";
    std::string said;
    EXPECT_EXIT(
        {
            // Gtest's pipe of the death test is this process's alone: held
            // by the program too, the test would wait for the program's end
            // instead of seeing it left.
            if (DIR* fds = ::opendir("/proc/self/fd")) {
                while (const struct dirent* entry = ::readdir(fds))
                    if (std::atoi(entry->d_name) > 2)
                        ::fcntl(std::atoi(entry->d_name), F_SETFD, FD_CLOEXEC);
                ::closedir(fds);
            }
            std::unique_ptr<programtest::program_run> run;
            int master = -1;
            pair_seen started;
            if (!start_the_pair(run, c.way, master, started))
                std::_Exit(1);
            std::fprintf(stderr, "%s%ld %llu %ld %llu\n", mark.c_str(), long(started.pids[0]), started.starts[0],
                         long(started.pids[1]), started.starts[1]);
            std::fflush(stderr);
            ::raise(signal);
            std::_Exit(1);
        },
        testing::KilledBySignal(signal), testing::Truly([&](const std::string& text) {
            said = text;
            return true;
        }));
    GTEST_FLAG_SET(death_test_style, style);
    const size_t at = said.find(mark);
    ASSERT_NE(at, std::string::npos) << said;
    long pids[2] = {0, 0};
    ASSERT_EQ(std::sscanf(said.c_str() + at + mark.size(), "%ld %llu %ld %llu", &pids[0], &pair.starts[0], &pids[1],
                          &pair.starts[1]),
              4)
        << said;
    for (int i : {0, 1})
        pair.pids[i] = pid_t(pids[i]);
    expect_the_pair_ended(pair);
}

std::vector<run_end_case> every_run_end()
{
    std::vector<run_end_case> cases;
    for (const run_end end : {run_end::run_goes, run_end::test_terminated, run_end::test_killed})
        for (const run_way way : {run_way::plain, run_way::terminal, run_way::traced})
            cases.push_back({end, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachEnd, ProgramRunThatEnds, testing::ValuesIn(every_run_end()), run_end_name);

} // namespace
