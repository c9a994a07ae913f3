// The report log over a file the run cannot empty: the program says it
// cannot write the log, and the file holds what it held before, byte for
// byte (none of the run's reports appended to an older text); a file that
// needs no emptying takes the log, and nothing says it failed.
#include "program_runner.h"
#include "tests/host/capabilities.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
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

} // namespace
