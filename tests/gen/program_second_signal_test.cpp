// A second end signal while a flash save is being written, whichever way it
// writes: by name (a temporary renamed over the file), in place over a file
// of two links or of another owner, on standard output that is a regular
// file (`> log`, `>> log 2>&1`). The file is a file being written from the
// save's first step to its last, the image built in memory included: it is
// finished whole, and then the program ends by that signal at once. The
// saves after it do not begin, and the program's own lines still to come
// (the save's "Saved", the parameter log, --stat into a slow reader) are
// cut; the handler says which file it finished. The real program, headless.
#include "another_user.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace secondsignal {
namespace {

using flashimages::Bytes;

const std::string k_program = VELMORA_PROGRAM;
const int k_limit_ms = 180000; // for one wait on a busy machine
const size_t k_flash = 64u << 20;
// Random bytes compress slowly: building the image takes about a second,
// so two signals 50 ms apart both come while it is built.
const size_t k_loaded = 32u << 20;
const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

const Bytes& loaded_bytes()
{
    static const Bytes bytes = flashimages::randomBytes(k_loaded);
    return bytes;
}

// The loaded bytes, then the flash's fill words where nothing was loaded.
bool whole_image(const std::string& image)
{
    return flashimages::isSavedImage(image.data(), image.size(), loaded_bytes(), k_flash);
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A save's temporary beside `leaf` in `folder`: "<leaf>.XXXXXX".
bool temporary_beside(const std::string& folder, const std::string& leaf)
{
    return !programtest::temporaries(folder, leaf).empty();
}

const char* signal_name(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "?";
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

enum class save_way {
    by_name,           // a file of one link of ours: a temporary renamed over it
    second_link,       // in place: a rename would part the links
    another_owner,     // in place: root saves over uid 65534's file
    as_another_user,   // in place: uid 65534 saves over root's file of mode 0666
    output_truncated,  // /dev/stdout, the shell's `> log`
    output_and_error,  // /dev/stdout, the shell's `>> log 2>&1`
};

struct save_case {
    save_way way;
    int first;
    int second;
};

void PrintTo(const save_case& c, std::ostream* out)
{
    const char* const ways[] = {"by name",           "in place over a file of two links",
                                "in place over another owner's file", "in place as another user",
                                "on /dev/stdout > log", "on /dev/stdout >> log 2>&1"};
    *out << ways[int(c.way)] << ", " << signal_name(c.first) << " then " << signal_name(c.second);
}

std::string case_name(const testing::TestParamInfo<save_case>& info)
{
    const char* const ways[] = {"ByName",         "OverASecondLink", "OverAnotherOwnersFile",
                                "AsAnotherUser",  "OnOutputToALog",  "OnOutputAppendedWithError"};
    const auto word = [](int s) { return s == SIGINT ? "Int" : s == SIGTERM ? "Term" : "Hup"; };
    return std::string(ways[int(info.param.way)]) + word(info.param.first) + word(info.param.second);
}

class ProgramSecondSignalDuringASave : public testing::TestWithParam<save_case> {};

TEST_P(ProgramSecondSignalDuringASave, TheFileIsFinishedWholeThenTheProgramEnds)
{
    const save_case c = GetParam();
    const flashimages::Folder folder;
    const std::string image = folder.plain("loaded.img", loaded_bytes());
    const std::string saved = folder / "out.gz";
    const std::string later = folder / "later.gz";
    const std::string log = folder / "log.txt";
    const bool on_output = c.way == save_way::output_truncated || c.way == save_way::output_and_error;
    const Bytes old_image = flashimages::pattern(4096);
    if (!on_output)
        folder.gzip("out.gz", old_image);

    std::unique_ptr<programtest::another_user> nobody;
    if (c.way == save_way::another_owner || c.way == save_way::as_another_user) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root saves over another user's file, or runs the program as uid 65534";
    }
    if (c.way == save_way::second_link) {
        ASSERT_EQ(0, ::link(saved.c_str(), (folder / "out.link").c_str()));
    }
    if (c.way == save_way::another_owner) {
        ASSERT_EQ(0, ::chown(saved.c_str(), 65534, 65534));
    }
    if (c.way == save_way::as_another_user) {
        nobody = std::make_unique<programtest::another_user>(k_program);
        const std::string unavailable = nobody->unavailable_for(folder.path());
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_EQ(0, ::chmod(saved.c_str(), 0666));
        ASSERT_EQ(0, ::chmod(image.c_str(), 0644));
    }

    const std::string save_name = on_output ? "/dev/stdout" : saved;
    // The external system's flash saves after the board's.
    std::vector<std::string> arguments = {"-C", "board.flashloader0.fname=" + image,
                                          "-C", "board.flashloader0.fnameWrite=" + save_name,
                                          "-C", "extsys_harness0.extsys_flashloader.fnameWrite=" + later,
                                          "--simlimit", "0.001"};
    std::string program = k_program;
    if (nobody) {
        arguments = nobody->arguments(arguments);
        program = nobody->setpriv();
    }
    programtest::given_streams given;
    if (on_output) {
        const int flags = c.way == save_way::output_truncated ? O_TRUNC : O_APPEND;
        given.output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
        ASSERT_GE(given.output, 0);
        if (c.way == save_way::output_and_error)
            given.error = given.output;
    }
    programtest::program_run run(program, arguments, k_headless, given);
    if (given.output >= 0)
        ::close(given.output);
    const pid_t pid = run.pid();
    // Early in the save: the temporary made, or the image being built.
    if (c.way == save_way::by_name) {
        ASSERT_TRUE(run.wait_until([&] { return temporary_beside(folder.path(), "out.gz"); }, k_limit_ms));
    } else {
        ASSERT_TRUE(run.wait_until([&] { return programtest::holds_file(pid, "/memfd:flash image"); }, k_limit_ms));
    }
    run.send_signal(c.first);
    pause_ms(50);
    run.send_signal(c.second);
    const programtest::program_result r = run.finish(k_limit_ms);

    const std::string lines = on_output ? text(folder.raw("log.txt")) + r.err : r.out + r.err;
    EXPECT_EQ(r.signal, c.second) << "exit code " << r.exit_code << "\n" << lines.substr(0, 4000);
    if (on_output) {
        // One gzip member in the log, whole, only lines around it.
        const std::string all = text(folder.raw("log.txt"));
        const size_t at = all.find("\x1f\x8b");
        size_t end = 0;
        const std::string member = at == std::string::npos ? std::string() : flashimages::gunzipMember(all, at, end);
        EXPECT_TRUE(whole_image(member)) << "the log holds no whole image: " << all.size() << " bytes";
        EXPECT_EQ(all.substr(end).find("\x1f\x8b"), std::string::npos) << "a second image in the log";
    } else {
        EXPECT_TRUE(whole_image(text(folder.gunzip("out.gz")))) << "not the whole new image";
        EXPECT_FALSE(temporary_beside(folder.path(), "out.gz")) << "a temporary is left";
    }
    const std::string second = std::string("INFO: ") + signal_name(c.second) + " received: ";
    EXPECT_NE(lines.find(second + "the saves are finishing, then the program ends; a file being written is "
                                  "finished whole first\n"),
              std::string::npos)
        << lines.substr(0, 4000);
    EXPECT_NE(lines.find(second + "the writing of '" + save_name + "' is finished; the program ends\n"),
              std::string::npos)
        << lines.substr(0, 4000);
    // Its own lines after it are cut, and the saves after it never begin.
    EXPECT_EQ(lines.find("FlashLoader: Saved"), std::string::npos) << lines.substr(0, 4000);
    EXPECT_NE(::access(later.c_str(), F_OK), 0) << "a later save was made";
}

std::vector<save_case> every_save_case()
{
    std::vector<save_case> cases;
    const save_way ways[] = {save_way::by_name,         save_way::second_link,      save_way::another_owner,
                             save_way::as_another_user, save_way::output_truncated, save_way::output_and_error};
    for (const save_way way : ways)
        cases.push_back({way, SIGINT, SIGINT});
    for (const save_way way : {save_way::by_name, save_way::second_link, save_way::output_truncated}) {
        cases.push_back({way, SIGTERM, SIGTERM});
        cases.push_back({way, SIGHUP, SIGINT});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachWayOfSaving, ProgramSecondSignalDuringASave, testing::ValuesIn(every_save_case()),
                         case_name);

// Standard output and error on one live reader, far slower than the
// program's own lines at the end of the run (the parameter log, --stat:
// about 40 KB at 64 B/s, ten minutes): a second signal while the save's
// temporary exists lets the file finish, then ends the program at once.
enum class slow_reader_stream { pipe, terminal };

struct slow_reader_case {
    slow_reader_stream stream;
    int second;
};

void PrintTo(const slow_reader_case& c, std::ostream* out)
{
    *out << (c.stream == slow_reader_stream::pipe ? "a 4 KiB pipe" : "a terminal") << " read at 64 B/s, SIGINT then "
         << signal_name(c.second);
}

class ProgramSecondSignalBesideASlowReader : public testing::TestWithParam<slow_reader_case> {};

TEST_P(ProgramSecondSignalBesideASlowReader, TheProgramEndsOnceTheFileIsWhole)
{
    const slow_reader_case c = GetParam();
    const flashimages::Folder folder;
    const std::string image = folder.plain("loaded.img", loaded_bytes());
    const std::string saved = folder / "out.gz";
    int reader = -1;
    int writer = -1;
    if (c.stream == slow_reader_stream::pipe) {
        int ends[2] = {-1, -1};
        ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
        reader = ends[0];
        writer = ends[1];
        ASSERT_GE(::fcntl(writer, F_SETPIPE_SZ, 4096), 0);
    } else {
        ASSERT_TRUE(programtest::open_raw_pty(reader, writer, O_RDWR));
    }
    programtest::given_streams given;
    given.output = given.error = writer;
    programtest::program_run run(k_program,
                                 {"-C", "board.flashloader0.fname=" + image, "-C",
                                  "board.flashloader0.fnameWrite=" + saved, "--simlimit", "0.001", "--stat"},
                                 {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ZOLVAR_LOGPARAMS=1"}, given);
    ::close(writer);
    std::atomic<bool> slowly{false};
    std::thread slow([&] {
        char bytes[4096];
        // At once until the save begins, then 16 bytes every 250 ms; a
        // terminal's end is EIO once nobody holds it.
        while (::read(reader, bytes, slowly ? 16 : sizeof bytes) > 0)
            pause_ms(slowly ? 250 : 1);
    });
    const bool temporary = run.wait_until([&] { return temporary_beside(folder.path(), "out.gz"); }, k_limit_ms);
    slowly = true;
    if (temporary) {
        run.send_signal(SIGINT);
        pause_ms(50);
        run.send_signal(c.second);
    }
    // Far past the second or two the save takes; the program's own lines
    // at the reader's pace would take minutes.
    const programtest::program_result r = run.finish(60000);
    slowly = false; // what is left is taken at once
    slow.join();
    ::close(reader);
    ASSERT_TRUE(temporary) << "the save never began";
    EXPECT_EQ(r.signal, c.second) << "exit code " << r.exit_code;
    EXPECT_TRUE(whole_image(text(folder.gunzip("out.gz")))) << "not the whole new image";
    EXPECT_FALSE(temporary_beside(folder.path(), "out.gz")) << "a temporary is left";
}

const slow_reader_case k_slow_reader_cases[] = {
    {slow_reader_stream::pipe, SIGINT},
    {slow_reader_stream::pipe, SIGTERM},
    {slow_reader_stream::terminal, SIGINT},
    {slow_reader_stream::terminal, SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(EachStream, ProgramSecondSignalBesideASlowReader, testing::ValuesIn(k_slow_reader_cases));

} // namespace
} // namespace secondsignal
