// The firewall's region file (the working folder's Velmora_FW.json) through
// the real program: a small file whose keys look like an element's path is
// refused with the region file's error, in memory far below what the
// numbers in those keys would count; a file the program found wrong counts
// as an error at every moment an end signal may come.
#include "program_runner.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_region_file_program = VELMORA_PROGRAM;
const int k_region_limit_ms = 180000; // for one wait on a busy machine

TEST(ProgramRegionFile, AKeyHoldingAnElementsPathIsARegionFileError)
{
    const struct {
        const char* what;
        std::string text;
        std::string message; // in the output
    } cases[] = {
        {"an index past 64 bits", "{\"FirewallComponents/123456789012345678901\": 1}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"an index of 300 million", "{\"FirewallComponents/300000000\": 1}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"an index past 32 bits", "{\"FirewallComponents/4294967296\": 1}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"an index as a member of an object", "{\"FirewallComponents\": {\"300000000\": 1}}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: \"FirewallComponents\" is not an array\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        imagefiles::Folder folder;
        std::ofstream(folder.missing("Velmora_FW.json"), std::ios::binary) << c.text;
        programtest::program_run run("/usr/bin/env", {"--chdir=" + folder.path(), k_region_file_program,
                                                      "--simlimit", "0.001"});
        const program_result r = run.finish(20000);
        EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << "\n" << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("uncaught exception"), std::string::npos) << r.out << r.err;
        EXPECT_LT(r.peak_memory_kib, 400L * 1024);
    }
}

// Standard output on a pipe of one page that holds `room` bytes more: the
// program writes whole lines until one does not fit, and waits there.
class output_with_room {
public:
    explicit output_with_room(size_t room)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        read_ = ends[0];
        write_ = ends[1];
        const long page = ::sysconf(_SC_PAGESIZE);
        if (::fcntl(write_, F_SETPIPE_SZ, int(page)) != page || room > size_t(page))
            return;
        capacity_ = size_t(page);
        filler_ = capacity_ - room;
        const std::string filler(filler_, '.');
        if (::write(write_, filler.data(), filler.size()) != ssize_t(filler.size()))
            capacity_ = 0;
    }
    ~output_with_room()
    {
        for (int fd : {read_, write_})
            if (fd >= 0)
                ::close(fd);
    }
    bool made() const { return capacity_ != 0; }
    // The program's end; the test's own copy is closed once it has its own.
    int program_end() const { return write_; }
    void close_program_end()
    {
        ::close(write_);
        write_ = -1;
    }
    // The size of the write the program's main thread waits in on this pipe,
    // 0 while it waits in none (the write that does not fit, nothing else).
    size_t waiting_write(pid_t pid) const
    {
        std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
        long number = -1;
        std::string fd;
        std::string buffer;
        std::string count;
        call >> number >> fd >> buffer >> count;
        int queued = 0;
        if (number != SYS_write || fd != "0x1" || ::ioctl(read_, FIONREAD, &queued) != 0)
            return 0;
        const size_t size = std::stoul(count, nullptr, 16);
        return size_t(queued) + size > capacity_ ? size : 0;
    }
    // Everything the program wrote, read to its end (the filler taken off).
    std::string read_all()
    {
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(read_, buffer, sizeof buffer)) != 0;)
            if (n > 0)
                all.append(buffer, size_t(n));
            else if (errno != EINTR)
                break;
        return all.size() >= filler_ ? all.substr(filler_) : std::string();
    }

private:
    int read_ = -1;
    int write_ = -1;
    size_t capacity_ = 0;
    size_t filler_ = 0;
};

bool prints_an_error(const std::string& output)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR:", 0) == 0 || line.rfind("FATAL ERROR:", 0) == 0)
            return true;
    return false;
}

// A region file with a syntax error, and one SIGINT at each line the
// program writes on standard output, from the first line of the start-up
// (before the firewall reads the file) through the lines written after it
// (the run not started yet) and those of the run to the end: the program
// is held in that line's write while the signal comes. Whenever an error
// is printed, also one held for the run's start and printed as the tree
// goes after a run that did not start, the exit code says so.
TEST(ProgramRegionFile, AnErrorPrintedAtAnyMomentOfASignalLeavesAnExitCode)
{
    imagefiles::Folder folder;
    std::ofstream(folder.missing("Velmora_FW.json"), std::ios::binary) << "{ \"FirewallComponents\": [ , ] }";
    const std::string error = "ERROR: Velmora_FW.json:1: unable to read file: ";
    size_t room = 0;
    int refused_with_the_error = 0; // start-ups stopped before the run that print it
    int start_ups = 0;
    for (bool ran_whole = false; !ran_whole && start_ups < 64; ++start_ups) {
        SCOPED_TRACE("standard output with room for " + std::to_string(room) + " bytes");
        output_with_room output(room);
        ASSERT_TRUE(output.made());
        programtest::given_streams given;
        given.output = output.program_end();
        programtest::program_run run(
            "/usr/bin/env", {"--chdir=" + folder.path(), k_region_file_program, "--simlimit", "0.001"},
            {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, given);
        output.close_program_end();
        // Held in a write, or at its end with all it wrote fitting in.
        size_t waiting = 0;
        run.wait_until([&] { return (waiting = output.waiting_write(run.pid())) != 0; }, k_region_limit_ms);
        ran_whole = waiting == 0;
        std::string out;
        if (!ran_whole) {
            run.send_signal(SIGINT);
            // Taken while the program still waits in the write.
            EXPECT_TRUE(run.wait_for_error_output("SIGINT received", k_region_limit_ms));
        }
        std::thread reader([&] { out = output.read_all(); });
        const programtest::program_result r = run.finish(k_region_limit_ms);
        reader.join();
        EXPECT_EQ(r.signal, 0);
        if (prints_an_error(out + r.err)) {
            EXPECT_NE(r.exit_code, 0) << out << r.err;
        }
        if (r.err.find("the run does not start") != std::string::npos && out.find(error) != std::string::npos)
            ++refused_with_the_error;
        room += waiting;
    }
    EXPECT_LT(start_ups, 64);
    // The file is read whole and found wrong whenever the signal comes
    // before the run, so some of these moments print the error of a run
    // that did not start.
    EXPECT_GT(refused_with_the_error, 0);
}

} // namespace
