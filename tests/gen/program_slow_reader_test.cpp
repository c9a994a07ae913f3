// A user's output named as the real program's own standard output or
// error (/dev/stdout, /dev/stderr, the FIFO the shell opened, by its
// name, a terminal, /dev/tty for the terminal that is the program's
// own), its reader slower than the program, and one end
// signal during its writing: a reader that reads steadily but slowly, one
// that reads in bursts 100 ms apart and one that pauses 2 s and goes on
// each get the whole output, and the program says it saved and exits as
// the signal leaves it; one that stops for good holds the save, as a save
// to any pipe, until a second signal cuts it: never "Saved", never an
// exit, and the cut said. The reader's bytes are taken exactly as it got
// them: where the save's stream carries the program's own lines too
// (standard output and error one pipe or one terminal), the signal's line
// comes after the image, never inside it; where only standard error
// carries the save, the line is on standard output.
#include "host/standard_streams.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>


#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace slowreader {

const std::string k_slow_program = VELMORA_PROGRAM;
const int k_slow_limit_ms = 180000; // for one run on a busy machine
const size_t k_slow_flash_size = 64u << 20;
const size_t k_slow_loaded_size = 2u << 20;
const std::vector<std::string> k_slow_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// The parameter log written to standard output when it names no file is
// one of the program's own outputs, in hand for no writer: its reader is
// cut once it has stopped, and only then.
enum class slow_writer { flash_save, parameter_log, plain_parameter_log };
enum class slow_stream {
    output,
    error,
    shells_fifo,
    terminal,
    error_beside_log, // standard error the reader's pipe, standard output a log file: `2>&1 >log | reader`
    both,             // standard output and error one pipe: `2>&1 | reader`
    terminal_both,    // a terminal carrying both, as an interactive shell gives them
    own_terminal,     // the same, the save on /dev/tty: the program's controlling terminal
};
enum class slow_reading { steadily_slower, in_bursts, pausing, stopped };

struct slow_case {
    slow_writer who;
    slow_stream where;
    slow_reading how;
    int signal = SIGINT; // sent once, and for a stopped reader twice
};

void PrintTo(const slow_case& c, std::ostream* out)
{
    const char* const writers[] = {"the flash save", "the parameter log", "the parameter log by default"};
    const char* const streams[] = {"on /dev/stdout",
                                   "on /dev/stderr",
                                   "on the shell's FIFO by name",
                                   "on a terminal",
                                   "on /dev/stderr, standard output a log file",
                                   "on /dev/stdout, standard error the same pipe",
                                   "on /dev/stdout, standard error the same terminal",
                                   "on /dev/tty, the terminal carrying standard output and error"};
    const char* const readers[] = {"read slower than written", "read in bursts 100 ms apart", "its reader pausing 2 s",
                                   "its reader stopped for good"};
    *out << writers[int(c.who)] << " " << streams[int(c.where)] << ", " << readers[int(c.how)]
         << (c.signal == SIGTERM ? ", SIGTERM" : "");
}

std::string slow_case_name(const testing::TestParamInfo<slow_case>& info)
{
    const char* const writers[] = {"FlashSave", "ParameterLog", "PlainParameterLog"};
    const char* const streams[] = {"OnOutput",          "OnError",           "OnTheShellsFifo",     "OnATerminal",
                                   "OnErrorBesideALog", "OnOutputWithError", "OnATerminalWithError",
                                   "OnItsOwnTerminal"};
    const char* const readers[] = {"ReadSlowly", "ReadInBursts", "ReaderPauses", "ReaderStops"};
    return std::string(writers[int(info.param.who)]) + streams[int(info.param.where)] + readers[int(info.param.how)] +
           (info.param.signal == SIGTERM ? "BySigterm" : "");
}

const flashimages::Bytes& slow_loaded()
{
    static const flashimages::Bytes bytes = [] {
        flashimages::Bytes made(k_slow_loaded_size);
        std::mt19937 random(20261228);
        for (uint8_t& b : made)
            b = uint8_t(random());
        return made;
    }();
    return bytes;
}

