// The real program's standard streams at the two ends of a run: started
// without some of them, its own files and pipes never take their numbers;
// a listing, the help or the version whose reader has gone ends as such a
// tool ends.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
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
