// A second end signal while a flash save is being written, whichever way it
// writes: by name (a temporary renamed over the file), in place over a file
// of two links or of another owner, on standard output that is a regular
// file (`> log`, `>> log 2>&1`). The file is a file being written from the
// save's first step to its last, the image built in memory included: its
// writing is carried to its end, and then the program ends by that signal
// at once. The saves after it do not begin, and the program's own lines
// still to come (the save's "Saved" or its failure, the parameter log,
// --stat into a slow reader) are cut; the handler says how the writing of
// the file ended: finished, or failed, why, and what became of the file
// (a full file system, a device that loses its write-back). The real
// program, headless.
#include "another_user.h"
#include "loop_device.h"
#include "program_runner.h"
#include "traced_program.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/other_user.h"
#include "host/library_loader.h"
#include "tests/host/capabilities.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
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
// so two signals, the second sent once the program has seen the first,
// both come while it is built.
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

// The line of the handler for `signal`, on standard error or where else
// the program says it.
std::string received(int signal) { return std::string("INFO: ") + signal_name(signal) + " received: "; }

// The signal's word in a case's name.
const char* signal_word(int signal) { return signal == SIGINT ? "Int" : signal == SIGTERM ? "Term" : "Hup"; }

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

enum class save_way {
    by_name,           // a file of one link of ours: a temporary renamed over it
    second_link,       // in place: a rename would part the links
    another_owner,     // in place: root saves over the other user's file
    as_another_user,   // in place: the other user saves over root's file of mode 0666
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
    return std::string(ways[int(info.param.way)]) + signal_word(info.param.first) + signal_word(info.param.second);
}

class ProgramSecondSignalDuringASave : public testing::TestWithParam<save_case> {};

TEST_P(ProgramSecondSignalDuringASave, TheFileIsWholeThenTheProgramEnds)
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
            GTEST_SKIP() << "only root saves over another user's file, or runs the program as another user";
    }
    if (c.way == save_way::second_link) {
        ASSERT_EQ(0, ::link(saved.c_str(), (folder / "out.link").c_str()));
    }
    if (c.way == save_way::another_owner) {
        ASSERT_TRUE(folder.entries().changeOwner("out.gz", hosttest::otherUser(), hosttest::otherUsersGroup()));
    }
    if (c.way == save_way::as_another_user) {
        nobody = std::make_unique<programtest::another_user>(k_program);
        const std::string unavailable = nobody->unavailable_for(folder.path());
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(folder.entries().changeMode("out.gz", 0666));
        ASSERT_TRUE(folder.entries().changeMode("loaded.img", 0644));
        // The file any user may write lies where the other user's group
        // alone may enter: no other process of any user changes it.
        ASSERT_EQ(0, ::fchown(folder.entries().fd(), 0, hosttest::otherUsersGroup())) << std::strerror(errno);
        ASSERT_EQ(0, ::fchmod(folder.entries().fd(), 0750)) << std::strerror(errno);
        // The save in place is seen begun by the memory file the program
        // holds, which root may see in another user's program only with
        // the right.
        REQUIRE_CAPABILITY(CAP_SYS_PTRACE, "a look at where another user's program's descriptors lead");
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
    // The second once the program has seen the first: sent blind, two of
    // one signal may meet as one pending signal, and another thread may
    // handle the second first. Its line, where the save's stream holds it
    // back till its end, cannot be waited for: the two are one signal
    // there, and the first taken is enough.
    if (c.way == save_way::output_and_error) {
        ASSERT_EQ(c.first, c.second);
        EXPECT_TRUE(run.send_signal_and_wait_taken(c.first, k_limit_ms));
    } else {
        run.send_signal(c.first);
        EXPECT_TRUE(run.wait_for_error_output(received(c.first), k_limit_ms)) << run.error_output();
    }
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
                                  "carried to its end first\n"),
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
    std::mutex seen_mutex;
    std::string seen; // what was read at once
    std::thread slow([&] {
        char bytes[4096];
        // At once until the save has begun and the first signal is seen,
        // then 16 bytes every 250 ms; a terminal's end is EIO once nobody
        // holds it.
        for (ssize_t n; (n = ::read(reader, bytes, slowly ? 16 : sizeof bytes)) > 0;) {
            if (!slowly) {
                const std::lock_guard<std::mutex> lock(seen_mutex);
                seen.append(bytes, size_t(n));
            }
            pause_ms(slowly ? 250 : 1);
        }
    });
    const bool temporary = run.wait_until([&] { return temporary_beside(folder.path(), "out.gz"); }, k_limit_ms);
    if (temporary) {
        // The second once the program has seen the first (its line read).
        run.send_signal(SIGINT);
        EXPECT_TRUE(run.wait_until(
            [&] {
                const std::lock_guard<std::mutex> lock(seen_mutex);
                return seen.find(received(SIGINT)) != std::string::npos;
            },
            k_limit_ms));
    }
    slowly = true;
    if (temporary)
        run.send_signal(c.second);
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

