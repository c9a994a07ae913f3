// The report log over a file the run cannot empty: the program says it
// cannot write the log, and the file holds what it held before, byte for
// byte (none of the run's reports appended to an older text); a file that
// needs no emptying takes the log, and nothing says it failed. A log that
// cannot be written leaves the reports on the console.
#include "program_runner.h"
#include "tests/host/capabilities.h"
#include "tests/host/scratch_path.h"
#include "tests/host/threads_named.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_emptying_program = VELMORA_PROGRAM;

// No window, and reports at every verbosity, so that a run writes its log.
const std::vector<std::string> k_reporting = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                              "ZM_VYT_VERBOSITY_LEVEL=500"};

const char k_last_report[] = "sc_main(): 0 errors returned by the simulation, exitcode set to 0";

const int k_emptying_limit_ms = 180000; // for one wait on a busy machine

std::string emptying_refusal(const std::string& log)
{
    return "ERROR: option '--log': cannot write log file '" + log + "': Operation not permitted\n";
}

std::string emptying_file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<std::string> k_short_run = {"--simlimit", "0.001"};

// The program with `--log log` (given twice with `twice`), then `then`.
program_result emptying_run(const std::string& log, bool twice, const std::vector<std::string>& then)
{
    std::vector<std::string> args = {"--log", log};
    if (twice)
        args.insert(args.end(), {"--log", log});
    args.insert(args.end(), then.begin(), then.end());
    programtest::program_run run(k_emptying_program, args, k_reporting);
    return run.finish(60000);
}

// An inode flag (FS_APPEND_FL, FS_IMMUTABLE_FL: chattr +a, +i) set on a
// file, taken away again when the object goes, so that the folder can be
// removed whatever the case ended with.
class file_flag {
public:
    file_flag(const std::string& path, int flag) : path_(path), flag_(flag)
    {
        if (!change(true)) {
            const int error = errno;
            unavailable_ = error == EPERM ? hosttest::whyRefused(CAP_LINUX_IMMUTABLE, "chattr +a and +i", error)
                                          : "the file system of " + path + " takes no chattr +a or +i: " +
                                                std::strerror(error);
        }
    }
    ~file_flag()
    {
        if (unavailable_.empty())
            change(false);
    }
    file_flag(const file_flag&) = delete;
    file_flag& operator=(const file_flag&) = delete;

    // Why the flag could not be set, "" when it is.
    const std::string& unavailable() const { return unavailable_; }

private:
    bool change(bool on) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0; // the kernel reads and writes an int, whatever the ioctl's declared type
        bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | flag_ : flags & ~flag_;
        changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        const int error = errno;
        ::close(fd);
        errno = error;
        return changed;
    }

    std::string path_;
    int flag_;
    std::string unavailable_;
};

