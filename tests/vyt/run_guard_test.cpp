#include "vyt/vyt_run_guard.h"

#include "fake_controller.h"
#include "tests/host/scratch_path.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_layer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A time limit near the longest the host clock holds lands on the clock's
// last instant instead of wrapping round into the past, which would end the
// run at once.
TEST(VytRunGuard, ADeadlinePastTheClocksLastInstantIsThatInstant)
{
    using clock = vyt::vyt_run_guard::clock;
    using std::chrono::nanoseconds;
    const clock::time_point last = clock::time_point::max();
    const clock::time_point start = clock::time_point() + std::chrono::hours(24 * 365);
    const nanoseconds longest = nanoseconds::max();
    const struct {
        const char* what;
        clock::time_point start;
        nanoseconds limit;
        clock::time_point deadline;
    } cases[] = {
        {"a limit", start, std::chrono::seconds(5), start + std::chrono::seconds(5)},
        {"no time", start, nanoseconds(0), start},
        {"the longest limit", start, longest, last},
        {"the longest limit at the epoch", clock::time_point(), longest, last},
        {"up to the last instant", last - nanoseconds(10), nanoseconds(10), last},
        {"one past the last instant", last - nanoseconds(10), nanoseconds(11), last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vyt::vyt_run_guard::deadline(c.start, c.limit), c.deadline);
    }
}

// What the end signals do, in a child of the test with its standard error
// in a file: the first one while the run goes on shuts the simulation down
// (also one that came before the guard); once the guard is gone (the end
// of the simulation) they are only noted, so the saves go on; the exit
// code tells which came first. A second one while the run goes on ends
// the process at once, for a run that does not stop. One ignored from the
// start (nohup) stays ignored.
struct guarded_signal_case {
    const char* what;
    int signal;
    bool ignored_at_start;
    bool before_the_guard; // sent before the guard starts
    int sent_during_the_run;
    int sent_during_the_saves;
    int exit_status;   // of the child; -1 when the signal ended it
    int ended_by;      // the signal that ended it, 0 for none
    const char* said;  // on standard error, after "INFO: <signal> received: "; null for nothing
};

const char k_guard_ends[] = "the run ends once it is saved; a second signal ends it at once\n";
const char k_guard_finishes[] = "the saves are finishing, then the program ends\n";

TEST(VytRunGuard, EndSignalsStopTheRunAndCutNoSave)
{
    const guarded_signal_case cases[] = {
        {"SIGINT, then two during the saves", SIGINT, false, false, 1, 2, 0, 0, k_guard_finishes},
        {"SIGTERM, then two during the saves", SIGTERM, false, false, 1, 2, 143, 0, k_guard_finishes},
        {"SIGHUP, then two during the saves", SIGHUP, false, false, 1, 2, 129, 0, k_guard_finishes},
        {"SIGTERM before the guard", SIGTERM, false, true, 0, 0, 143, 0, k_guard_ends},
        {"SIGTERM only during the saves", SIGTERM, false, false, 0, 1, 143, 0, k_guard_finishes},
        {"SIGINT twice during the run", SIGINT, false, false, 2, 0, -1, SIGINT, k_guard_ends},
        {"SIGHUP twice during the run", SIGHUP, false, false, 2, 0, -1, SIGHUP, k_guard_ends},
        {"SIGHUP ignored from the start", SIGHUP, true, false, 2, 2, 0, 0, nullptr},
    };
    const std::string error_file = hosttest::scratchPath("run_guard_stderr.txt");
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    for (const guarded_signal_case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            const int errors = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0)
                ::_exit(100);
            vyt::vyt_layer::reset();
            vyttest::fake_controller controller;
            vyt::vyt_initialize("IoT_Velmora", &controller);
            if (c.ignored_at_start)
                std::signal(c.signal, SIG_IGN);
            vyt::vyt_run_guard::catch_end_signals();
            if (c.before_the_guard)
                ::kill(::getpid(), c.signal);
            {
                vyt::vyt_run_guard guard{std::nullopt};
                const bool asked = !c.ignored_at_start && (c.before_the_guard || c.sent_during_the_run > 0);
                // One at a time: the guard's thread may take it, and two
                // pending ones are one.
                for (int i = 0; i == 0 || i < c.sent_during_the_run; ++i) {
                    if (i < c.sent_during_the_run)
                        ::kill(::getpid(), c.signal);
                    while (asked && controller.shutdowns.load() == 0)
                        ::usleep(1000);
                }
                if (controller.shutdowns.load() != (asked ? 1 : 0))
                    ::_exit(101);
            }
            for (int i = 0; i < c.sent_during_the_saves; ++i)
                ::kill(::getpid(), c.signal);
            if (vyt::vyt_run_guard::end_signal() != (c.ignored_at_start ? 0 : c.signal))
                ::_exit(102);
            const int exit_code = vyt::vyt_run_guard::exit_code_after_signal(0);
            vyt::vyt_layer::reset();
            ::_exit(exit_code);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exit_status);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.ended_by);
        std::ifstream in(error_file);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = c.signal == SIGINT ? "SIGINT" : c.signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        if (c.said == nullptr)
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find("INFO: " + name + " received: " + c.said), std::string::npos) << said;
    }
    std::remove(error_file.c_str());
}

// Released, the end signals have the actions they had before.
TEST(VytRunGuard, ReleasedTheEndSignalsActAsBefore)
{
    struct sigaction before {};
    ASSERT_EQ(0, ::sigaction(SIGTERM, nullptr, &before));
    vyt::vyt_run_guard::catch_end_signals();
    struct sigaction caught {};
    ::sigaction(SIGTERM, nullptr, &caught);
    EXPECT_NE(caught.sa_handler, before.sa_handler);
    vyt::vyt_run_guard::release_end_signals();
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(vyt::vyt_run_guard::end_signal(), 0);
}

} // namespace