// The shown name a handler's line gives `name`: the name itself, or its
// start and "..." where it is longer than a line holds.
bool shown_as(const std::string& name, const std::string& shown)
{
    const std::string cut = "...";
    if (shown == name)
        return true;
    return shown.size() > cut.size() && shown.compare(shown.size() - cut.size(), cut.size(), cut) == 0 &&
           name.compare(0, shown.size() - cut.size(), shown, 0, shown.size() - cut.size()) == 0;
}

// The line of the end that says, after "<prefix>'<name>", `rest`; the shown
// name it gives is in `shown`. Empty when no line does.
std::string end_line(const std::string& lines, const std::string& prefix, const std::string& rest,
                     std::string& shown)
{
    for (size_t at = lines.find(prefix); at != std::string::npos; at = lines.find(prefix, at + 1)) {
        const size_t line_end = lines.find('\n', at);
        if (line_end == std::string::npos)
            break;
        const std::string line = lines.substr(at, line_end + 1 - at);
        if (line.size() < prefix.size() + rest.size() ||
            line.compare(line.size() - rest.size(), rest.size(), rest) != 0)
            continue;
        shown = line.substr(prefix.size(), line.size() - prefix.size() - rest.size());
        return line;
    }
    return std::string();
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The save fails while a second end signal waits for it: its writing is
// carried to its end all the same (never cut), then the program ends by
// that signal, the saves after it not begun, and the end says that the
// writing failed, why, and what became of the file, never that it is
// finished. Each way a save writes, on a small file system that cannot take
// the image: by name (the temporary finds no room: the old image stays and
// no temporary is left), in place over a file of two links (the room is
// reserved first: the old image stays), over a loop device whose store
// cannot take what it caches (the sync fails: the device may hold a part of
// it), a new file in place because its name leaves no room for a
// temporary's suffix (it is removed before the program ends).
enum class failing_way {
    by_name,
    second_link,
    device_losing_its_write_back,
    new_file_of_a_long_name,
};

struct failing_case {
    failing_way way;
    int first;
    int second;
};

const char* const k_failing_ways[] = {"by name on a full disk", "in place over a second link on a full disk",
                                      "over a device that loses its write-back",
                                      "a new file of a NAME_MAX-long name on a full disk"};

void PrintTo(const failing_case& c, std::ostream* out)
{
    *out << k_failing_ways[int(c.way)] << ", " << signal_name(c.first) << " then " << signal_name(c.second);
}

std::string failing_case_name(const testing::TestParamInfo<failing_case>& info)
{
    const char* const ways[] = {"ByName", "OverASecondLink", "OverADeviceLosingItsWriteBack", "ANewFileOfALongName"};
    return std::string(ways[int(info.param.way)]) + signal_word(info.param.first) + signal_word(info.param.second);
}

class ProgramSecondSignalDuringASaveThatFails : public testing::TestWithParam<failing_case> {};

TEST_P(ProgramSecondSignalDuringASaveThatFails, TheEndSaysItFailedAndWhatBecameOfTheFile)
{
    const failing_case c = GetParam();
    const flashimages::Folder folder;
    const std::string image = folder.plain("loaded.img", loaded_bytes());
    const std::string later = folder / "later.gz";
    const bool device_way = c.way == failing_way::device_losing_its_write_back;
    // The image compresses to a little more than the 32 MiB loaded: a disk
    // of 24 MiB takes most of it first, and a device's store of 16 MiB
    // loses half of what the device cached.
    const hosttest::SmallFileSystem small(folder / "small", device_way ? 16u << 20 : 24u << 20);
    if (!small.unavailable().empty())
        GTEST_SKIP() << small.unavailable();
    const Bytes old_image = flashimages::pattern(4096);
    std::string saved;
    std::string leaf = "out.gz";
    std::unique_ptr<programtest::LoopDevice> device;
    std::string left = "it keeps what it held";
    std::vector<std::string> reasons = {zv::systemErrorText(ENOSPC)};
    switch (c.way) {
    case failing_way::by_name:
        saved = folder.gzip("small/out.gz", old_image);
        break;
    case failing_way::second_link:
        saved = folder.gzip("small/out.gz", old_image);
        ASSERT_EQ(0, ::link(saved.c_str(), (small.path() + "/out.link").c_str())) << std::strerror(errno);
        break;
    case failing_way::device_losing_its_write_back: {
        const std::string backing = small.path() + "/device.img";
        const int made = ::open(backing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(made, 0) << std::strerror(errno);
        ASSERT_EQ(::ftruncate(made, 70 << 20), 0) << std::strerror(errno);
        ::close(made);
        device = std::make_unique<programtest::LoopDevice>(backing);
        if (!device->unavailable().empty())
            GTEST_SKIP() << device->unavailable();
        saved = device->path();
        leaf.clear();
        left = "it may hold a part of what was written";
        // The block layer reports a lost write-back as an I/O error; a
        // kernel may pass the store's "no space" on instead.
        reasons.insert(reasons.begin(), zv::systemErrorText(EIO));
        break;
    }
    case failing_way::new_file_of_a_long_name:
        leaf = std::string(NAME_MAX, 'n');
        saved = small.path() + "/" + leaf;
        left = "the file it was to make is removed";
        break;
    }

    programtest::program_run run(k_program,
                                 {"-C", "board.flashloader0.fname=" + image, "-C",
                                  "board.flashloader0.fnameWrite=" + saved, "-C",
                                  "extsys_harness0.extsys_flashloader.fnameWrite=" + later, "--simlimit", "0.001"},
                                 k_headless);
    const pid_t pid = run.pid();
    // Early in the save: the temporary made, or the image being built.
    if (c.way == failing_way::by_name) {
        ASSERT_TRUE(run.wait_until([&] { return temporary_beside(small.path(), leaf); }, k_limit_ms));
    } else {
        ASSERT_TRUE(run.wait_until([&] { return programtest::holds_file(pid, "/memfd:flash image"); }, k_limit_ms));
    }
    // The second once the program has seen the first (as above).
    run.send_signal(c.first);
    EXPECT_TRUE(run.wait_for_error_output(received(c.first), k_limit_ms)) << run.error_output();
    run.send_signal(c.second);
    const programtest::program_result r = run.finish(k_limit_ms);

    const std::string lines = r.out + r.err;
    EXPECT_EQ(r.signal, c.second) << "exit code " << r.exit_code << "\n" << lines.substr(0, 4000);
    const std::string second = std::string("INFO: ") + signal_name(c.second) + " received: ";
    EXPECT_NE(lines.find(second + "the saves are finishing, then the program ends; a file being written is "
                                  "carried to its end first\n"),
              std::string::npos)
        << lines.substr(0, 4000);
    std::string said;
    std::string shown;
    for (const std::string& reason : reasons) {
        if (said.empty())
            said = end_line(lines, second + "the writing of '",
                            "' failed (" + reason + "); " + left + "; the program ends\n", shown);
    }
    EXPECT_FALSE(said.empty()) << "no line says the writing failed (" << reasons.front() << "); " << left << "\n"
                               << lines.substr(0, 4000);
    EXPECT_TRUE(said.empty() || shown_as(saved, shown)) << said;
    EXPECT_EQ(count_of(lines, "the writing of '"), 1u) << lines.substr(0, 4000);
    EXPECT_EQ(lines.find("' is finished; the program ends"), std::string::npos) << lines.substr(0, 4000);
    // Its own lines after it are cut, and the saves after it never begin.
    EXPECT_EQ(lines.find("FlashLoader: Saved"), std::string::npos) << lines.substr(0, 4000);
    EXPECT_NE(::access(later.c_str(), F_OK), 0) << "a later save was made";
    switch (c.way) {
    case failing_way::by_name:
    case failing_way::second_link:
        EXPECT_TRUE(folder.gunzip("small/out.gz") == old_image) << "the old image is not kept";
        break;
    case failing_way::new_file_of_a_long_name:
        EXPECT_NE(::access(saved.c_str(), F_OK), 0) << "the new file is left";
        break;
    case failing_way::device_losing_its_write_back:
        break;
    }
    if (!leaf.empty()) {
        EXPECT_FALSE(temporary_beside(small.path(), leaf)) << "a temporary is left";
    }
}

std::vector<failing_case> every_failing_case()
{
    std::vector<failing_case> cases;
    for (const failing_way way : {failing_way::by_name, failing_way::second_link,
                                  failing_way::device_losing_its_write_back, failing_way::new_file_of_a_long_name}) {
        cases.push_back({way, SIGINT, SIGINT});
        cases.push_back({way, SIGTERM, SIGTERM});
        cases.push_back({way, SIGHUP, SIGINT});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachWayOfSaving, ProgramSecondSignalDuringASaveThatFails,
                         testing::ValuesIn(every_failing_case()), failing_case_name);

// The save by name gives its temporary up where the temporary cannot take
// the file's group (the other user over its own file of group 0, a group it is
// not in) and writes in place. A second end signal while that temporary
// exists waits for the in-place save, the file being written from there,
// and the end says how that ended: finished, the file holding the new
// image, only where it ended whole; on a full disk it failed and the old
// image stays. strace delays the temporary's fchown and its removal, so
// that each signal comes while the temporary is in hand.
enum class fallback_ends { whole, on_a_full_disk };

struct fallback_case {
    fallback_ends ends;
    int first;
    int second;
};

void PrintTo(const fallback_case& c, std::ostream* out)
{
    *out << (c.ends == fallback_ends::whole ? "in place, whole" : "in place on a full disk") << ", "
         << signal_name(c.first) << " then " << signal_name(c.second);
}

std::string fallback_case_name(const testing::TestParamInfo<fallback_case>& info)
{
    return std::string(info.param.ends == fallback_ends::whole ? "Whole" : "OnAFullDisk") +
           signal_word(info.param.first) + signal_word(info.param.second);
}

class ProgramSecondSignalWhereTheRenameIsGivenUp : public testing::TestWithParam<fallback_case> {};

TEST_P(ProgramSecondSignalWhereTheRenameIsGivenUp, OnlyTheInPlaceSaveSaysHowItEnded)
{
    const fallback_case c = GetParam();
    const std::string strace = programtest::tool_path("strace");
    if (strace.empty())
        GTEST_SKIP() << "strace is not installed";
    if (!programtest::strace_traces_here())
        GTEST_SKIP() << "strace cannot trace here";
    const flashimages::Folder folder;
    std::unique_ptr<hosttest::SmallFileSystem> small;
    std::string base = folder.path();
    if (c.ends == fallback_ends::on_a_full_disk) {
        small = std::make_unique<hosttest::SmallFileSystem>(folder / "small", 16u << 20);
        if (!small->unavailable().empty())
            GTEST_SKIP() << small->unavailable();
        base = small->path();
    }
    const programtest::another_user nobody{k_program};
    const std::string unavailable = nobody.unavailable_for(folder.path());
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string image = folder.plain("loaded.img", loaded_bytes());
    ASSERT_TRUE(folder.entries().changeMode("loaded.img", 0644));
    // the other user's folder: its image made first, the folder lent last.
    const std::string in_rw = small ? "small/rw" : "rw";
    const std::string rw = base + "/rw";
    ASSERT_TRUE(folder.entries().makeFolder(in_rw));
    const std::string saved = rw + "/out.gz";
    const std::string in_folder = in_rw + "/out.gz";
    const Bytes old_image = flashimages::pattern(4096);
    folder.gzip(in_folder, old_image);
    ASSERT_TRUE(folder.entries().changeOwner(in_folder, hosttest::otherUser(), 0));
    ASSERT_TRUE(folder.entries().changeMode(in_folder, 0660));
    ASSERT_TRUE(folder.entries().changeOwner(in_rw, hosttest::otherUser(), hosttest::otherUsersGroup()));
    const std::string later = rw + "/later.gz";

    const std::vector<std::string> tracing = {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fchown,unlinkat", "-e",
                                              "inject=fchown:delay_exit=1000000", "-e",
                                              "inject=unlinkat:delay_exit=3000000"};
    programtest::program_run run = programtest::traced_run(
        strace, tracing, k_program,
        {"-C", "board.flashloader0.fname=" + image, "-C", "board.flashloader0.fnameWrite=" + saved, "-C",
         "extsys_harness0.extsys_flashloader.fnameWrite=" + later, "--simlimit", "0.001"},
        k_headless, &nobody);
    // The temporary, made and waiting in its fchown: the first signal comes
    // then, the second once the first is taken, while its removal waits.
    ASSERT_TRUE(run.wait_until([&] { return temporary_beside(rw, "out.gz"); }, k_limit_ms)) << run.error_output();
    const pid_t program = programtest::traced_child(run.pid());
    ASSERT_GT(program, 0);
    ::kill(program, c.first);
    ASSERT_TRUE(run.wait_for_error_output(std::string(signal_name(c.first)) + " received: ", k_limit_ms));
    ::kill(program, c.second);
    const programtest::program_result r = run.finish(k_limit_ms);

    const std::string lines = r.out + r.err;
    EXPECT_EQ(r.signal, c.second) << "exit code " << r.exit_code << "\n" << lines.substr(0, 4000);
    const std::string second = std::string("INFO: ") + signal_name(c.second) + " received: ";
    EXPECT_NE(lines.find(second + "the saves are finishing, then the program ends; a file being written is "
                                  "carried to its end first\n"),
              std::string::npos)
        << lines.substr(0, 4000);
    const std::string writing = second + "the writing of '" + saved + "' ";
    EXPECT_EQ(count_of(lines, "the writing of '"), 1u) << lines.substr(0, 4000);
    if (c.ends == fallback_ends::whole) {
        EXPECT_NE(lines.find(writing + "is finished; the program ends\n"), std::string::npos) << lines.substr(0, 4000);
        EXPECT_TRUE(whole_image(text(folder.gunzip(in_folder)))) << "not the whole new image";
    } else {
        EXPECT_NE(lines.find(writing + "failed (" + zv::systemErrorText(ENOSPC) +
                             "); it keeps what it held; the program ends\n"),
                  std::string::npos)
            << lines.substr(0, 4000);
        EXPECT_EQ(lines.find("' is finished; the program ends"), std::string::npos) << lines.substr(0, 4000);
        EXPECT_TRUE(folder.gunzip(in_folder) == old_image) << "the old image is not kept";
    }
    struct stat status {};
    ASSERT_TRUE(folder.entries().status(in_folder, status));
    EXPECT_EQ(status.st_gid, 0u) << "the file's group changed";
    EXPECT_EQ(lines.find("FlashLoader: Saved"), std::string::npos) << lines.substr(0, 4000);
    EXPECT_FALSE(folder.entries().exists(in_rw + "/later.gz")) << "a later save was made";
    EXPECT_FALSE(temporary_beside(rw, "out.gz")) << "a temporary is left";
}

const fallback_case k_fallback_cases[] = {
    {fallback_ends::whole, SIGINT, SIGINT},          {fallback_ends::whole, SIGTERM, SIGTERM},
    {fallback_ends::whole, SIGHUP, SIGINT},          {fallback_ends::on_a_full_disk, SIGINT, SIGINT},
    {fallback_ends::on_a_full_disk, SIGTERM, SIGTERM}, {fallback_ends::on_a_full_disk, SIGHUP, SIGINT},
};

INSTANTIATE_TEST_SUITE_P(EachEnd, ProgramSecondSignalWhereTheRenameIsGivenUp, testing::ValuesIn(k_fallback_cases),
                         fallback_case_name);

} // namespace
} // namespace secondsignal
