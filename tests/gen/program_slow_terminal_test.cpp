// The real program's own end-of-run lines (--stat and the parameter log,
// about 40 KB) on a terminal that carries both its standard streams, as a
// slow remote terminal or a low-speed serial line does, and one end signal
// during their writing: a reader that takes 100 bytes a second, a few at a
// time, keeps the stream for as long as it reads so, well past the
// terminal's time for a stopped reader, gets every line and the program
// exits as the signal leaves it; one that stops is cut, and the program
// ends at that one signal. Without a POSIX timer for the checks the same.
#include "host/standard_streams.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace slowterminal {

const std::string k_terminal_program = VELMORA_PROGRAM;
const int k_terminal_limit_ms = 180000; // for one run on a busy machine
const std::vector<std::string> k_terminal_arguments = {"--stat", "--simlimit", "0.001"};
const std::vector<std::string> k_terminal_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
// How long a reader reads slowly after the signal: a terminal with nothing
// taken would be cut twice over meanwhile. The log is far from written by
// then.
const int k_terminal_slow_ms = 30000;
static_assert(k_terminal_slow_ms > 2 * zv::terminalStoppedAfterMs, "well past the terminal's time");

struct terminal_case {
    const char* what;
    const char* name;
    int signal;
    int rate;   // bytes a second the reader takes after the signal; 0: none
    int taken;  // bytes it takes at a time, rate / taken times a second
    bool timer; // without one (no queued signal left to the user) a thread checks
};

void PrintTo(const terminal_case& c, std::ostream* out) { *out << c.what; }

std::string terminal_case_name(const testing::TestParamInfo<terminal_case>& info) { return info.param.name; }