// The image in what the reader got, as it got it, is whole: one gzip
// member, after lines of the program's own only, to `end`, followed by
// lines only.
bool slow_flash_whole(const std::string& text, size_t& end)
{
    const size_t at = text.find("\x1f\x8b");
    end = 0;
    const std::string image = at == std::string::npos ? std::string() : flashimages::gunzipMember(text, at, end);
    const flashimages::Bytes& loaded = slow_loaded();
    const auto lines_only = [](const std::string& part) {
        return part.empty() || (part.back() == '\n' && part.find('\0') == std::string::npos &&
                                part.find("\x1f\x8b") == std::string::npos);
    };
    return image.size() == k_slow_flash_size &&
           image.compare(0, loaded.size(), std::string(loaded.begin(), loaded.end())) == 0 &&
           lines_only(text.substr(0, at)) && lines_only(text.substr(end));
}

// The writer's arguments and environment for the output `name`.
void slow_setting(slow_writer who, const std::string& name, const std::string& image,
                  std::vector<std::string>& arguments, std::vector<std::string>& environment)
{
    arguments = {"--simlimit", "0.001"};
    environment = k_slow_headless;
    if (who == slow_writer::flash_save) {
        arguments.insert(arguments.begin(), {"-C", "board.flashloader0.fname=" + image, "-C",
                                             "board.flashloader0.fnameWrite=" + name});
    } else if (who == slow_writer::parameter_log) {
        environment.insert(environment.end(), {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + name});
    } else {
        environment.push_back("ZOLVAR_LOGPARAMS=1");
    }
}