// An append-only file that holds text cannot be emptied, also when --log
// names it twice, and also for the reports of a run that never starts
// (--version writes them at its end); an immutable one is refused at its
// open: each keeps its text and the run fails saying so, once. An empty
// append-only file needs no emptying: it takes the run's reports.
TEST(ProgramLogEmptying, AnAppendOnlyOrImmutableLogKeepsWhatItHeld)
{
    hosttest::ScratchFolder folder("log_emptying");
    {
        std::ofstream(folder / "probe") << "probe\n";
        const file_flag probe(folder / "probe", FS_APPEND_FL | FS_IMMUTABLE_FL);
        if (!probe.unavailable().empty())
            GTEST_SKIP() << probe.unavailable();
    }
    const struct {
        const char* what;
        int flag;
        std::string held;
        bool twice;
        std::vector<std::string> then;
        bool refused;
    } cases[] = {
        {"append-only", FS_APPEND_FL, "an older run's log\n", false, k_short_run, true},
        {"append-only, named twice", FS_APPEND_FL, "an older run's log\n", true, k_short_run, true},
        {"append-only, --version", FS_APPEND_FL, "an older run's log\n", false, {"--version"}, true},
        {"immutable", FS_IMMUTABLE_FL, "an older run's log\n", false, k_short_run, true},
        {"append-only and empty", FS_APPEND_FL, "", false, k_short_run, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = folder / ("run" + std::to_string(row++) + ".log");
        std::ofstream(log, std::ios::binary) << c.held;
        const file_flag flag(log, c.flag);
        ASSERT_EQ(flag.unavailable(), "");
        const program_result r = emptying_run(log, c.twice, c.then);
        const std::string logged = emptying_file_text(log);
        if (c.refused) {
            EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal;
            EXPECT_EQ(r.err, emptying_refusal(log));
            EXPECT_EQ(logged, c.held);
        } else {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_NE(logged.find(k_last_report), std::string::npos) << logged;
        }
    }
}

// A memory file sealed against shrinking, named by its /proc link, cannot
// be emptied either (any user may make one): its text stays whole.
TEST(ProgramLogEmptying, ALogSealedAgainstShrinkingKeepsWhatItHeld)
{
    struct memory_file {
        ~memory_file()
        {
            if (fd >= 0)
                ::close(fd);
        }
        int fd = ::memfd_create("sealed log", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    } file;
    ASSERT_GE(file.fd, 0) << std::strerror(errno);
    const std::string held = "an older run's log\n";
    ASSERT_EQ(::write(file.fd, held.data(), held.size()), ssize_t(held.size()));
    ASSERT_EQ(0, ::fcntl(file.fd, F_ADD_SEALS, F_SEAL_SHRINK)) << std::strerror(errno);
    const std::string log = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(file.fd);

    const program_result r = emptying_run(log, false, k_short_run);
    EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal;
    EXPECT_EQ(r.err, emptying_refusal(log));
    EXPECT_EQ(emptying_file_text(log), held);
}

// A memory file that holds `held`, sealed against shrinking, named by its
// /proc link (any user may make one).
struct sealed_file {
    explicit sealed_file(const std::string& held)
    {
        if (fd < 0 || ::write(fd, held.data(), held.size()) != ssize_t(held.size()) ||
            ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK) != 0)
            failure = std::strerror(errno);
    }
    ~sealed_file()
    {
        if (fd >= 0)
            ::close(fd);
    }
    sealed_file(const sealed_file&) = delete;
    sealed_file& operator=(const sealed_file&) = delete;
    std::string name() const { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd); }

    int fd = ::memfd_create("sealed log", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    std::string failure;
};

enum class unwritable { append_only, sealed, full_device };

struct unwritable_case {
    const char* what;
    unwritable how;
};

void PrintTo(const unwritable_case& c, std::ostream* out) { *out << c.what; }

class ProgramUnwritableLog : public testing::TestWithParam<unwritable_case> {};

// The log cannot be written: it cannot be emptied (append-only, sealed
// against shrinking) or its writes fail (a full device). The reports go to
// the console, as where no log is named, after the one line that says so:
// those held from before the run started, and those to its end, the
// user's stop among them. The run fails; the file keeps what it held.
TEST_P(ProgramUnwritableLog, LeavesTheReportsOnTheConsole)
{
    const unwritable_case& c = GetParam();
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (sdl == nullptr)
        GTEST_SKIP() << "no SDL2 library: the dashboard cannot tie simulated time to the host's";
    ::dlclose(sdl);
    hosttest::ScratchFolder folder("log_console");
    const std::string held = "an older run's log\n";
    const std::string append_only = folder / "append-only.log";
    std::ofstream(append_only, std::ios::binary) << held;
    std::optional<file_flag> flag;
    std::optional<sealed_file> sealed;
    std::string log = "/dev/full";
    std::string refusal = "ERROR: option '--log': cannot write log file '/dev/full': No space left on device\n";
    if (c.how == unwritable::append_only) {
        flag.emplace(append_only, FS_APPEND_FL);
        if (!flag->unavailable().empty())
            GTEST_SKIP() << flag->unavailable();
        log = append_only;
    } else if (c.how == unwritable::sealed) {
        sealed.emplace(held);
        ASSERT_EQ(sealed->failure, "");
        log = sealed->name();
    }
    if (c.how != unwritable::full_device)
        refusal = emptying_refusal(log);

    // Paced to the host's clock by the dashboard (with no window): the run
    // lasts till the user stops it.
    programtest::program_run run(
        k_emptying_program, {"--log", log, "-C", "vis_dashboard.rate_limit-enable=true", "--simlimit", "600"},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=dummy", "ZM_VYT_VERBOSITY_LEVEL=500"});
    const pid_t pid = run.pid();
    ASSERT_TRUE(
        run.wait_until([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }, k_emptying_limit_ms))
        << run.error_output();
    run.send_signal(SIGINT);
    EXPECT_TRUE(run.wait_for_error_output("INFO: SIGINT received: ", k_emptying_limit_ms)) << run.error_output();
    const program_result r = run.finish(k_emptying_limit_ms);
    EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal;
    const size_t said = r.err.find(refusal);
    EXPECT_NE(said, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(refusal, said + 1), std::string::npos) << "said twice:\n" << r.err;
    // The first one made before the run started, the stop, the last one.
    for (const std::string& report : {std::string("\nInfo: vyt::vyt_report_sc_time_has_from_value(): "),
                                      std::string("\nInfo: /OSCI/SystemC: Simulation stopped by user.\n"),
                                      "\nInfo: SimulationEngine: " + std::string(k_last_report) + "\n"})
        EXPECT_NE(r.out.find(report), std::string::npos) << report << " is not on the console:\n" << r.out;
    if (c.how != unwritable::full_device) {
        EXPECT_EQ(emptying_file_text(log), held);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ProgramUnwritableLog,
                         testing::Values(unwritable_case{"append-only", unwritable::append_only},
                                         unwritable_case{"sealed against shrinking", unwritable::sealed},
                                         unwritable_case{"on a full device", unwritable::full_device}));

} // namespace
