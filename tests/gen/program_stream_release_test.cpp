// What the real program prepares at its start for the release of its
// standard streams at an end signal, each refused there in turn: the POSIX
// timer of the checks (no queued signal left to the user, `prlimit
// --sigpending=0`), /dev/null (a FIFO mounted over it in a mount namespace
// of the case's own) and /proc/self/task (an empty folder mounted over
// it). A standard output with room at the first SIGINT whose reader stops
// right after it is still found stopped and cut: one signal ends the run,
// and the image is saved whole.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/small_file_system.h"
#include "tests/host/threads_named.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace streamrelease {

const std::string k_release_program = VELMORA_PROGRAM;
const int k_release_limit_ms = 180000; // for one wait on a busy machine
const size_t k_release_flash_size = 64u << 20;

enum class refused { nothing, timer, dev_null, task_folder };

struct release_case {
    const char* what;
    refused which;
    int exit_code; // a stream cut onto a pipe whose reader is gone fails its later writes
};

void PrintTo(const release_case& c, std::ostream* out) { *out << c.what; }

const flashimages::Bytes& release_loaded()
{
    static const flashimages::Bytes bytes = [] {
        flashimages::Bytes made(4u << 20);
        std::mt19937 random(1228);
        for (uint8_t& b : made)
            b = uint8_t(random());
        return made;
    }();
    return bytes;
}

class ProgramStreamRelease : public testing::TestWithParam<release_case> {};

TEST_P(ProgramStreamRelease, OneSignalEndsTheRunWithTheImageWhole)
{
    const release_case& c = GetParam();
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (sdl == nullptr)
        GTEST_SKIP() << "no SDL2 library: the dashboard cannot tie simulated time to the host's";
    ::dlclose(sdl);
    if (c.which == refused::dev_null || c.which == refused::task_folder) {
        if (::geteuid() != 0 || ::access("/usr/bin/unshare", X_OK) != 0)
            GTEST_SKIP() << "a mount namespace of the case's own needs root and unshare(1)";
        const std::string noMounts = hosttest::smallfs::privateMountsUnavailable();
        if (!noMounts.empty())
            GTEST_SKIP() << noMounts;
    }
    const flashimages::Folder folder;
    const std::string saved = folder / "flash.gz";
    std::vector<std::string> program = {
        k_release_program, "-C", "board.flashloader0.fname=" + folder.plain("loaded.img", release_loaded()),
        "-C", "board.flashloader0.fnameWrite=" + saved, "-C", "vis_dashboard.rate_limit-enable=true", "--stat",
        "--simlimit", "600"};
    std::vector<std::string> words;
    switch (c.which) {
    case refused::nothing: words = program; break;
    case refused::timer: words = {"/usr/bin/prlimit", "--sigpending=0"}; break;
    case refused::dev_null: {
        const std::string fifo = folder / "not-null.fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        words = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", "mount --bind \"$1\" /dev/null && shift && exec \"$@\"",
                 "sh", fifo};
        break;
    }
    case refused::task_folder: {
        const std::string empty = folder / "empty";
        ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
        // The shell's own pid is the program's once it execs.
        words = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                 "mount --bind \"$1\" /proc/$$/task && shift && exec \"$@\"", "sh", empty};
        break;
    }
    }
    if (c.which != refused::nothing)
        words.insert(words.end(), program.begin(), program.end());
    const std::string runner = words.front();
    words.erase(words.begin());
    programtest::program_run run(runner, words,
                                 {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=dummy"});
    const pid_t pid = run.pid();
    ASSERT_TRUE(run.wait_until([&] { return hosttest::threadsNamed(pid, "ZM RunGuard") > 0; }, k_release_limit_ms))
        << run.error_output();
    run.send_signal(SIGINT);
    ASSERT_TRUE(run.wait_for_error_output("INFO: SIGINT received: ", k_release_limit_ms)) << run.error_output();
    // With room at the signal; its reader stops now.
    ASSERT_TRUE(run.stall_output(false));
    const programtest::program_result r = run.finish(k_release_limit_ms);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find("INFO: standard output, whose reader has stopped reading, is cut\n"), std::string::npos)
        << r.err;
    const flashimages::Bytes image = folder.gunzip("flash.gz");
    EXPECT_TRUE(image.size() == k_release_flash_size &&
                std::equal(release_loaded().begin(), release_loaded().end(), image.begin()))
        << "not the whole new image (" << image.size() << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(EachRefused, ProgramStreamRelease,
                         testing::Values(release_case{"all made", refused::nothing, 0},
                                         release_case{"no timer", refused::timer, 0},
                                         release_case{"no /dev/null", refused::dev_null, 1},
                                         release_case{"no task folder", refused::task_folder, 0}));

} // namespace streamrelease
