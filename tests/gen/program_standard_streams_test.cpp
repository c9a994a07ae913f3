// The real program's standard streams at the two ends of a run: started
// without some of them, its own files and pipes never take their numbers;
// a listing, the help or the version whose reader has gone ends as such a
// tool ends.
#include "program_runner.h"
#include "traced_program.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/bounded_child.h"
#include "tests/host/real_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace programstreams {

const std::string k_program = VELMORA_PROGRAM;
const int k_wait_ms = 120000;

std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where descriptor `fd` of the process `pid` leads.
std::string target_of(pid_t pid, int fd)
{
    char target[256];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string("(closed)");
}

struct closed_streams {
    const char* what;
    const char* redirections; // for the shell that starts the program
    std::vector<int> closed;
};

void PrintTo(const closed_streams& c, std::ostream* out) { *out << c.what; }

class ProgramClosedStreams : public testing::TestWithParam<closed_streams> {};

// A launcher that closed some of its standard streams: while the program
// reads its settings each of them is /dev/null (no pipe or file of its own
// took the number), and the run lasts its simulated time: nothing it
// writes to standard output is taken for a stop.
TEST_P(ProgramClosedStreams, EachIsDevNullAndTheRunLastsItsTime)
{
    const closed_streams& c = GetParam();
    flashimages::Folder folder;
    const std::string settings = folder / "settings.fifo";
    const std::string log = folder / "run.log";
    ASSERT_EQ(0, ::mkfifo(settings.c_str(), 0600));
    const std::string script = std::string("exec \"$0\" \"$@\" ") + c.redirections;
    programtest::program_run run("/bin/sh",
                                 {"-c", script, k_program, "--simlimit", "6", "--log", log, "-f", settings},
                                 {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    // The FIFO takes a writer once the program has opened it to read.
    int writer = -1;
    ASSERT_TRUE(run.wait_until(
        [&] { return (writer = ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, k_wait_ms));
    for (int fd : c.closed)
        EXPECT_EQ(target_of(run.pid(), fd), "/dev/null") << "descriptor " << fd;
    ::close(writer);
    const programtest::program_result r = run.finish(k_wait_ms);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string logged = text_of(log);
    EXPECT_NE(logged.find("6 s: Info: /OSCI/SystemC: Simulation stopped by user."), std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramClosedStreams,
                         testing::Values(closed_streams{"input and output", "<&- >&-", {0, 1}},
                                         closed_streams{"all three", "<&- >&- 2>&-", {0, 1, 2}},
                                         closed_streams{"error alone", "2>&-", {2}}));

struct information {
    const char* option;
};

void PrintTo(const information& c, std::ostream* out) { *out << c.option; }

class ProgramInformationReaderGone : public testing::TestWithParam<information> {};

// The program with standard output on a pipe whose reader has gone, its
// standard error and end said; SIGPIPE at its default, or ignored as a
// parent may leave it.
hosttest::ChildOutput run_into_a_closed_pipe(const std::vector<std::string>& arguments, bool pipe_ignored)
{
    return hosttest::outputOfABoundedChild(
        [&] {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], 1) != 1)
                ::_exit(120);
            ::close(ends[0]);
            ::close(ends[1]);
            std::signal(SIGPIPE, pipe_ignored ? SIG_IGN : SIG_DFL);
            programtest::exec_program(k_program, arguments);
        },
        120);
}

// Whose reader has gone: ended by SIGPIPE with no line, as a listing tool
// ends, and the log it made removed first; under a parent that ignores
// SIGPIPE, the broken pipe is said and the exit code is 1, as before.
TEST_P(ProgramInformationReaderGone, EndsByThePipeSignalWithNoLine)
{
    const information& c = GetParam();
    flashimages::Folder folder;
    const std::string log = folder / "made.log";
    {
        const hosttest::ChildOutput ended = run_into_a_closed_pipe({"--log", log, c.option}, false);
        EXPECT_EQ(ended.signal, SIGPIPE) << "exit code " << ended.exitCode << "\n" << ended.err;
        EXPECT_EQ(ended.err, "");
        EXPECT_NE(::access(log.c_str(), F_OK), 0) << "the log it made is left";
    }
    {
        const hosttest::ChildOutput ended = run_into_a_closed_pipe({c.option}, true);
        EXPECT_EQ(ended.signal, 0);
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_EQ(ended.err, "ERROR: cannot write standard output: Broken pipe\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramInformationReaderGone,
                         testing::Values(information{"-l"}, information{"--list-instances"}, information{"--help"},
                                         information{"--version"}));

// As a user meets it: a listing cut by `head`, with the shell's status of
// the listing and nothing on standard error.
TEST(ProgramInformation, AListingCutByHeadEndsSilentlyWith141)
{
    flashimages::Folder folder;
    const std::string errors = folder / "errors.txt";
    const programtest::program_result r = programtest::run_program(
        "/bin/bash", {"-c", "\"$0\" -l 2>\"$1\" | head -1 >/dev/null; exit ${PIPESTATUS[0]}", k_program, errors});
    EXPECT_EQ(r.exit_code, 141) << r.err;
    EXPECT_EQ(text_of(errors), "");
}

// A run's standard output whose reader goes after its first line, with
// each buffering a launcher may give it (stdbuf's; stdio line-buffers a
// terminal of its own accord): strace stops the program once it has
// written that line, the reader takes it and goes, and the program's
// writes from there fail, an earlier one having gone through; stdio then
// answers a line-buffered write's whole count though the write failed.
// The run fails naming the failed write's reason: the broken pipe, or a
// terminal's input/output error.
enum class late_reader { pipe, terminal };

struct late_reader_case {
    const char* word;      // for the case's name
    const char* buffering; // stdbuf's option; null: none given
    late_reader reader;
};

void PrintTo(const late_reader_case& c, std::ostream* out) { *out << c.word; }

class ProgramOutputReaderGoneAfterALine : public testing::TestWithParam<late_reader_case> {};

TEST_P(ProgramOutputReaderGoneAfterALine, TheRunFailsWithTheReasonOfTheWriteThatFailed)
{
    const late_reader_case& c = GetParam();
    REQUIRE_REAL_TOOLS("strace", "setpriv", "stdbuf");
    const std::string strace = hosttest::realToolPath("strace");
    if (!programtest::strace_traces_here())
        GTEST_SKIP() << "strace cannot trace here";
    flashimages::Folder folder;
    const std::string log = folder / "strace.log";
    // The program's first write is its first line, a terminal's port (no
    // banner; stdbuf writes nothing), and the stop comes at the entry of
    // its second write, to another descriptor or its next line: a write to
    // a terminal that a signal meets at its entry is made again after it.
    const std::vector<std::string> tracing = {"-f", "-qq", "-o", log, "-e", "trace=write",
                                              "-e", "inject=write:signal=STOP:when=2"};
    std::string program = k_program;
    std::vector<std::string> arguments = {"--simlimit", "0.001"};
    if (c.buffering != nullptr) {
        program = hosttest::realToolPath("stdbuf");
        arguments.insert(arguments.begin(), {c.buffering, k_program});
    }
    const std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                                  "ZM_VYT_DISABLE_BANNER=1"};
    int master = -1;
    int slave = -1;
    programtest::given_streams given;
    if (c.reader == late_reader::terminal) {
        ASSERT_TRUE(programtest::open_raw_pty(master, slave, O_RDWR));
        given.output = slave;
    }
    programtest::program_run run =
        programtest::traced_run(strace, tracing, program, arguments, environment, nullptr, given);
    if (slave >= 0)
        ::close(slave);
    ASSERT_TRUE(run.wait_until([&] { return text_of(log).find("--- stopped by SIGSTOP ---") != std::string::npos; },
                               k_wait_ms))
        << text_of(log) << run.error_output();
    const pid_t stopped = programtest::traced_child(run.pid());
    ASSERT_GT(stopped, 0);
    std::string first;
    if (c.reader == late_reader::terminal) {
        char ch = 0;
        struct pollfd line = {master, POLLIN, 0};
        while (first.find('\n') == std::string::npos && ::poll(&line, 1, k_wait_ms) == 1 &&
               ::read(master, &ch, 1) == 1)
            first += ch;
        ::close(master);
    } else {
        ASSERT_TRUE(run.wait_for_output("\n", k_wait_ms)) << run.error_output();
        run.close_output(false);
    }
    ASSERT_EQ(0, ::kill(stopped, SIGCONT));
    const programtest::program_result r = run.finish(k_wait_ms);
    if (c.reader == late_reader::terminal) {
        EXPECT_NE(first.find(": Listening for serial connection on port "), std::string::npos) << first;
    }
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, std::string("ERROR: cannot write standard output: ") +
                         (c.reader == late_reader::terminal ? "Input/output error" : "Broken pipe") + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOutputReaderGoneAfterALine,
    testing::Values(late_reader_case{"PipeBlockBuffered", nullptr, late_reader::pipe},
                    late_reader_case{"PipeLineBuffered", "-oL", late_reader::pipe},
                    late_reader_case{"PipeUnbuffered", "-o0", late_reader::pipe},
                    late_reader_case{"TerminalLineBuffered", nullptr, late_reader::terminal},
                    late_reader_case{"TerminalUnbuffered", "-o0", late_reader::terminal}),
    [](const testing::TestParamInfo<late_reader_case>& info) { return std::string(info.param.word); });

// Standard output a pipe its parent set non-blocking, its reader taking
// 4 KiB every 20 ms: the listing fills the pipe, and the write that finds
// no room fails. The run fails naming that write's reason, and the reader
// got the listing's start exactly: nothing of the program's own stands in
// it to find a reason out.
TEST(ProgramInformation, AListingIntoANonBlockingPipeFailsWithTheReasonOfItsWrite)
{
    flashimages::Folder folder;
    const std::string whole = folder / "listing.txt";
    const std::string script = "exec \"$0\" -l >\"$1\"";
    ASSERT_EQ(programtest::run_program("/bin/sh", {"-c", script, k_program, whole}).exit_code, 0);
    const std::string listing = text_of(whole);
    ASSERT_GT(listing.size(), 2u * 65536) << "the listing must not fit the pipe";

    int ends[2];
    ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
    ASSERT_EQ(0, ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK));
    programtest::given_streams given;
    given.output = ends[1];
    programtest::program_run run(k_program, {"-l"}, {}, given);
    ::close(ends[1]);
    std::string got;
    std::vector<char> buffer(4096);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_wait_ms);
    for (;;) {
        ::usleep(20000);
        const ssize_t n = ::read(ends[0], buffer.data(), buffer.size());
        if (n <= 0 || std::chrono::steady_clock::now() > give_up)
            break;
        got.append(buffer.data(), size_t(n));
    }
    ::close(ends[0]);
    const programtest::program_result r = run.finish(k_wait_ms);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "ERROR: cannot write standard output: Resource temporarily unavailable\n");
    EXPECT_FALSE(got.empty());
    EXPECT_LT(got.size(), listing.size());
    EXPECT_EQ(listing.compare(0, got.size(), got), 0) << "not the listing's start: " << got.size() << " bytes";
}

} // namespace programstreams