// Where descriptor `fd` of `pid` leads.
std::string slow_target(pid_t pid, int fd)
{
    char target[256];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

class ProgramSlowReader : public testing::TestWithParam<slow_case> {};

TEST_P(ProgramSlowReader, OneSignalFinishesTheOutputAndOnlyASecondCutsIt)
{
    const slow_case c = GetParam();
    const flashimages::Folder folder;
    const std::string image = folder.plain("loaded.img", slow_loaded());
    // The parameter log as a file of its own gets it.
    std::string reference;
    if (c.who != slow_writer::flash_save) {
        std::vector<std::string> arguments, environment;
        slow_setting(slow_writer::parameter_log, folder / "reference.txt", image, arguments, environment);
        programtest::program_run run(k_slow_program, arguments, environment);
        const programtest::program_result r = run.finish(k_slow_limit_ms);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const flashimages::Bytes bytes = folder.raw("reference.txt");
        reference.assign(bytes.begin(), bytes.end());
        ASSERT_GT(reference.size(), 8192u);
    }
    // The stream: a pipe (a page for the parameter log, so that it waits on
    // its reader from its first pages on); the FIFO's name is the output's.
    int ends[2] = {-1, -1};
    const bool on_error = c.where == slow_stream::error || c.where == slow_stream::error_beside_log;
    const bool on_a_terminal = c.where == slow_stream::terminal || c.where == slow_stream::terminal_both ||
                               c.where == slow_stream::own_terminal;
    std::string name = on_error ? "/dev/stderr" : c.where == slow_stream::own_terminal ? "/dev/tty" : "/dev/stdout";
    if (c.where == slow_stream::shells_fifo) {
        name = folder / "stream.fifo";
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        ends[0] = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ends[1] = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    } else if (on_a_terminal) {
        // Raw, so that the image and the lines reach it as written.
        ends[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_TRUE(ends[0] >= 0 && ::grantpt(ends[0]) == 0 && ::unlockpt(ends[0]) == 0);
        ends[1] = ::open(::ptsname(ends[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
        struct termios raw {};
        ASSERT_EQ(::tcgetattr(ends[1], &raw), 0);
        ::cfmakeraw(&raw);
        ASSERT_EQ(::tcsetattr(ends[1], TCSANOW, &raw), 0);
    } else {
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    }
    ASSERT_GE(ends[0], 0);
    ASSERT_GE(ends[1], 0);
    if (c.who != slow_writer::flash_save && !on_a_terminal)
        ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    programtest::given_streams given;
    (on_error ? given.error : given.output) = ends[1];
    const bool both_on_it =
        c.where == slow_stream::both || c.where == slow_stream::terminal_both || c.where == slow_stream::own_terminal;
    if (both_on_it)
        given.error = ends[1];
    // /dev/tty names it only where it is the program's controlling terminal.
    if (c.where == slow_stream::own_terminal)
        given.terminal = ::ptsname(ends[0]);
    const std::string log_name = folder / "log.txt";
    if (c.where == slow_stream::error_beside_log) {
        given.output = ::open(log_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(given.output, 0);
    }
    std::vector<std::string> arguments, environment;
    slow_setting(c.who, name, image, arguments, environment);
    programtest::program_run run(k_slow_program, arguments, environment, given);
    ::close(ends[1]);
    if (c.where == slow_stream::error_beside_log)
        ::close(given.output);

    std::string seen;
    std::vector<char> buffer(64u << 10);
    // Takes at most `most` bytes there are; false at the end of the stream
    // (a terminal's, once nobody holds it open, is EIO).
    const auto take = [&](size_t most) {
        const ssize_t n = ::read(ends[0], buffer.data(), std::min(most, buffer.size()));
        if (n > 0)
            seen.append(buffer.data(), size_t(n));
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    };
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    const std::string begins = c.who == slow_writer::flash_save ? std::string("\x1f\x8b") : reference.substr(0, 200);
    // Slowly until the writer has begun: the signal comes during its writing.
    const auto start = std::chrono::steady_clock::now();
    while (seen.find(begins) == std::string::npos && take(512) &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(k_slow_limit_ms))
        pause(5);
    ASSERT_NE(seen.find(begins), std::string::npos) << "the writer never began";
    run.send_signal(c.signal);
    const auto signalled = std::chrono::steady_clock::now();
    bool open = true;
    if (c.how == slow_reading::stopped && c.who != slow_writer::plain_parameter_log) {
        // Long past the time a stream with no room and nothing taken
        // counts as stopped (a terminal's own, longer): the save is held,
        // not cut.
        pause((on_a_terminal ? zv::terminalStoppedAfterMs : zv::stoppedAfterMs) + 1500);
        const std::string target = slow_target(run.pid(), on_error ? 2 : 1);
        EXPECT_FALSE(target.empty()) << "the program ended at one signal";
        EXPECT_EQ(target.find("/dev/null"), std::string::npos) << "the stream was cut at one signal";
        run.send_signal(c.signal);
    }
    while (open && c.how != slow_reading::stopped) {
        switch (c.how) {
        case slow_reading::steadily_slower:
            open = take(8192);
            pause(20);
            break;
        case slow_reading::in_bursts:
            for (int i = 0; i < 16 && open; ++i)
                open = take(buffer.size());
            pause(100);
            break;
        case slow_reading::pausing: {
            open = take(8192);
            pause(20);
            const auto since = std::chrono::steady_clock::now() - signalled;
            if (since > std::chrono::milliseconds(100) && since < std::chrono::milliseconds(200))
                pause(2000);
            break;
        }
        case slow_reading::stopped: break;
        }
    }
    const programtest::program_result r = run.finish(k_slow_limit_ms);
    ::close(ends[0]);
    std::string program_lines = c.where == slow_stream::error ? r.out : seen;
    if (c.where == slow_stream::error_beside_log) {
        const flashimages::Bytes log = folder.raw("log.txt");
        program_lines.assign(log.begin(), log.end());
    }
    const std::string signal_line = c.signal == SIGTERM ? "INFO: SIGTERM received: " : "INFO: SIGINT received: ";
    const std::string saved = "FlashLoader: Saved 64MB to file '" + name + "'";
    // SIGINT leaves the exit code as it is; another end signal makes it
    // 128 + the signal, as a shell shows a process it ended.
    const int expected_exit = c.signal == SIGINT ? 0 : 128 + c.signal;
    if (c.how == slow_reading::stopped && c.who == slow_writer::plain_parameter_log) {
        // One signal: the program's own output is cut once its reader is
        // found stopped, and the run ends.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, expected_exit) << r.err;
        EXPECT_EQ(seen.find(reference), std::string::npos) << "the stopped reader got it all";
        EXPECT_NE(r.err.find("INFO: standard output, whose reader has stopped reading, is cut\n"), std::string::npos)
            << r.err;
    } else if (c.how != slow_reading::stopped) {
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, expected_exit) << r.err;
        if (c.who == slow_writer::flash_save) {
            size_t end = 0;
            EXPECT_TRUE(slow_flash_whole(seen, end))
                << "the image is not whole: " << seen.size() << " bytes, the signal's line at "
                << static_cast<long long>(seen.find(signal_line));
            EXPECT_NE(program_lines.find(saved), std::string::npos) << program_lines.substr(0, 2000);
            // On the other stream, or on the save's own after the image.
            if (on_error) {
                EXPECT_NE(program_lines.find(signal_line), std::string::npos) << "the signal's line is lost";
            }
            if (both_on_it) {
                EXPECT_NE(seen.find(signal_line, end), std::string::npos) << "no signal's line after the image";
            }
        } else {
            EXPECT_NE(seen.find(reference), std::string::npos) << "the parameter log is not whole: " << seen.size();
        }
        EXPECT_EQ((r.err + seen).find("is cut"), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.signal, c.signal) << "exit code " << r.exit_code << "\n" << r.err;
        EXPECT_EQ(program_lines.find(saved), std::string::npos);
        // Said on the other stream; with both on the stopped one, nowhere.
        const std::string cut_line = "received: the writing of '" + name + "' is cut; the program ends";
        if (c.where == slow_stream::error_beside_log) {
            EXPECT_NE(program_lines.find(cut_line), std::string::npos) << program_lines;
        } else if (c.where != slow_stream::error && !both_on_it) {
            EXPECT_NE(r.err.find(cut_line), std::string::npos) << r.err;
        }
    }
}

std::vector<slow_case> every_slow_case()
{
    std::vector<slow_case> cases;
    const slow_reading readers[] = {slow_reading::steadily_slower, slow_reading::in_bursts, slow_reading::pausing,
                                    slow_reading::stopped};
    for (const slow_writer who : {slow_writer::flash_save, slow_writer::parameter_log})
        for (const slow_stream where :
             {slow_stream::output, slow_stream::error, slow_stream::shells_fifo, slow_stream::terminal})
            for (const slow_reading how : readers)
                cases.push_back({who, where, how});
    for (const slow_stream where : {slow_stream::output, slow_stream::terminal})
        for (const slow_reading how : readers)
            cases.push_back({slow_writer::plain_parameter_log, where, how});
    // From outside, as a service manager ends it.
    for (const slow_reading how : readers)
        cases.push_back({slow_writer::flash_save, slow_stream::output, how, SIGTERM});
    // The save's stream carries the program's own lines too, or standard
    // error alone carries it: the signal's line stays out of the image.
    for (const slow_stream where : {slow_stream::error_beside_log, slow_stream::both, slow_stream::terminal_both})
        for (const slow_reading how : {slow_reading::steadily_slower, slow_reading::in_bursts, slow_reading::stopped})
            for (const int signal : {SIGINT, SIGTERM})
                cases.push_back({slow_writer::flash_save, where, how, signal});
    for (const slow_reading how : {slow_reading::steadily_slower, slow_reading::pausing})
        cases.push_back({slow_writer::flash_save, slow_stream::error, how, SIGTERM});
    for (const slow_reading how : {slow_reading::steadily_slower, slow_reading::in_bursts, slow_reading::stopped})
        cases.push_back({slow_writer::flash_save, slow_stream::own_terminal, how});
    cases.push_back({slow_writer::flash_save, slow_stream::own_terminal, slow_reading::steadily_slower, SIGTERM});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWriterStreamAndReader, ProgramSlowReader, testing::ValuesIn(every_slow_case()),
                         slow_case_name);

} // namespace slowreader
