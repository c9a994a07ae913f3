// Every way a run of the real program can end, headless, with a flash image
// to save and a card image: the end signals before the simulation, during
// it and during the save (in place and by rename), SIGQUIT during the save,
// two end signals while the save waits on a FIFO whose reader stalls, one
// while a message waits on a standard output whose reader stopped (during
// the save, at the end of the simulation, in the parameter log, in the log
// named as standard output), its
// output or its log closed early, a full disk and a file-size limit during
// the save, a save into a folder that does not exist, the UART's input a
// FIFO whose writer the reset waits for. The board's 64 MiB flash is loaded
// from 32 MiB of random bytes, so its save takes about a second. Whatever
// ends the run, the saved image is the old one or the whole new one, no
// temporary is left beside it, the card image is as it was, the exit code
// says how the run ended and the reason is said. An image loaded and saved
// back whose load was refused stays as it was. Each case waits for what
// the program does (a FIFO opened, a thread started, a file appearing),
// not for time.
#include "another_user.h"
#include "no_core_files.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/small_file_system.h"
#include "tests/host/threads_named.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace run_ends {

using flashimages::Bytes;
using programtest::holds_file;
using programtest::temporaries;

const std::string k_program = VELMORA_PROGRAM;
const size_t k_flash_size = 64u << 20;
const size_t k_random_size = 32u << 20;
const int k_limit_ms = 180000; // for one wait on a busy machine

enum class way {
    by_itself,              // the run reaches its --simlimit
    before_the_simulation,  // while the program reads its -f file, a FIFO
    during_the_simulation,  // the dashboard ties simulated time to the host's
    during_the_save_in_place, // the image has a second link
    during_the_save_by_rename,
    output_closed,          // as `| head -1` does
    output_and_error_closed, // as `2>&1 | head -1` does
    log_reader_gone,        // --log names a FIFO whose reader closes it
    full_disk_by_rename,    // the image on a file system with little room
    full_disk_in_place,
    file_size_limit,        // prlimit --fsize, SIGXFSZ at its default
    missing_folder,         // the save names a folder that does not exist
    // The image is loaded and saved back, and its load is refused:
    write_only_image,       // an own image of mode 0200 (run as another user by root)
    descriptor_limit,       // prlimit --nofile, no descriptor left for the load
    save_into_stalled_fifo, // the save waits on a FIFO whose reader reads nothing
    // The reader of standard output (and error) stops during the save by
    // rename: the next message waits.
    output_stalled,
    output_and_error_stalled,
    // It stops during the simulation: the report that it has stopped waits.
    output_stalled_in_the_simulation,
    // Nobody reads a one-page standard output: the parameter log waits.
    parameter_log_stalled,
    // The log is standard output (--log /dev/stdout), whose reader stops
    // during the save by rename: the log's next report waits.
    log_on_stalled_output,
    // Run as another user on a pipe of root's, which that user cannot open
    // again: its reader stops after the signal, during the save.
    output_stalls_after_the_signal_as_another_user,
    // The UART's in_file is a FIFO nobody writes: the reset waits for its
    // writer. Alone, or looped through the UART's own out_file (refused at
    // once: nobody reads it yet).
    uart_input_nobody_writes,
    uart_input_looped,
    // Its writer comes while the reset waits, and writes a line.
    uart_input_written_later,
    // The UART reads from the start of the run; its writer writes a line
    // and then nothing, holding the FIFO open: the read waits.
    uart_input_silent_writer,
};

enum class image { old_one, new_one };

struct run_end {
    const char* what;
    way how;
    int signal; // the end signal sent, 0 for none
    int exit_code;
    image saved;
    const char* said; // in the program's output or error output; "" for nothing
    int ended_by = 0; // the signal the program ends with, 0 when it exits
};

void PrintTo(const run_end& c, std::ostream* out) { *out << c.what; }

const char k_not_starting[] =
    " received: the run does not start and nothing is saved; a second signal ends the program at once\n";
const char k_ending[] = " received: the run ends once it is saved; a second signal ends it at once\n";
const char k_finishing[] = " received: the saves are finishing, then the program ends; ";
const char k_fifo_cut[] = " received: the writing of '";
const char k_not_saved[] = "flash.gz' is not saved and keeps what it held; the program ends\n";
// Said once the checks after the signal found the reader stopped.
const char k_output_cut[] = "INFO: standard output, whose reader has stopped reading, is cut\n";

const run_end k_run_ends[] = {
    {"the run ends by itself", way::by_itself, 0, 0, image::new_one, "FlashLoader: Saved 64MB to file '"},
    {"SIGINT before the simulation", way::before_the_simulation, SIGINT, 0, image::old_one, k_not_starting},
    {"SIGTERM before the simulation", way::before_the_simulation, SIGTERM, 143, image::old_one, k_not_starting},
    {"SIGHUP before the simulation", way::before_the_simulation, SIGHUP, 129, image::old_one, k_not_starting},
    {"SIGINT during the simulation", way::during_the_simulation, SIGINT, 0, image::new_one, k_ending},
    {"SIGTERM during the simulation", way::during_the_simulation, SIGTERM, 143, image::new_one, k_ending},
    {"SIGHUP during the simulation", way::during_the_simulation, SIGHUP, 129, image::new_one, k_ending},
    {"SIGINT during the save in place", way::during_the_save_in_place, SIGINT, 0, image::new_one, k_finishing},
    {"SIGTERM during the save in place", way::during_the_save_in_place, SIGTERM, 143, image::new_one, k_finishing},
    {"SIGHUP during the save in place", way::during_the_save_in_place, SIGHUP, 129, image::new_one, k_finishing},
    {"SIGINT during the save by rename", way::during_the_save_by_rename, SIGINT, 0, image::new_one, k_finishing},
    {"SIGTERM during the save by rename", way::during_the_save_by_rename, SIGTERM, 143, image::new_one,
     k_finishing},
    {"SIGHUP during the save by rename", way::during_the_save_by_rename, SIGHUP, 129, image::new_one, k_finishing},
    {"standard output closed after its first line", way::output_closed, 0, 1, image::new_one,
     "ERROR: cannot write standard output: Broken pipe\n"},
    {"standard output and error closed after the first line", way::output_and_error_closed, 0, 1, image::new_one,
     ""},
    {"the log's reader gone", way::log_reader_gone, 0, 1, image::new_one, "': Broken pipe\n"},
    {"a full disk during the save by rename", way::full_disk_by_rename, 0, 1, image::old_one,
     "': No space left on device\n"},
    {"a full disk during the save in place", way::full_disk_in_place, 0, 1, image::old_one,
     "': No space left on device\n"},
    {"a file-size limit during the save", way::file_size_limit, 0, 1, image::old_one, "': File too large\n"},
    {"a save into a folder that does not exist", way::missing_folder, 0, 1, image::old_one,
     "': No such file or directory\n"},
    {"a write-only image loaded and saved back", way::write_only_image, 0, 1, image::old_one,
     "': its load failed (Permission denied), so the image is kept as it was\n"},
    {"an image loaded and saved back under a descriptor limit", way::descriptor_limit, 0, 1, image::old_one,
     "': its load failed (Too many open files), so the image is kept as it was\n"},
    // The signals beside the three, a save waiting on a FIFO, SIGQUIT.
    {"SIGUSR1 during the save in place", way::during_the_save_in_place, SIGUSR1, 138, image::new_one, k_finishing},
    {"SIGALRM during the save in place", way::during_the_save_in_place, SIGALRM, 142, image::new_one, k_finishing},
    {"SIGINT twice while the save waits on a FIFO", way::save_into_stalled_fifo, SIGINT, -1, image::old_one,
     k_fifo_cut, SIGINT},
    {"SIGTERM twice while the save waits on a FIFO", way::save_into_stalled_fifo, SIGTERM, -1, image::old_one,
     k_fifo_cut, SIGTERM},
    {"SIGQUIT during the save by rename", way::during_the_save_by_rename, SIGQUIT, -1, image::old_one, k_not_saved,
     SIGQUIT},
    // From the first end signal on no write to a standard stream waits: one
    // ends a program that waits on a stalled reader, and the saves are made.
    {"SIGINT while standard output waits for its reader", way::output_stalled, SIGINT, 0, image::new_one,
     k_output_cut},
    {"SIGTERM while standard output and error wait for their readers", way::output_and_error_stalled, SIGTERM, 143,
     image::new_one, ""},
    {"SIGINT while the report that the run stops waits for its reader", way::output_stalled_in_the_simulation, SIGINT,
     0, image::new_one, k_output_cut},
    {"SIGINT while the parameter log waits on a standard output nobody reads", way::parameter_log_stalled, SIGINT, 0,
     image::new_one, k_output_cut},
    {"SIGINT while the log on standard output waits for its reader", way::log_on_stalled_output, SIGINT, 0,
     image::new_one, k_output_cut},
    {"SIGINT, then another user's standard output stalls during the save",
     way::output_stalls_after_the_signal_as_another_user, SIGINT, 0, image::new_one, k_finishing},
    // The open of an input does not hold the end: the UART says it left the
    // FIFO unopened, and only the out_file refused is an error of the run.
    {"SIGINT while the UART's input waits for a FIFO's writer", way::uart_input_nobody_writes, SIGINT, 0,
     image::new_one, k_ending},
    {"SIGTERM while the UART's input waits for a FIFO's writer", way::uart_input_nobody_writes, SIGTERM, 143,
     image::new_one, k_ending},
    {"SIGINT while the UART's input waits for its own output's FIFO", way::uart_input_looped, SIGINT, 1,
     image::new_one, k_ending},
    {"SIGTERM while the UART's input waits for its own output's FIFO", way::uart_input_looped, SIGTERM, 143,
     image::new_one, k_ending},
    {"the UART's input FIFO gets its writer later", way::uart_input_written_later, 0, 0, image::new_one,
     "FlashLoader: Saved 64MB to file '"},
    // Nor does a read of it: the UART's input ends there, quietly.
    {"SIGINT while the UART reads a FIFO whose writer is silent", way::uart_input_silent_writer, SIGINT, 0,
     image::new_one, k_ending},
    {"SIGTERM while the UART reads a FIFO whose writer is silent", way::uart_input_silent_writer, SIGTERM, 143,
     image::new_one, k_ending},
    // SIGQUIT while the image is built in memory: the file is not yet
    // touched.
    {"SIGQUIT during the save in place", way::during_the_save_in_place, SIGQUIT, -1, image::old_one, k_not_saved,
     SIGQUIT},
};