// Where descriptor `fd` of `pid` leads.
std::string terminal_target(pid_t pid, int fd)
{
    char target[256];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

// `seen` holds the log `reference` whole, in order, where the signal's
// line, which the terminal carries too, may lie between two of its writes
// (a write the checks' signal interrupts returns with a part of a line).
bool log_whole(const std::string& seen, const std::string& reference, int signal)
{
    const size_t at = seen.find(reference.substr(0, 200));
    if (at == std::string::npos)
        return false;
    const std::string said = signal == SIGTERM ? "INFO: SIGTERM received: " : "INFO: SIGINT received: ";
    std::string expected = reference;
    const size_t line = seen.find(said, at);
    const size_t end = line == std::string::npos ? line : seen.find('\n', line);
    if (end != std::string::npos && line - at < reference.size())
        expected.insert(line - at, seen, line, end + 1 - line);
    return seen.compare(at, expected.size(), expected) == 0;
}

// Where `seen` and `reference` part, and what each holds there.
std::string first_difference(const std::string& seen, const std::string& reference)
{
    const size_t at = std::min(seen.find(reference.substr(0, 200)), seen.size());
    size_t i = 0;
    while (at + i < seen.size() && i < reference.size() && seen[at + i] == reference[i])
        ++i;
    return "parted " + std::to_string(i) + " bytes into the log: got \"" + seen.substr(at + i, 120) +
           "\", the log has \"" + reference.substr(i, 120) + "\"";
}

class ProgramSlowTerminal : public testing::TestWithParam<terminal_case> {};

TEST_P(ProgramSlowTerminal, OnlyAStoppedReaderIsCut)
{
    const terminal_case& c = GetParam();
    const flashimages::Folder folder;
    // The parameter log as a file of its own gets it.
    std::vector<std::string> environment = k_terminal_headless;
    environment.insert(environment.end(), {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + folder / "reference.txt"});
    programtest::program_run reference_run(k_terminal_program, k_terminal_arguments, environment);
    const programtest::program_result first = reference_run.finish(k_terminal_limit_ms);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const flashimages::Bytes bytes = folder.raw("reference.txt");
    const std::string reference(bytes.begin(), bytes.end());
    ASSERT_GT(reference.size(), 8192u);

    // Raw, so that the lines reach it as written.
    int master = -1, slave = -1;
    ASSERT_TRUE(programtest::open_raw_pty(master, slave, O_RDWR));
    ASSERT_EQ(::fcntl(master, F_SETFL, O_NONBLOCK), 0);
    const std::string terminal = ::ptsname(master);
    environment = k_terminal_headless;
    environment.push_back("ZOLVAR_LOGPARAMS=1");
    std::vector<std::string> words = k_terminal_arguments;
    words.insert(words.begin(), k_terminal_program);
    if (!c.timer)
        words.insert(words.begin(), {"/usr/bin/prlimit", "--sigpending=0"});
    const std::string runner = words.front();
    words.erase(words.begin());
    programtest::given_streams given;
    given.output = given.error = slave;
    programtest::program_run run(runner, words, environment, given);
    ::close(slave);

    std::string seen;
    std::vector<char> buffer(64u << 10);
    // Takes at most `most` bytes there are; false at the end of the stream
    // (EIO once nobody holds the terminal open).
    const auto take = [&](size_t most) {
        const ssize_t n = ::read(master, buffer.data(), std::min(most, buffer.size()));
        if (n > 0)
            seen.append(buffer.data(), size_t(n));
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    };
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Slowly until the log has begun: the signal comes during its writing,
    // the terminal full.
    const std::string begins = reference.substr(0, 200);
    const auto start = std::chrono::steady_clock::now();
    while (seen.find(begins) == std::string::npos && take(512) &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(k_terminal_limit_ms))
        pause(5);
    ASSERT_NE(seen.find(begins), std::string::npos) << "the log never began";
    run.send_signal(c.signal);
    const bool reads = c.rate > 0;
    if (reads) {
        // `taken` bytes at a time, never ahead of the rate.
        const auto signalled = std::chrono::steady_clock::now();
        const int period_ms = 1000 * c.taken / c.rate;
        size_t taken = 0;
        for (int i = 0; i < k_terminal_slow_ms / period_ms; ++i) {
            pause(period_ms);
            const size_t due = size_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - signalled)
                                          .count() *
                                      c.rate / 1000);
            const size_t most = std::min(size_t(c.taken), due - taken);
            const size_t before = seen.size();
            ASSERT_TRUE(most == 0 || take(most)) << "the program ended while read slowly";
            taken += seen.size() - before;
        }
        // Still writing the log, on the terminal.
        for (const int fd : {1, 2})
            EXPECT_EQ(terminal_target(run.pid(), fd), terminal) << "descriptor " << fd;
        // The rest at once.
        while (take(buffer.size()) &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(k_terminal_limit_ms))
            pause(1);
    }
    const programtest::program_result r = run.finish(k_terminal_limit_ms);
    while (take(buffer.size()) && seen.size() < (16u << 20)) {
    }
    ::close(master);
    EXPECT_EQ(r.signal, 0);
    // SIGINT leaves the exit code as it is; another end signal makes it
    // 128 + the signal.
    EXPECT_EQ(r.exit_code, c.signal == SIGINT ? 0 : 128 + c.signal) << seen.substr(0, 2000);
    if (reads) {
        EXPECT_TRUE(log_whole(seen, reference, c.signal)) << "the log is not whole: " << seen.size() << " bytes, "
                                                     << first_difference(seen, reference);
        EXPECT_EQ(seen.find("is cut"), std::string::npos) << seen.substr(0, 2000);
    } else {
        EXPECT_FALSE(log_whole(seen, reference, c.signal)) << "the stopped reader got it all";
    }
}

INSTANTIATE_TEST_SUITE_P(EachSignalAndReader, ProgramSlowTerminal,
                         testing::Values(terminal_case{"read at 100 B/s in 10-byte reads, SIGINT", "ReadSlowly",
                                                       SIGINT, 100, 10, true},
                                         terminal_case{"read at 100 B/s in 5-byte reads, SIGINT",
                                                       "ReadSlowlyInSmallerReads", SIGINT, 100, 5, true},
                                         terminal_case{"read at 100 B/s in 10-byte reads, SIGTERM",
                                                       "ReadSlowlyBySigterm", SIGTERM, 100, 10, true},
                                         terminal_case{"read at 100 B/s in 10-byte reads, no timer",
                                                       "ReadSlowlyWithoutATimer", SIGINT, 100, 10, false},
                                         terminal_case{"its reader stopped, SIGINT", "ReaderStops", SIGINT, 0, 0,
                                                       true}),
                         terminal_case_name);

} // namespace slowterminal