const char* signal_name(int signal)
{
    const struct {
        int number;
        const char* name;
    } names[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
                 {SIGUSR1, "SIGUSR1"}, {SIGALRM, "SIGALRM"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& n : names)
        if (n.number == signal)
            return n.name;
    return "";
}

// The pipe of the FIFO `fd` reads holds all it can: its writer waits.
bool pipe_is_full(int fd)
{
    int waiting = 0;
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    return capacity > 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= capacity;
}

// The bytes the flash is loaded from, the same in every case.
const Bytes& random_bytes()
{
    static const Bytes bytes = flashimages::randomBytes(k_random_size, 0x9e3779b97f4a7c15ull);
    return bytes;
}

// The image a whole save writes: the loaded bytes, then the flash's fill
// words where nothing was loaded.
bool is_the_whole_new_image(const Bytes& image, const Bytes& loaded = random_bytes())
{
    return flashimages::isSavedImage(image.data(), image.size(), loaded, k_flash_size);
}

// The pipe `fd` writes to holds nothing: its reader has taken all of it.
bool fifo_is_empty(int fd)
{
    int waiting = -1;
    return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}

// What the file holds; nothing where its name holds a link or a FIFO (its
// folder may be the other user's).
std::string text_of(const std::string& path) { return hosttest::readChecked(path).bytes; }

// The program's main thread waits for a writer of the FIFO `fifo`: it
// holds the FIFO open to read (not only a path descriptor of it, as the
// check of the files a run names holds), or it waits in the kernel's open.
bool waits_for_a_writer(pid_t pid, const std::string& fifo)
{
    const std::string at = "/proc/" + std::to_string(pid);
    if (DIR* dir = ::opendir((at + "/fd").c_str())) {
        bool reading = false;
        while (const struct dirent* entry = ::readdir(dir)) {
            char target[256];
            const ssize_t n = ::readlink((at + "/fd/" + entry->d_name).c_str(), target, sizeof target - 1);
            if (n <= 0 || std::string(target, size_t(n)) != fifo)
                continue;
            std::ifstream info(at + "/fdinfo/" + entry->d_name);
            std::string field;
            unsigned long flags = O_PATH;
            while (info >> field)
                if (field == "flags:" && info >> std::oct >> flags)
                    break;
            reading = reading || (flags & O_PATH) == 0;
        }
        ::closedir(dir);
        if (reading)
            return true;
    }
    std::ifstream call(at + "/syscall");
    long number = -1;
    call >> number;
    std::string where;
    std::ifstream(at + "/wchan") >> where;
    return number == SYS_openat && where == "wait_for_partner";
}

struct stat status_of(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// The image is loaded and saved back.
bool loads_the_saved_image(way how) { return how == way::write_only_image || how == way::descriptor_limit; }

// The highest descriptor limit at which the program, run with `arguments`
// (which load `image` and save nothing), still fails to open the image
// for its load, below the lowest at which it loads it: descriptors freed
// after the load then serve the save. 0 when no limit up to 64 fails the
// load.
int descriptor_limit_at_the_load(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                                 const std::string& image)
{
    int highest = 0;
    for (int limit = 4; limit <= 64; ++limit) {
        std::vector<std::string> limited = {"prlimit", "--nofile=" + std::to_string(limit), k_program};
        limited.insert(limited.end(), arguments.begin(), arguments.end());
        programtest::program_run run("/usr/bin/env", limited, environment);
        const programtest::program_result r = run.finish(k_limit_ms);
        const std::string said = r.out + r.err;
        if (said.find("Couldn't read file '" + image + "': Too many open files") != std::string::npos)
            highest = limit;
        else if (said.find("from file '" + image + "'") != std::string::npos)
            break; // loaded
    }
    return highest;
}

class ProgramRunEnds : public testing::TestWithParam<run_end> {
protected:
    flashimages::Folder folder;
    Bytes old_image;
    Bytes card;
};

TEST_P(ProgramRunEnds, TheImageIsOldOrWholeAndTheEndIsSaid)
{
    const run_end& c = GetParam();
    if (c.how == way::during_the_simulation || c.how == way::output_stalled_in_the_simulation) {
        void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (sdl == nullptr)
            GTEST_SKIP() << "no SDL2 library: the dashboard cannot tie simulated time to the host's";
        ::dlclose(sdl);
    }
    const std::string loaded = folder.plain("random.img", random_bytes());
    card = flashimages::pattern(1u << 20, 9);
    const std::string card_image = folder.plain("card.img", card);

    // The folder the image is saved in, on a file system of 8 MiB for the
    // full-disk cases: the old image fits, the new one does not.
    std::string save_folder = folder.path();
    std::unique_ptr<hosttest::SmallFileSystem> disk;
    if (c.how == way::full_disk_by_rename || c.how == way::full_disk_in_place) {
        disk = std::make_unique<hosttest::SmallFileSystem>(folder / "disk", 8u << 20);
        if (!disk->unavailable().empty())
            GTEST_SKIP() << disk->unavailable();
        save_folder = disk->path();
    }
    const std::string saved = save_folder + "/flash.gz";
    // The save's temporaries, listed through the folder's descriptor: the
    // other user may be lent the folder.
    const std::string save_in = disk ? "disk" : "";
    const auto save_temporaries = [&] { return temporaries(folder.entries(), "flash.gz", save_in); };
    folder.gzip(saved.substr(folder.path().size() + 1), flashimages::pattern(4096));
    old_image = folder.raw(saved.substr(folder.path().size() + 1));
    // A second link leaves the rename no way: the image is written in place.
    if (c.how == way::during_the_save_in_place || c.how == way::full_disk_in_place) {
        ASSERT_EQ(0, ::link(saved.c_str(), (save_folder + "/flash.link").c_str()));
    }
    std::string save_name = c.how == way::missing_folder ? folder / "missing/flash.gz" : saved;
    // A reader that opened the FIFO and reads nothing: the save fills the
    // pipe and waits.
    int stalled_reader = -1;
    if (c.how == way::save_into_stalled_fifo) {
        save_name = folder / "save.fifo";
        ASSERT_EQ(0, ::mkfifo(save_name.c_str(), 0600));
        stalled_reader = ::open(save_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(stalled_reader, 0);
    }
    std::unique_ptr<programtest::no_core_files> no_core;
    if (c.ended_by == SIGQUIT)
        no_core = std::make_unique<programtest::no_core_files>();

    std::string program = k_program;
    const std::string load_name = loads_the_saved_image(c.how) ? saved : loaded;
    std::vector<std::string> arguments = {"-C", "board.flashloader0.fname=" + load_name,
                                          "-C", "board.flashloader0.fnameWrite=" + save_name,
                                          "-C", "board.msd_mmc.p_mmc_file=" + card_image,
                                          "--stat"};
    std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
    // Root reads any file: a write-only image of one's own is another
    // user's case then, the image and the card given to that user.
    std::unique_ptr<programtest::another_user> nobody;
    if (c.how == way::output_stalls_after_the_signal_as_another_user) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run the program as another user on a pipe of its own";
        nobody = std::make_unique<programtest::another_user>(k_program);
        const std::string unavailable = nobody->unavailable_for(folder.path());
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        // That user saves by rename in the folder and opens the card: the
        // files are given first, the folder last.
        for (const std::string& name : {saved.substr(folder.path().size() + 1), std::string("card.img")})
            ASSERT_TRUE(folder.entries().changeOwner(name, hosttest::otherUser(), hosttest::otherUsersGroup())) << name;
        ASSERT_TRUE(folder.lend(hosttest::otherUser(), hosttest::otherUsersGroup()));
    }
    if (c.how == way::write_only_image) {
        ASSERT_TRUE(folder.entries().changeMode(saved.substr(folder.path().size() + 1), 0200));
        if (::geteuid() == 0) {
            nobody = std::make_unique<programtest::another_user>(k_program);
            const std::string unavailable = nobody->unavailable_for(folder.path());
            if (!unavailable.empty())
                GTEST_SKIP() << unavailable;
            ASSERT_TRUE(folder.entries().changeOwner(saved.substr(folder.path().size() + 1), hosttest::otherUser(),
                                                     hosttest::otherUsersGroup()));
            ASSERT_TRUE(folder.entries().changeOwner("card.img", hosttest::otherUser(), hosttest::otherUsersGroup()));
        }
    }
    if (c.how == way::descriptor_limit) {
        std::vector<std::string> probe = arguments;
        probe[3] = "board.flashloader0.fnameWrite=(none)";
        probe.insert(probe.end(), {"--simlimit", "0.001"});
        const int limit = descriptor_limit_at_the_load(probe, environment, saved);
        ASSERT_NE(limit, 0) << "no descriptor limit fails the load";
        arguments.insert(arguments.begin(), {"prlimit", "--nofile=" + std::to_string(limit), k_program});
        program = "/usr/bin/env";
    }
    const std::string config = folder / "settings.fifo";
    if (c.how == way::before_the_simulation) {
        ASSERT_EQ(0, ::mkfifo(config.c_str(), 0600));
        arguments.insert(arguments.end(), {"-f", config});
    }
    const std::string uart_input = folder / "uart.fifo";
    const bool uart_fifo = c.how == way::uart_input_nobody_writes || c.how == way::uart_input_looped ||
                           c.how == way::uart_input_written_later || c.how == way::uart_input_silent_writer;
    if (uart_fifo) {
        ASSERT_EQ(0, ::mkfifo(uart_input.c_str(), 0600));
        arguments.insert(arguments.end(), {"-C", "host.uart0.in_file=" + uart_input});
    }
    // This revision's UART is on, its FIFOs too, from the reset: it reads
    // its input with no software to enable it.
    if (c.how == way::uart_input_silent_writer)
        arguments.insert(arguments.end(), {"-C", "host.uart0.revision=pelda"});
    int uart_writer = -1;
    if (c.how == way::uart_input_looped)
        arguments.insert(arguments.end(), {"-C", "host.uart0.out_file=" + uart_input});
    if (c.how == way::during_the_simulation || c.how == way::output_stalled_in_the_simulation) {
        arguments.insert(arguments.end(), {"-C", "vis_dashboard.rate_limit-enable=true", "--simlimit", "600"});
        environment.back() = "SDL_VIDEODRIVER=dummy";
    } else {
        arguments.insert(arguments.end(), {"--simlimit", "0.001"});
    }
    const std::string log = folder / "log.fifo";
    std::unique_ptr<flashimages::FifoReader> log_reader;
    if (c.how == way::log_reader_gone) {
        // The log is opened at once and refused when nobody reads it.
        ASSERT_EQ(0, ::mkfifo(log.c_str(), 0600));
        log_reader = std::make_unique<flashimages::FifoReader>(log);
        arguments.insert(arguments.end(), {"--log", log});
        environment.push_back("ZM_VYT_VERBOSITY_LEVEL=500");
    }
    if (c.how == way::parameter_log_stalled)
        environment.push_back("ZOLVAR_LOGPARAMS=1");
    if (c.how == way::log_on_stalled_output) {
        arguments.insert(arguments.end(), {"--log", "/dev/stdout"});
        environment.push_back("ZM_VYT_VERBOSITY_LEVEL=500");
    }
    if (c.how == way::file_size_limit) {
        arguments.insert(arguments.begin(), {"--default-signal=XFSZ", "prlimit", "--fsize=" + std::to_string(16u << 20),
                                             k_program});
        program = "/usr/bin/env";
    }

    if (nobody) {
        arguments = nobody->arguments(arguments);
        program = nobody->setpriv();
    }
    programtest::program_run run(program, arguments, environment,
                                 nobody ? nobody->started() : programtest::given_streams());
    const pid_t pid = run.pid();
    const std::string name = signal_name(c.signal);
    // What a run writes before its parameter log fits in a page.
    if (c.how == way::parameter_log_stalled) {
        ASSERT_TRUE(run.hold_output(4096));
    }
    switch (c.how) {
    case way::before_the_simulation: {
        // The FIFO takes a writer once the program has opened it to read.
        int writer = -1;
        ASSERT_TRUE(run.wait_until(
            [&] { return (writer = ::open(config.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, k_limit_ms));
        run.send_signal(c.signal);
        EXPECT_TRUE(run.wait_for_error_output(name + c.said, k_limit_ms));
        // The program does not wait for it: the write may find its reader
        // gone, which fails it instead of ending the test.
        void (*const before)(int) = std::signal(SIGPIPE, SIG_IGN);
        const char settings[] = "# everything is on the command line\n";
        const ssize_t written = ::write(writer, settings, sizeof settings - 1);
        EXPECT_TRUE(written == ssize_t(sizeof settings - 1) || (written < 0 && errno == EPIPE)) << errno;
        ::close(writer);
        std::signal(SIGPIPE, before);
        break;
    }
    case way::during_the_simulation:
        ASSERT_TRUE(run.wait_until([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }, k_limit_ms));
        run.send_signal(c.signal);
        break;
    case way::during_the_save_in_place: {
        // The image is built in a memory file first, then copied over the
        // old one: a second signal while the file itself is written.
        ASSERT_TRUE(run.wait_until([&] { return holds_file(pid, "/memfd:flash image"); }, k_limit_ms));
        run.send_signal(c.signal);
        if (c.signal == SIGQUIT)
            break;
        const struct stat before = status_of(saved);
        run.wait_until([&] { return status_of(saved).st_size != before.st_size || !holds_file(pid, "/memfd:"); },
                       k_limit_ms);
        run.send_signal(c.signal);
        break;
    }
    case way::during_the_save_by_rename:
        ASSERT_TRUE(run.wait_until([&] { return !save_temporaries().empty(); }, k_limit_ms));
        if (c.signal == SIGQUIT) {
            // Once the temporary holds a part of the image: it goes, the old
            // image stays.
            ASSERT_TRUE(run.wait_until(
                [&] {
                    const std::vector<std::string> found = save_temporaries();
                    return !found.empty() && status_of(save_folder + "/" + found.front()).st_size > (1 << 20);
                },
                k_limit_ms));
            run.send_signal(c.signal);
            break;
        }
        run.send_signal(c.signal);
        // A second one once the temporary holds a part of the image.
        run.wait_until(
            [&] {
                const std::vector<std::string> found = save_temporaries();
                return found.empty() || status_of(save_folder + "/" + found.front()).st_size > (1 << 20);
            },
            k_limit_ms);
        run.send_signal(c.signal);
        break;
    case way::save_into_stalled_fifo:
        ASSERT_TRUE(run.wait_until([&] { return pipe_is_full(stalled_reader); }, k_limit_ms));
        run.send_signal(c.signal);
        ASSERT_TRUE(run.wait_for_error_output(name + k_finishing + "a second signal cuts the writing of '" +
                                                  save_name + "'\n",
                                              k_limit_ms));
        run.send_signal(c.signal);
        break;
    case way::output_stalled:
    case way::output_and_error_stalled:
    case way::log_on_stalled_output:
        // The reader stops while the image is saved; the message that says
        // it was saved would wait, after the whole image is in place.
        ASSERT_TRUE(run.wait_until([&] { return !save_temporaries().empty(); }, k_limit_ms));
        ASSERT_TRUE(run.stall_output(c.how == way::output_and_error_stalled));
        run.send_signal(c.signal);
        break;
    case way::output_stalled_in_the_simulation:
        ASSERT_TRUE(run.wait_until([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }, k_limit_ms));
        ASSERT_TRUE(run.stall_output(false));
        run.send_signal(c.signal);
        break;
    case way::parameter_log_stalled:
        ASSERT_TRUE(run.wait_until([&] { return run.waits_on_output(); }, k_limit_ms));
        run.send_signal(c.signal);
        break;
    case way::output_stalls_after_the_signal_as_another_user:
        // Standard output had room at the signal; the messages after the
        // save find none.
        ASSERT_TRUE(run.wait_until([&] { return !save_temporaries().empty(); }, k_limit_ms));
        run.send_signal(c.signal);
        ASSERT_TRUE(run.wait_for_error_output(name + k_finishing, k_limit_ms));
        ASSERT_TRUE(run.stall_output(false));
        break;
    case way::uart_input_nobody_writes:
    case way::uart_input_looped:
        ASSERT_TRUE(run.wait_until([&] { return waits_for_a_writer(pid, uart_input); }, k_limit_ms));
        run.send_signal(c.signal);
        break;
    case way::uart_input_written_later: {
        ASSERT_TRUE(run.wait_until([&] { return waits_for_a_writer(pid, uart_input); }, k_limit_ms));
        const int writer = ::open(uart_input.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const char line[] = "typed\n";
        EXPECT_EQ(ssize_t(sizeof line - 1), ::write(writer, line, sizeof line - 1));
        ::close(writer);
        break;
    }
    case way::uart_input_silent_writer: {
        ASSERT_TRUE(run.wait_until(
            [&] { return (uart_writer = ::open(uart_input.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
            k_limit_ms));
        const char line[] = "typed\n";
        EXPECT_EQ(ssize_t(sizeof line - 1), ::write(uart_writer, line, sizeof line - 1));
        // Once the UART has taken the line, its next read waits.
        ASSERT_TRUE(run.wait_until([&] { return fifo_is_empty(uart_writer); }, k_limit_ms));
        run.send_signal(c.signal);
        break;
    }
    case way::log_reader_gone:
        ASSERT_TRUE(run.wait_until([&] { return holds_file(pid, log); }, k_limit_ms));
        log_reader.reset();
        break;
    case way::output_closed:
    case way::output_and_error_closed:
        ASSERT_TRUE(run.wait_for_output("\n", k_limit_ms));
        run.close_output(c.how == way::output_and_error_closed);
        break;
    default:
        break;
    }
    // A save that waits on a stream ends within seconds of the second
    // signal, where one that waited on forever would not end at all: a
    // minute tells the two apart on a busy machine (as an ordinary user
    // beside two other runs, 10 s was not enough twice in 3,892 cases); no
    // other end waits on the program.
    const bool waits_on_a_stream = c.how == way::save_into_stalled_fifo || c.how == way::output_stalled ||
                                   c.how == way::output_and_error_stalled ||
                                   c.how == way::output_stalled_in_the_simulation ||
                                   c.how == way::parameter_log_stalled || c.how == way::log_on_stalled_output ||
                                   c.how == way::output_stalls_after_the_signal_as_another_user;
    const programtest::program_result r = run.finish(waits_on_a_stream ? 60000 : k_limit_ms);
    if (stalled_reader >= 0)
        ::close(stalled_reader);
    if (uart_writer >= 0)
        ::close(uart_writer);
    if (c.how == way::write_only_image) {
        ASSERT_EQ(0, ::chmod(saved.c_str(), 0600)); // for reading it back
    }

    // The second signal during a save may come once the image is in place,
    // with nothing being written any more: it ends the program at once then,
    // by that signal, the image whole.
    const bool ended_after_the_save = (c.how == way::during_the_save_in_place ||
                                       c.how == way::during_the_save_by_rename) &&
                                      c.signal != SIGQUIT && c.ended_by == 0 && r.signal == c.signal;
    if (!ended_after_the_save) {
        EXPECT_EQ(r.signal, c.ended_by) << "ended by another signal, or by none";
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    }
    const Bytes now = folder.raw(saved.substr(folder.path().size() + 1));
    if (c.saved == image::old_one)
        EXPECT_TRUE(now == old_image) << "the old image changed (" << now.size() << " bytes)";
    else
        EXPECT_TRUE(is_the_whole_new_image(folder.gunzip(saved.substr(folder.path().size() + 1))))
            << "not the whole new image (" << now.size() << " bytes)";
    EXPECT_TRUE(save_temporaries().empty()) << "a temporary is left";
    EXPECT_TRUE(folder.raw("card.img") == card) << "the card image changed";
    // A line that follows the signal's name, or one of its own.
    const std::string said = std::strncmp(c.said, " received: ", 11) == 0 ? name + c.said : c.said;
    EXPECT_NE((r.out + r.err).find(said), std::string::npos) << said << "\n--- out\n" << r.out << "--- err\n" << r.err;
    if (uart_fifo) {
        const std::string unopened = "INFO: uart0: could not open input file <" + uart_input +
                                     "> for reading: Operation canceled (the run is ending, and nobody has opened "
                                     "the FIFO to write)\n";
        const bool left_unopened = c.signal != 0 && c.how != way::uart_input_silent_writer;
        EXPECT_EQ(left_unopened, r.out.find(unopened) != std::string::npos) << r.out;
        EXPECT_EQ(c.how == way::uart_input_looped, r.out.find("ERROR: ") != std::string::npos) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ProgramRunEnds, testing::ValuesIn(k_run_ends));


// The end signals on every kind of standard output a launcher, a shell or
// a terminal gives the program, at each phase of the run: the program ends,
// its image is the old one or the whole new one, what it writes goes where
// its stream led or nowhere, and the description it shares with its parent
// keeps its flags at every moment, as the parent sees them through its own
// descriptor.
enum class stream_kind {
    pipe_with_room,
    stalled_pipe, // its reader stops just before the first signal
    fifo,
    another_users_pipe,     // the program runs as another user on root's pipe
    another_users_terminal, // and on root's terminal, as after su or setpriv
    own_terminal,
    pty_master, // standard output and error on a pty's master, read on its slave
    socket,
    regular_file,
    dev_full,
    fifo_read_end,     // never writable
    read_only_terminal // a terminal opened to read
};
enum class phase { before_the_run, during_the_run, during_the_saves };
enum class pattern { one_signal, second_signal, sigkill_after_the_first };
// What the other user, lent the case's folder, does there meanwhile.
enum class meddling {
    none,
    // Before the program starts, the settings FIFO's name made to hold a
    // file of its own, for root's line.
    settings_swapped_for_a_file,
    // Once the run has ended, the folder moved away and a link put at its
    // name to a folder of its own that holds a save's temporary.
    folder_swapped_for_a_link,
};

struct stream_end {
    stream_kind kind;
    phase when;
    pattern then;
    meddling by = meddling::none;
};

void PrintTo(const stream_end& c, std::ostream* out)
{
    const char* const kinds[] = {"a pipe with room", "a stalled pipe", "a FIFO", "another user's pipe",
                                 "another user's terminal", "a terminal of one's own", "a pty master", "a socket",
                                 "a regular file", "dev full", "a FIFO's read end", "a terminal opened to read"};
    const char* const phases[] = {"before the run", "during the run", "during the saves"};
    const char* const patterns[] = {"one signal", "a second signal", "SIGKILL after the first"};
    *out << kinds[int(c.kind)] << ", " << phases[int(c.when)] << ", " << patterns[int(c.then)];
    const char* const meddlings[] = {"", ", the settings FIFO swapped for a file by that user",
                                     ", the folder swapped for a link by that user"};
    *out << meddlings[int(c.by)];
}

std::vector<stream_end> every_stream_end()
{
    std::vector<stream_end> all;
    for (int k = 0; k <= int(stream_kind::read_only_terminal); ++k)
        for (int w = 0; w <= int(phase::during_the_saves); ++w)
            for (int t = 0; t <= int(pattern::sigkill_after_the_first); ++t)
                all.push_back({stream_kind(k), phase(w), pattern(t)});
    all.push_back({stream_kind::another_users_pipe, phase::before_the_run, pattern::one_signal,
                   meddling::settings_swapped_for_a_file});
    all.push_back({stream_kind::another_users_pipe, phase::during_the_saves, pattern::one_signal,
                   meddling::folder_swapped_for_a_link});
    return all;
}

bool terminal_kind(stream_kind k)
{
    return k == stream_kind::another_users_terminal || k == stream_kind::own_terminal || k == stream_kind::pty_master;
}

bool another_users(stream_kind k)
{
    return k == stream_kind::another_users_pipe || k == stream_kind::another_users_terminal;
}

// Standard output never takes a write.
bool fails_its_writes(stream_kind k)
{
    return k == stream_kind::dev_full || k == stream_kind::fifo_read_end || k == stream_kind::read_only_terminal;
}

// Runs `body` (answering whether it did all it meant to) in a bounded
// child as the other user with no other groups: what a process of that
// user may do. Its exit code: 0 when done, 1 when not, 2 when it could not
// become that user.
template <class Body>
int as_the_other_user(Body body)
{
    const uid_t user = hosttest::otherUser();
    const gid_t group = hosttest::otherUsersGroup();
    return hosttest::exitCodeOfABoundedChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(user, user, user) != 0)
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    });
}

// The other user, whose folder `path` is, moves it away beside itself and puts
// at its name a link to a folder of its own in it, which holds a file
// named as a temporary of flash.gz; it puts things back as the object
// goes. done(): whether all of that was done.
class folder_swapped_for_a_link {
public:
    explicit folder_swapped_for_a_link(const std::string& path)
        : path_(path), moved_(path + ".moved"), decoy_(path + "/decoy"), temporary_(decoy_ + "/flash.gz.left"),
          target_(moved_ + "/decoy")
    {
        // The child only uses names made before it.
        const auto swap = [&] {
            const int made = ::mkdir(decoy_.c_str(), 0755) == 0
                                 ? ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644)
                                 : -1;
            return made >= 0 && ::close(made) == 0 && ::rename(path_.c_str(), moved_.c_str()) == 0 &&
                   ::symlink(target_.c_str(), path_.c_str()) == 0;
        };
        done_ = as_the_other_user(swap) == 0;
    }
    ~folder_swapped_for_a_link()
    {
        as_the_other_user([&] {
            struct stat named {};
            if (::lstat(path_.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
                ::unlink(path_.c_str());
            return ::lstat(moved_.c_str(), &named) != 0 || ::rename(moved_.c_str(), path_.c_str()) == 0;
        });
    }
    folder_swapped_for_a_link(const folder_swapped_for_a_link&) = delete;
    folder_swapped_for_a_link& operator=(const folder_swapped_for_a_link&) = delete;

    bool done() const { return done_; }

private:
    std::string path_, moved_, decoy_, temporary_, target_;
    bool done_ = false;
};

// Watches the flags of a description from the test's own descriptor, from
// before the program starts to after it has ended.
class flags_watch {
public:
    explicit flags_watch(int fd) : fd_(fd), first_(::fcntl(fd, F_GETFL))
    {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                const int now = ::fcntl(fd_, F_GETFL);
                if (now != first_)
                    changed_.store(now);
                ::sched_yield();
            }
        });
    }
    ~flags_watch() { stop(); }
    // The flags it saw change to, -1 when they never changed.
    int stop()
    {
        if (thread_.joinable()) {
            stop_.store(true);
            thread_.join();
            const int now = ::fcntl(fd_, F_GETFL);
            if (now != first_)
                changed_.store(now);
        }
        return changed_.load();
    }
    int first() const { return first_; }

private:
    int fd_;
    int first_;
    std::atomic<bool> stop_{false};
    std::atomic<int> changed_{-1};
    std::thread thread_;
};

// The program ended (a zombie, not yet reaped).
bool has_ended(pid_t pid)
{
    siginfo_t ended {};
    return ::waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid;
}

// "INFO: SIGINT received: " lines in `text`.
int received_lines(const std::string& text)
{
    int count = 0;
    for (size_t at = text.find("INFO: SIGINT received: "); at != std::string::npos;
         at = text.find("INFO: SIGINT received: ", at + 1))
        ++count;
    return count;
}

class ProgramStandardStreamEnds : public testing::TestWithParam<stream_end> {
protected:
    flashimages::Folder folder;
    std::vector<int> opened;
    ~ProgramStandardStreamEnds() override
    {
        for (int fd : opened)
            ::close(fd);
    }
    int keep(int fd)
    {
        if (fd >= 0)
            opened.push_back(fd);
        return fd;
    }
};

TEST_P(ProgramStandardStreamEnds, EndsWithTheImageWholeAndTheSharedDescriptionUnchanged)
{
    const stream_end& c = GetParam();
    if (c.when == phase::during_the_run) {
        void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (sdl == nullptr)
            GTEST_SKIP() << "no SDL2 library: the dashboard cannot tie simulated time to the host's";
        ::dlclose(sdl);
    }
    std::unique_ptr<programtest::another_user> nobody;
    if (another_users(c.kind)) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run the program as another user on a stream of its own";
        nobody = std::make_unique<programtest::another_user>(k_program);
        const std::string unavailable = nobody->unavailable_for(folder.path());
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
    }
    if (c.by == meddling::folder_swapped_for_a_link) {
        // Only in a sticky folder open to all may that user move its own.
        std::string parent, last;
        hosttest::removal::splitPath(folder.path(), parent, last);
        struct stat info {};
        if (::stat(parent.c_str(), &info) != 0 || (info.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
            GTEST_SKIP() << hosttest::otherUserText() << " may not move its folder in " << parent;
    }
    const std::string loaded = folder.plain("random.img", random_bytes());
    const Bytes card = flashimages::pattern(1u << 20, 9);
    const std::string card_image = folder.plain("card.img", card);
    const std::string saved = folder / "flash.gz";
    folder.gzip("flash.gz", flashimages::pattern(4096));
    const Bytes old_image = folder.raw("flash.gz");
    if (nobody) {
        // The files first, the folder last.
        for (const char* name : {"flash.gz", "card.img", "random.img"})
            ASSERT_TRUE(folder.entries().changeOwner(name, hosttest::otherUser(), hosttest::otherUsersGroup())) << name;
        ASSERT_TRUE(folder.lend(hosttest::otherUser(), hosttest::otherUsersGroup()));
    }

    // The program's standard output (and error, on a terminal), the test's
    // own descriptor of the same description, and where the test reads it.
    programtest::given_streams given;
    int parent = -1;
    int reader = -1;
    const std::string out_file = folder / "out.txt";
    const std::string fifo = folder / "out.fifo";
    switch (c.kind) {
    case stream_kind::pipe_with_room:
    case stream_kind::stalled_pipe:
    case stream_kind::another_users_pipe: {
        int ends[2];
        ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
        reader = keep(ends[0]);
        parent = keep(ends[1]);
        given.output = parent;
        break;
    }
    case stream_kind::fifo:
    case stream_kind::fifo_read_end:
        ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        // The folder may be the other user's: what its name holds is not followed.
        reader = keep(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        parent = keep(::open(fifo.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        ASSERT_GE(reader, 0);
        ASSERT_GE(parent, 0);
        if (c.kind == stream_kind::fifo_read_end) {
            // The read end, waiting as a description opened so does.
            std::swap(reader, parent);
            ASSERT_EQ(0, ::fcntl(parent, F_SETFL, O_RDONLY));
            reader = -1;
        }
        given.output = parent;
        break;
    case stream_kind::another_users_terminal:
    case stream_kind::own_terminal:
    case stream_kind::read_only_terminal: {
        int master = -1;
        int slave = -1;
        ASSERT_TRUE(programtest::open_raw_pty(master, slave, c.kind == stream_kind::read_only_terminal ? O_RDONLY : O_RDWR));
        reader = keep(master);
        parent = keep(slave);
        given.output = parent;
        if (c.kind != stream_kind::read_only_terminal)
            given.error = parent;
        break;
    }
    case stream_kind::pty_master: {
        int master = -1;
        int slave = -1;
        ASSERT_TRUE(programtest::open_raw_pty(master, slave, O_RDWR));
        reader = keep(slave);
        parent = keep(master);
        given.output = given.error = parent;
        break;
    }
    case stream_kind::socket: {
        int ends[2];
        ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends));
        reader = keep(ends[0]);
        parent = keep(ends[1]);
        given.output = parent;
        break;
    }
    case stream_kind::regular_file:
        parent = keep(::open(out_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        given.output = parent;
        break;
    case stream_kind::dev_full:
        parent = keep(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        given.output = parent;
        break;
    }
    ASSERT_GE(parent, 0);
    // What the test reads of it, while it reads.
    std::string seen;
    bool reading = reader >= 0;
    const auto drain = [&] {
        if (!reading)
            return;
        struct pollfd ready = {reader, POLLIN, 0};
        char buffer[4096];
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n <= 0)
                break;
            seen.append(buffer, size_t(n));
        }
    };

    std::vector<std::string> arguments = {"-C", "board.flashloader0.fname=" + loaded,
                                          "-C", "board.flashloader0.fnameWrite=" + saved,
                                          "-C", "board.msd_mmc.p_mmc_file=" + card_image,
                                          "--stat"};
    std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
    // The settings FIFO lies in a folder of root's own, never lent: the
    // other user, lent the case's folder, could put a file of its own at a name
    // there (or a link at the folder's) between root's making the FIFO and
    // root's writing its line into it.
    const hosttest::ScratchFolder settings_folder("settings", true);
    ASSERT_FALSE(settings_folder.path().empty());
    const std::string config = settings_folder / "settings.fifo";
    struct stat made {};
    if (c.when == phase::before_the_run) {
        // The other user's program reads it, whatever root's umask.
        ASSERT_EQ(0, ::mkfifo(config.c_str(), 0644));
        ASSERT_EQ(0, ::chmod(config.c_str(), 0644));
        ASSERT_EQ(0, ::lstat(config.c_str(), &made));
        arguments.insert(arguments.end(), {"-f", config});
    }
    if (c.by == meddling::settings_swapped_for_a_file) {
        const int meddled = as_the_other_user([&] {
            const int own = ::unlink(config.c_str()) == 0
                                ? ::open(config.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644)
                                : -1;
            return own >= 0 && ::close(own) == 0;
        });
        ASSERT_NE(meddled, 2) << "cannot become " << hosttest::otherUserText();
    }
    if (c.when == phase::during_the_run) {
        arguments.insert(arguments.end(), {"-C", "vis_dashboard.rate_limit-enable=true", "--simlimit", "600"});
        environment.back() = "SDL_VIDEODRIVER=dummy";
    } else {
        arguments.insert(arguments.end(), {"--simlimit", "0.001"});
    }
    std::string program = k_program;
    if (nobody) {
        arguments = nobody->arguments(arguments);
        program = nobody->setpriv();
    }

    flags_watch flags(parent);
    programtest::program_run run(program, arguments, environment, nobody ? nobody->started(given) : given);
    const pid_t pid = run.pid();
    const auto said = [&] { return run.error_output() + (terminal_kind(c.kind) ? seen : std::string()); };
    const auto wait_for = [&](const std::function<bool()>& ready) {
        return run.wait_until(
            [&] {
                drain();
                return ready();
            },
            k_limit_ms);
    };
    int settings_writer = -1;
    switch (c.when) {
    case phase::before_the_run:
        ASSERT_TRUE(wait_for(
            [&] {
                return (settings_writer = ::open(config.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)) >= 0;
            }));
        keep(settings_writer);
        break;
    case phase::during_the_run:
        ASSERT_TRUE(wait_for([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }));
        break;
    case phase::during_the_saves:
        ASSERT_TRUE(wait_for([&] { return !temporaries(folder.entries(), "flash.gz").empty(); }));
        break;
    }
    if (c.kind == stream_kind::stalled_pipe) {
        // The reader stops, and the pipe fills: through a description of
        // the test's own, which never waits.
        drain();
        reading = false;
        const std::string own = "/proc/self/fd/" + std::to_string(parent);
        const int filler = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const std::string page(4096, '.');
        for (size_t chunk : {page.size(), size_t(1)})
            while (::write(filler, page.data(), chunk) > 0) {
            }
        ::close(filler);
    }
    run.send_signal(SIGINT);
    EXPECT_TRUE(wait_for([&] { return said().find("INFO: SIGINT received: ") != std::string::npos; }))
        << run.error_output();
    if (c.then == pattern::second_signal)
        run.send_signal(SIGINT);
    if (c.then == pattern::sigkill_after_the_first)
        run.send_signal(SIGKILL);
    if (settings_writer >= 0) {
        void (*const before)(int) = std::signal(SIGPIPE, SIG_IGN);
        const char settings[] = "# everything is on the command line\n";
        (void)!::write(settings_writer, settings, sizeof settings - 1);
        std::signal(SIGPIPE, before);
        ::close(settings_writer);
        opened.pop_back();
    }
    wait_for([&] { return has_ended(pid); });
    drain();
    const programtest::program_result r = run.finish(10000);
    drain();
    const int changed = flags.stop();
    EXPECT_EQ(changed, -1) << "the shared description's flags changed from " << std::hex << flags.first() << " to "
                           << changed;

    // A second signal ends the run at once before the saves; during the
    // run it may come once they have begun, and they are finished then.
    // Before the run the program waits only in the read of its settings,
    // which gives way to the first signal: the run may have ended there,
    // as a run that does not start, before the second signal or SIGKILL.
    const bool ended_by_the_first = c.when == phase::before_the_run && r.signal == 0;
    // Ended in that read, the program wrote nothing to standard output.
    const bool read_gave_way = r.err.find("Operation canceled (the run is ending") != std::string::npos;
    const bool ended_at_once = c.then == pattern::second_signal && !ended_by_the_first &&
                               (c.when == phase::before_the_run || (c.when == phase::during_the_run && r.signal != 0));
    // During the saves it ends the program at once unless the image is
    // being written then: it may come once the image is in place.
    const bool ended_after_the_save =
        c.then == pattern::second_signal && c.when == phase::during_the_saves && r.signal != 0;
    if (c.then == pattern::sigkill_after_the_first && !ended_by_the_first) {
        EXPECT_EQ(r.signal, SIGKILL);
    } else if (ended_at_once || ended_after_the_save) {
        EXPECT_EQ(r.signal, SIGINT) << r.err;
    } else {
        EXPECT_EQ(r.exit_code, fails_its_writes(c.kind) && !read_gave_way ? 1 : 0) << r.err << seen;
    }
    const Bytes now = folder.raw("flash.gz");
    const bool old_one = now == old_image;
    const bool new_one = !old_one && is_the_whole_new_image(folder.gunzip("flash.gz"));
    // A second signal sent during the run may come once the save has begun
    // (a busy core): the image is finished whole, then the program ends by it.
    const bool came_during_the_save = ended_at_once && c.when == phase::during_the_run && new_one;
    if (c.when == phase::before_the_run || (ended_at_once && !came_during_the_save)) {
        EXPECT_TRUE(old_one) << "the image changed (" << now.size() << " bytes)";
    } else {
        EXPECT_TRUE(new_one || (c.then == pattern::sigkill_after_the_first && old_one))
            << "not the whole new image (" << now.size() << " bytes)";
    }
    std::unique_ptr<folder_swapped_for_a_link> swapped;
    if (c.by == meddling::folder_swapped_for_a_link) {
        swapped = std::make_unique<folder_swapped_for_a_link>(folder.path());
        ASSERT_TRUE(swapped->done());
    }
    if (c.then != pattern::sigkill_after_the_first) {
        EXPECT_TRUE(temporaries(folder.entries(), "flash.gz").empty()) << "a temporary is left";
    }
    swapped.reset();
    if (c.when == phase::before_the_run && nobody) {
        // What root wrote went into the FIFO it made, nothing else.
        struct stat now {};
        EXPECT_TRUE(::lstat(config.c_str(), &now) == 0 && S_ISFIFO(now.st_mode) && now.st_dev == made.st_dev &&
                    now.st_ino == made.st_ino)
            << config << " no longer holds the FIFO made";
    }
    EXPECT_TRUE(folder.raw("card.img") == card) << "the card image changed";

    // One line for the first signal, which cuts nothing: one look tells
    // no slow reader from a stopped one. A stream whose reader stopped is
    // said to be cut once the checks after it find so.
    const std::string lines = said();
    const size_t first = lines.find("INFO: SIGINT received: ");
    ASSERT_NE(first, std::string::npos) << lines;
    const std::string first_line = lines.substr(first, lines.find('\n', first) - first);
    EXPECT_EQ(first_line.find("is cut"), std::string::npos) << first_line;
    // (Before the run the program may end writing nothing more.)
    const bool cut_said = lines.find(k_output_cut) != std::string::npos;
    EXPECT_TRUE(!cut_said || c.kind == stream_kind::stalled_pipe) << lines;
    if (c.then == pattern::one_signal && c.when != phase::before_the_run) {
        EXPECT_EQ(cut_said, c.kind == stream_kind::stalled_pipe) << lines;
    }
    if (c.then == pattern::one_signal) {
        EXPECT_EQ(received_lines(lines), 1) << lines;
    }
    if (fails_its_writes(c.kind) && c.then != pattern::sigkill_after_the_first && !ended_at_once &&
        !ended_after_the_save && !read_gave_way) {
        EXPECT_NE(r.err.find("ERROR: cannot write standard output: "), std::string::npos) << r.err;
    }
    // What the program wrote reached its reader.
    if (c.then == pattern::one_signal && c.when != phase::before_the_run && !fails_its_writes(c.kind) &&
        (reading || c.kind == stream_kind::regular_file)) {
        const std::string written = c.kind == stream_kind::regular_file ? text_of(out_file) : seen;
        EXPECT_NE(written.find("FlashLoader: Saved 64MB to file '"), std::string::npos) << written;
        EXPECT_NE(written.find("--- statistics ---"), std::string::npos) << written;
        if (terminal_kind(c.kind)) {
            EXPECT_NE(written.find("INFO: SIGINT received: "), std::string::npos) << written;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ProgramStandardStreamEnds, testing::ValuesIn(every_stream_end()));


// The arguments of a headless run that loads the random image, saves it
// to `saved` and ends by itself.
std::vector<std::string> saving_run(const flashimages::Folder& folder, const std::string& saved)
{
    return {"-C", "board.flashloader0.fname=" + folder.plain("random.img", random_bytes()),
            "-C", "board.flashloader0.fnameWrite=" + saved,
            "-C", "board.msd_mmc.p_mmc_file=" + folder.plain("card.img", flashimages::pattern(1u << 20, 9)),
            "--stat", "--simlimit", "0.001"};
}

const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// At the lowest descriptor limit at which a run saves its image (found
// here: the program's own needs decide it), a standard output whose
// reader stops during the run and one SIGINT: the run ends and the image
// is saved whole. The release needs no descriptor of its own then.
TEST(ProgramRunEndsAtTheDescriptorLimit, OneSignalEndsAStalledRunAndTheImageIsSaved)
{
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (sdl == nullptr)
        GTEST_SKIP() << "no SDL2 library: the dashboard cannot tie simulated time to the host's";
    ::dlclose(sdl);
    flashimages::Folder folder;
    const std::string saved = folder / "flash.gz";
    std::vector<std::string> arguments = saving_run(folder, saved);
    arguments.resize(arguments.size() - 2);
    arguments.insert(arguments.end(), {"-C", "vis_dashboard.rate_limit-enable=true", "--simlimit"});
    std::vector<std::string> environment = k_headless;
    environment.back() = "SDL_VIDEODRIVER=dummy";
    const auto limited = [&](int limit, const char* simlimit) {
        std::vector<std::string> words = {"prlimit", "--nofile=" + std::to_string(limit), k_program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        words.push_back(simlimit);
        return words;
    };
    const auto saves_at = [&](int limit) {
        ::unlink(saved.c_str());
        programtest::program_run run("/usr/bin/env", limited(limit, "0.2"), environment);
        const programtest::program_result r = run.finish(k_limit_ms);
        return r.exit_code == 0 && is_the_whole_new_image(folder.gunzip("flash.gz"));
    };
    int low = 3; // fails: the three standard streams fill it
    int high = 256;
    ASSERT_TRUE(saves_at(high)) << "no run saves its image at a limit of " << high;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (saves_at(middle) ? high : low) = middle;
    }
    RecordProperty("lowest_descriptor_limit", high);
    ::unlink(saved.c_str());
    programtest::program_run run("/usr/bin/env", limited(high, "600"), environment);
    const pid_t pid = run.pid();
    ASSERT_TRUE(run.wait_until([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }, k_limit_ms))
        << "lowest limit " << high;
    ASSERT_TRUE(run.stall_output(false));
    run.send_signal(SIGINT);
    const programtest::program_result r = run.finish(k_limit_ms);
    EXPECT_EQ(r.signal, 0) << "lowest limit " << high;
    EXPECT_EQ(r.exit_code, 0) << "lowest limit " << high << "\n" << r.err;
    EXPECT_NE(r.err.find("SIGINT" + std::string(k_ending)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(k_output_cut), std::string::npos) << r.err;
    EXPECT_TRUE(is_the_whole_new_image(folder.gunzip("flash.gz"))) << "lowest limit " << high;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

// A storm of mixed end signals from several threads at once during the
// run: one "received" line, said before anything ends the
// program, and none by a later signal, which ends it at once.
TEST(ProgramRunEndsInASignalStorm, OneLineForTheFirstSignal)
{
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (sdl == nullptr)
        GTEST_SKIP() << "no SDL2 library: the dashboard cannot tie simulated time to the host's";
    ::dlclose(sdl);
    const int storm[] = {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        flashimages::Folder folder;
        std::vector<std::string> arguments = saving_run(folder, folder / "flash.gz");
        arguments.resize(arguments.size() - 2);
        arguments.insert(arguments.end(), {"-C", "vis_dashboard.rate_limit-enable=true", "--simlimit", "600"});
        std::vector<std::string> environment = k_headless;
        environment.back() = "SDL_VIDEODRIVER=dummy";
        programtest::program_run run(k_program, arguments, environment);
        const pid_t pid = run.pid();
        ASSERT_TRUE(run.wait_until([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }, k_limit_ms));
        // The senders are all running before the first signal goes, so
        // that the storm comes at once, long before the saves begin.
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t)
            senders.emplace_back([&, t] {
                ready.fetch_add(1);
                while (!go.load())
                    ::sched_yield();
                for (int i = 0; i < 25; ++i)
                    ::kill(pid, storm[(t + i) % 6]);
            });
        while (ready.load() < 4)
            ::sched_yield();
        go.store(true);
        for (std::thread& sender : senders)
            sender.join();
        const programtest::program_result r = run.finish(k_limit_ms);
        EXPECT_NE(r.signal, 0) << "the storm did not end it at once: exit code " << r.exit_code;
        int lines = 0;
        for (size_t at = r.err.find(" received: "); at != std::string::npos; at = r.err.find(" received: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1) << r.err;
        // The handlers of two signals taken at once on two threads may
        // start in either order: the first is the one whose handler came
        // first, and its line is the one said.
        EXPECT_TRUE(r.err.rfind("INFO: SIG", 0) == 0 && r.err.find(k_ending) != std::string::npos) << r.err;
    }
}

// Only the program's own lines pending at the end of the run (the
// parameter log and --stat on standard output, a one-page pipe), no
// user's output in hand, its reader slow but reading (never counted as
// stopped) or stopped: the first end signal says its line, and a second
// ends the program at once by that signal, as the first line promised,
// cutting the lines still to come.
struct own_lines_end {
    const char* what;
    int first;
    int second;
    bool reading; // 16 bytes every 125 ms, or nothing
};

void PrintTo(const own_lines_end& c, std::ostream* out) { *out << c.what; }

class ProgramRunEndsWithOwnLinesPending : public testing::TestWithParam<own_lines_end> {};

TEST_P(ProgramRunEndsWithOwnLinesPending, ASecondSignalEndsItAtOnce)
{
    const own_lines_end& c = GetParam();
    int ends[2] = {-1, -1};
    ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
    ASSERT_GT(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
    programtest::given_streams given;
    given.output = ends[1];
    std::vector<std::string> environment = k_headless;
    environment.push_back("ZOLVAR_LOGPARAMS=1");
    programtest::program_run run(k_program, {"--stat", "--simlimit", "0.001"}, environment, given);
    ::close(ends[1]);
    std::atomic<bool> slow{true};
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            if (!c.reading && slow.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            const ssize_t n = ::read(ends[0], buffer, slow.load() ? 16 : sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
            if (slow.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(125));
        }
    });
    const auto stop_reading = [&] {
        slow.store(false);
        reader.join();
        ::close(ends[0]);
    };
    // A run that failed is killed first: the reader reads to the end of
    // its output.
    if (!run.wait_until([&] { return run.waits_on_output(); }, k_limit_ms)) {
        run.send_signal(SIGKILL);
        stop_reading();
        FAIL() << "the run never waited on its standard output";
    }
    const std::string first = signal_name(c.first);
    run.send_signal(c.first);
    if (!run.wait_for_error_output(first + " received: ", k_limit_ms)) {
        run.send_signal(SIGKILL);
        stop_reading();
        FAIL() << "no line for the first signal: " << run.error_output();
    }
    run.send_signal(c.second);
    // Far above what a handler's few lines need on a busy machine, far below
    // what the lines still pending need at this reader's pace (minutes). A
    // stopped reader's cut would end it by no signal.
    const programtest::program_result r = run.finish(20000);
    stop_reading();
    EXPECT_EQ(r.signal, c.second) << "exit code " << r.exit_code << " (-1: still running, killed)\n" << r.err;
    EXPECT_EQ(r.err.find(std::string(k_finishing) + "a file being written is carried to its end first"), std::string::npos)
        << r.err;
}

const own_lines_end k_own_lines_ends[] = {
    {"SIGINT twice, the reader slow", SIGINT, SIGINT, true},
    {"SIGTERM twice, the reader slow", SIGTERM, SIGTERM, true},
    {"SIGINT, then SIGTERM, the reader slow", SIGINT, SIGTERM, true},
    {"SIGINT twice, the pipe full and not read", SIGINT, SIGINT, false},
    {"SIGHUP twice, the pipe full and not read", SIGHUP, SIGHUP, false},
};

INSTANTIATE_TEST_SUITE_P(EachSecondSignal, ProgramRunEndsWithOwnLinesPending, testing::ValuesIn(k_own_lines_ends));

} // namespace run_ends

namespace run_ends {

// Every other input the program opens by a user's name, a FIFO nobody
// writes, in the phase it is opened in (before the run, at init, at the
// reset): one end signal ends the program, which names the file it left
// unopened. One read before the run (-f, -a, the region file) is no error:
// said as information, the run does not start. The FastRAM configuration
// ends the program itself on any failed open, with the code the signal
// leaves (1 at SIGINT, as for every error).
TEST(ProgramInputFifos, AnInputWaitingForAWriterEndsAtOneSignal)
{
    flashimages::Folder folder;
    const std::string fifo = folder / "input.fifo";
    const std::string saved = folder / "flash.img";
    const std::string unopened = "Operation canceled (the run is ending, and nobody has opened the FIFO to write)";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        bool region_file; // the working folder's Velmora_FW.json links to the FIFO
        int exit_code;
        std::string said; // "INFO: ...": and no error said
        int signal = SIGTERM;
    } cases[] = {
        {"-f", {"-f", fifo}, {}, false, 143,
         "INFO: option '-f': cannot read configuration file '" + fifo + "': " + unopened},
        {"-a", {"-a", "host.cluster0.cpu0=" + fifo}, {}, false, 143,
         "INFO: option '-a': cannot read application file '" + fifo + "': " + unopened},
        {"ZOLVAR_FASTRAM", {}, {"ZOLVAR_FASTRAM=" + fifo}, false, 143,
         "FastRAM: ERROR - Could not open '" + fifo + "': " + unopened},
        {"ZOLVAR_FASTRAM, SIGHUP", {}, {"ZOLVAR_FASTRAM=" + fifo}, false, 129,
         "FastRAM: ERROR - Could not open '" + fifo + "': " + unopened, SIGHUP},
        {"ZOLVAR_FASTRAM, SIGINT", {}, {"ZOLVAR_FASTRAM=" + fifo}, false, 1,
         "FastRAM: ERROR - Could not open '" + fifo + "': " + unopened, SIGINT},
        {"the region file", {}, {}, true, 143, "INFO: Velmora_FW.json: unable to read file: " + unopened},
        {"the region file, SIGINT", {}, {}, true, 0, "INFO: Velmora_FW.json: unable to read file: " + unopened,
         SIGINT},
        {"the recorder's playbackFileName", {"-C", "vis_dashboard.recorder.playbackFileName=" + fifo}, {}, false,
         143, "error while opening file '" + fifo + "' for reading: " + unopened},
        {"a flash loader's fname", {"-C", "board.flashloader0.fname=" + fifo, "-C",
                                     "board.flashloader0.fnameWrite=" + saved}, {}, false, 143,
         "Couldn't read file '" + fifo + "': " + unopened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        const std::string link = folder / "Velmora_FW.json";
        if (c.region_file) {
            ASSERT_EQ(0, ::symlink(fifo.c_str(), link.c_str()));
        }
        std::vector<std::string> arguments = {"--chdir=" + folder.path(), k_program};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"--simlimit", "0.001"});
        std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        programtest::program_run run("/usr/bin/env", arguments, environment);
        EXPECT_TRUE(run.wait_until([&] { return waits_for_a_writer(run.pid(), fifo); }, k_limit_ms));
        run.send_signal(c.signal);
        const programtest::program_result r = run.finish(k_limit_ms);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        if (c.said.rfind("INFO: ", 0) == 0) {
            EXPECT_EQ((r.out + r.err).find("ERROR"), std::string::npos) << r.out << r.err;
        }
        ::unlink(link.c_str());
        ::unlink(fifo.c_str());
        ::unlink(saved.c_str());
    }
}

// Every input the program reads by a user's name, on a FIFO (or a pipe,
// as <(...) gives) whose writer has written a part and then writes
// nothing, holding it open: one end signal ends the program. A text cut
// short is not used, naming the file (one read before the run, -f and the
// region file, as no error: the run does not start); a flash image ends
// where its writer stopped and the run saves what it loaded. The FastRAM
// configuration ends the program itself on any failed read, with the code
// the signal leaves (1 at SIGINT, as for every error).
TEST(ProgramInputFifos, AnInputWhoseWriterIsSilentEndsAtOneSignal)
{
    flashimages::Folder folder;
    const std::string fifo = folder / "input.fifo";
    const std::string saved = folder / "flash.gz";
    const std::string cut = "Operation canceled (the run is ending, and the input has given nothing more to read)";
    const Bytes image_part(random_bytes().begin(), random_bytes().begin() + (16 << 10));
    const std::string text = "# a comment, and no line yet\n";
    enum class source { fifo, pipe, region_file };
    const struct {
        const char* what;
        source from;
        std::vector<std::string> arguments; // "@" stands for the input's name
        std::vector<std::string> environment;
        bool flash_image; // the part written is image_part, else text
        int exit_code;
        std::string said; // "@" stands for the input's name
        int signal = SIGTERM;
    } cases[] = {
        {"-f", source::fifo, {"-f", "@"}, {}, false, 143, "INFO: option '-f': cannot read configuration file '@': " + cut},
        {"-f <(...)", source::pipe, {"-f", "@"}, {}, false, 143,
         "INFO: option '-f': cannot read configuration file '@': " + cut},
        {"-f, SIGINT", source::fifo, {"-f", "@"}, {}, false, 0,
         "INFO: option '-f': cannot read configuration file '@': " + cut, SIGINT},
        {"-f <(...), SIGINT", source::pipe, {"-f", "@"}, {}, false, 0,
         "INFO: option '-f': cannot read configuration file '@': " + cut, SIGINT},
        {"ZOLVAR_FASTRAM", source::fifo, {}, {"ZOLVAR_FASTRAM=@"}, false, 143,
         "FastRAM: ERROR - Could not open '@': " + cut},
        {"ZOLVAR_FASTRAM, SIGINT", source::fifo, {}, {"ZOLVAR_FASTRAM=@"}, false, 1,
         "FastRAM: ERROR - Could not open '@': " + cut, SIGINT},
        {"the region file", source::region_file, {}, {}, false, 143,
         "INFO: Velmora_FW.json: unable to read file: " + cut},
        {"the region file, SIGINT", source::region_file, {}, {}, false, 0,
         "INFO: Velmora_FW.json: unable to read file: " + cut, SIGINT},
        {"the recorder's playbackFileName", source::fifo, {"-C", "vis_dashboard.recorder.playbackFileName=@"}, {},
         false, 143, "error while reading file '@': " + cut},
        {"a flash loader's fname", source::fifo,
         {"-C", "board.flashloader0.fname=@", "-C", "board.flashloader0.fnameWrite=" + saved}, {}, true, 143,
         "FlashLoader: The run is ending: file '@' was read up to what its writer had written\n"},
        {"a flash loader's fname, <(...)", source::pipe,
         {"-C", "board.flashloader0.fname=@", "-C", "board.flashloader0.fnameWrite=" + saved}, {}, true, 143,
         "FlashLoader: Saved 64MB to file '" + saved + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = folder / "Velmora_FW.json";
        int writer = -1;
        int inherited = -1; // the pipe's reading end, the program's
        std::string name = fifo;
        if (c.from == source::pipe) {
            int ends[2];
            ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
            writer = ends[1];
            inherited = ends[0];
            ASSERT_EQ(0, ::fcntl(inherited, F_SETFD, 0));
            name = "/dev/fd/" + std::to_string(inherited);
        } else {
            ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        }
        if (c.from == source::region_file) {
            ASSERT_EQ(0, ::symlink(fifo.c_str(), link.c_str()));
        }
        const auto named = [&](const std::string& pattern) {
            std::string done = pattern;
            for (size_t at; (at = done.find('@')) != std::string::npos;)
                done.replace(at, 1, name);
            return done;
        };
        std::vector<std::string> arguments = {"--chdir=" + folder.path(), k_program};
        for (const std::string& argument : c.arguments)
            arguments.push_back(named(argument));
        arguments.insert(arguments.end(), {"--simlimit", "0.001"});
        std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
        for (const std::string& variable : c.environment)
            environment.push_back(named(variable));
        programtest::program_run run("/usr/bin/env", arguments, environment);
        if (inherited >= 0)
            ::close(inherited);
        if (writer < 0) {
            ASSERT_TRUE(run.wait_until(
                [&] { return (writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, k_limit_ms));
        }
        // A part, then nothing: once the program has taken it, its next
        // read waits.
        const ssize_t size = c.flash_image ? ssize_t(image_part.size()) : ssize_t(text.size());
        EXPECT_EQ(size, ::write(writer, c.flash_image ? static_cast<const void*>(image_part.data()) : text.data(),
                                size_t(size)));
        EXPECT_TRUE(run.wait_until([&] { return fifo_is_empty(writer); }, k_limit_ms));
        run.send_signal(c.signal);
        const programtest::program_result r = run.finish(k_limit_ms);
        ::close(writer);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(named(c.said)), std::string::npos) << named(c.said) << "\n" << r.out << r.err;
        if (c.said.rfind("INFO: ", 0) == 0) {
            EXPECT_EQ((r.out + r.err).find("ERROR"), std::string::npos) << r.out << r.err;
        }
        if (c.flash_image) {
            EXPECT_TRUE(is_the_whole_new_image(folder.gunzip("flash.gz"), image_part))
                << "not the part loaded, then the flash's fill\n"
                << r.out;
            EXPECT_EQ(std::string::npos, r.out.find("ERROR: ")) << r.out;
        }
        ::unlink(link.c_str());
        ::unlink(fifo.c_str());
        ::unlink(saved.c_str());
    }
}

} // namespace run_ends
