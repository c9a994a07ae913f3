#include "vyt/vyt_run_guard.h"

#include "fake_controller.h"
#include "host/output_in_hand.h"
#include "tests/host/bounded_child.h"
#include "tests/host/default_signals.h"
#include "tests/host/scratch_path.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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
// (one that came before the run began keeps it from starting, and says
// so); once the guard is gone (the end of the simulation) a first one is
// only noted, so the saves go on, and a further one while a regular file
// is being written waits for its writing to end, then ends the process by
// that signal; the exit code tells which came first. A second one while the run
// goes on, or during the saves with no file being written, ends the
// process at once. One ignored or handled from the start (nohup, a
// profiler) stays so.
enum class at_start { by_default, ignored, handled };

struct guarded_signal_case {
    const char* what;
    int signal;
    at_start start;
    bool before_the_guard; // sent before the guard starts
    int sent_during_the_run;
    int sent_during_the_saves;
    int exit_status;   // of the child; -1 when the signal ended it
    int ended_by;      // the signal that ended it, 0 for none
    const char* said;  // on standard error, after "INFO: <signal> received: "; null for nothing
    bool writing = false; // a regular file is being written while the saves' signals come
};

const char k_guard_ends[] = "the run ends once it is saved; a second signal ends it at once\n";
const char k_guard_refuses[] =
    "the run does not start and nothing is saved; a second signal ends the program at once\n";
const char k_guard_finishes[] = "the saves are finishing, then the program ends; ";

std::atomic<int> g_handled{0};
void note_handled(int) { ++g_handled; }

const char* signal_name(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGUSR1: return "SIGUSR1";
    case SIGUSR2: return "SIGUSR2";
    case SIGALRM: return "SIGALRM";
    case SIGVTALRM: return "SIGVTALRM";
    case SIGPROF: return "SIGPROF";
    default: return "";
    }
}

// Waits for the child, killing it after 20 s: an alarm in the child would
// be one of the signals under test.
int wait_for_child(pid_t child)
{
    int status = 0;
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return status;
}

TEST(VytRunGuard, EndSignalsStopTheRunAndCutNoSave)
{
    const at_start by_default = at_start::by_default;
    const guarded_signal_case cases[] = {
        {"SIGINT, then two during the saves", SIGINT, by_default, false, 1, 2, -1, SIGINT, k_guard_finishes, true},
        {"SIGTERM, then two during the saves", SIGTERM, by_default, false, 1, 2, -1, SIGTERM, k_guard_finishes,
         true},
        {"SIGHUP, then two during the saves", SIGHUP, by_default, false, 1, 2, -1, SIGHUP, k_guard_finishes, true},
        {"SIGTERM before the run", SIGTERM, by_default, true, 0, 0, 143, 0, k_guard_refuses},
        {"SIGTERM only during the saves", SIGTERM, by_default, false, 0, 1, 143, 0, k_guard_finishes},
        // Nothing being written holds a second one during the saves.
        {"SIGINT, then one during the saves", SIGINT, by_default, false, 1, 1, -1, SIGINT, k_guard_ends},
        {"SIGTERM twice during the saves", SIGTERM, by_default, false, 0, 2, -1, SIGTERM, k_guard_finishes},
        {"SIGINT twice during the run", SIGINT, by_default, false, 2, 0, -1, SIGINT, k_guard_ends},
        {"SIGHUP twice during the run", SIGHUP, by_default, false, 2, 0, -1, SIGHUP, k_guard_ends},
        {"SIGHUP ignored from the start", SIGHUP, at_start::ignored, false, 2, 2, 0, 0, nullptr},
        // The other signals whose default ends a process are held as SIGTERM is.
        {"SIGUSR1, then two during the saves", SIGUSR1, by_default, false, 1, 2, -1, SIGUSR1, k_guard_finishes, true},
        {"SIGUSR2, then two during the saves", SIGUSR2, by_default, false, 1, 2, -1, SIGUSR2, k_guard_finishes, true},
        {"SIGALRM, then two during the saves", SIGALRM, by_default, false, 1, 2, -1, SIGALRM, k_guard_finishes, true},
        {"SIGVTALRM only during the saves", SIGVTALRM, by_default, false, 0, 2, -1, SIGVTALRM, k_guard_finishes,
         true},
        // With the file noted as finished, and only then.
        {"SIGTERM, then two while a file is written", SIGTERM, by_default, false, 1, 2, -1, SIGTERM,
         "the writing of '", true},
        {"SIGPROF twice during the run", SIGPROF, by_default, false, 2, 0, -1, SIGPROF, k_guard_ends},
        {"SIGPROF handled from the start", SIGPROF, at_start::handled, false, 2, 2, 0, 0, nullptr},
    };
    const std::string error_file = hosttest::scratchPath("run_guard_stderr.txt");
    const std::string saved_file = hosttest::scratchPath("run_guard_saved.img");
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    for (const guarded_signal_case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t child = ::fork();
        if (child == 0) {
            // Each row sets the action it starts with, whatever the test
            // program inherited (nohup, a background job of a script).
            hosttest::putSignalsToDefault();
            const int errors = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0)
                ::_exit(100);
            vyt::vyt_layer::reset();
            vyttest::fake_controller controller;
            vyt::vyt_initialize("IoT_Velmora", &controller);
            if (c.start == at_start::ignored)
                std::signal(c.signal, SIG_IGN);
            if (c.start == at_start::handled)
                std::signal(c.signal, &note_handled);
            const bool taken = c.start == at_start::by_default;
            vyt::vyt_run_guard::catch_end_signals();
            if (c.before_the_guard)
                ::kill(::getpid(), c.signal);
            {
                vyt::vyt_run_guard guard{std::nullopt};
                const bool asked = taken && (c.before_the_guard || c.sent_during_the_run > 0);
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
            {
                std::optional<zv::OutputInHand> writing;
                if (c.writing) {
                    const int saved = ::open(saved_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    if (saved < 0)
                        ::_exit(106);
                    writing.emplace(saved, saved_file);
                    writing->finished();
                }
                for (int i = 0; i < c.sent_during_the_saves; ++i)
                    ::kill(::getpid(), c.signal);
            }
            if (vyt::vyt_run_guard::end_signal() != (taken ? c.signal : 0))
                ::_exit(102);
            // Its own handler was left in place (the guard's thread may
            // take one that came together with another).
            if (c.start == at_start::handled && g_handled.load() == 0)
                ::_exit(105);
            const int exit_code = vyt::vyt_run_guard::exit_code_after_signal(0);
            vyt::vyt_layer::reset();
            ::_exit(exit_code);
        }
        ASSERT_GT(child, 0);
        const int status = wait_for_child(child);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exit_status);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.ended_by);
        std::ifstream in(error_file);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = signal_name(c.signal);
        if (c.said == nullptr)
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find("INFO: " + name + " received: " + c.said), std::string::npos) << said;
    }
    std::remove(error_file.c_str());
    std::remove(saved_file.c_str());
}

// A bounded child at the end of a run: the simulation over (the guard
// gone), `writing` writes the saves and sends the end signals itself,
// raised on its own thread so that each is taken before it goes on; its
// standard error is what the handlers said.
template <class Writing>
hosttest::ChildOutput saves_at_the_end(Writing writing)
{
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    return hosttest::outputOfABoundedChild([&writing] {
        vyt::vyt_layer::reset();
        vyttest::fake_controller controller;
        vyt::vyt_initialize("IoT_Velmora", &controller);
        vyt::vyt_run_guard::catch_end_signals();
        {
            vyt::vyt_run_guard guard{std::nullopt};
        }
        writing();
        // The end never came.
        std::_Exit(90);
    });
}

// The first end signal and a second, while a file is being written.
void two_end_signals()
{
    ::raise(SIGTERM);
    ::raise(SIGTERM);
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

const char k_term[] = "INFO: SIGTERM received: ";

// A second end signal while a file is being written lets its writing end
// whichever way it ends, then ends the program by that signal, saying how
// it ended as its writer said it: finished only where it is whole, else
// why it failed and what became of the file. A temporary given up for the
// in-place way says nothing: the in-place save is the file being written,
// and its end ends the program.
TEST(VytRunGuard, TheEndSaysHowTheWritingOfEachFileEnded)
{
    enum class writer {
        finished,
        failed_kept,
        new_file_removed,
        partly,
        said_nothing,
        temporary_renamed,
        temporary_removed,
        temporary_given_up_then_in_place,
    };
    struct {
        const char* what;
        writer how;
        const char* said; // after "the writing of '<file>' "
        bool exists;      // the file afterwards
    } const cases[] = {
        {"finished", writer::finished, "is finished; the program ends\n", true},
        {"failed before a byte changed", writer::failed_kept,
         "failed (No space left on device); it keeps what it held; the program ends\n", true},
        {"a new file, removed after its failure", writer::new_file_removed,
         "failed (Input/output error); the file it was to make is removed; the program ends\n", false},
        {"failed part way", writer::partly,
         "failed (Input/output error); it may hold a part of what was written; the program ends\n", true},
        {"released without a word", writer::said_nothing,
         "failed; it may hold a part of what was written; the program ends\n", true},
        {"a temporary renamed over it", writer::temporary_renamed, "is finished; the program ends\n", true},
        {"a temporary removed, for a new name", writer::temporary_removed,
         "failed (No space left on device); no file is made; the program ends\n", false},
        {"a temporary given up, then written in place", writer::temporary_given_up_then_in_place,
         "is finished; the program ends\n", true},
    };
    const std::string folder = hosttest::scratchPath("run_guard_outcomes");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    const std::string file = folder + "/saved.img";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(file.c_str());
        const hosttest::ChildOutput got = saves_at_the_end([&] {
            const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            const bool temporary = c.how == writer::temporary_renamed || c.how == writer::temporary_removed ||
                                   c.how == writer::temporary_given_up_then_in_place;
            if (temporary) {
                zv::TemporaryInHand hand(dir, file);
                const int fd = hand.create("saved.img.ABCDEF", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd < 0)
                    std::_Exit(91);
                two_end_signals();
                ::close(fd);
                if (c.how == writer::temporary_renamed) {
                    ::renameat(dir, "saved.img.ABCDEF", dir, "saved.img");
                    hand.renamed();
                } else {
                    ::unlinkat(dir, "saved.img.ABCDEF", 0);
                    if (c.how == writer::temporary_removed)
                        hand.removed("No space left on device", zv::FileLeft::notMade);
                    else
                        hand.givenUp();
                }
                if (c.how != writer::temporary_given_up_then_in_place)
                    std::_Exit(92);
                {
                    zv::OutputInHand in_place(file);
                    in_place.attach(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
                    in_place.finished();
                }
                std::_Exit(93);
            }
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            zv::OutputInHand hand(fd, file);
            two_end_signals();
            switch (c.how) {
            case writer::finished: hand.finished(); break;
            case writer::failed_kept: hand.failed("No space left on device", zv::FileLeft::kept); break;
            case writer::new_file_removed:
                // Removed while still in hand: the end comes after it.
                ::unlink(file.c_str());
                hand.failed("Input/output error", zv::FileLeft::removed);
                break;
            case writer::partly: hand.failed("Input/output error", zv::FileLeft::partly); break;
            default: break;
            }
        });
        EXPECT_EQ(got.signal, SIGTERM) << "exit code " << got.exitCode << "\n" << got.err;
        const std::string writing = std::string(k_term) + "the writing of '" + file + "' ";
        EXPECT_EQ(count_of(got.err, writing + c.said), 1u) << got.err;
        EXPECT_EQ(count_of(got.err, writing), 1u) << "the file is named more than once\n" << got.err;
        EXPECT_EQ(count_of(got.err, std::string(k_term) + "the saves are finishing, then the program ends; a second "
                                                          "signal ends it at once, but a file being written is "
                                                          "carried to its end first\n"),
                  1u)
            << got.err;
        EXPECT_EQ(count_of(got.err, std::string(k_term) + "the saves are finishing, then the program ends; a file "
                                                          "being written is carried to its end first\n"),
                  1u)
            << got.err;
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status) == 0, c.exists);
    }
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

// Two files released at once on two threads, the end asked for again
// while both were written: each release may raise the end on its own
// thread, and then two handlers meet. One ends the program, naming each
// file once; the other says nothing and never goes back into the program.
TEST(VytRunGuard, TwoFilesReleasedAtOnceAreEachNamedOnce)
{
    const std::string folder = hosttest::scratchPath("run_guard_two_files");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    const std::string a = folder + "/a.img";
    const std::string b = folder + "/b.img";
    const int rounds = 200;
    int wrong = 0;
    std::string first_wrong;
    for (int round = 0; round < rounds; ++round) {
        const hosttest::ChildOutput got = saves_at_the_end([&] {
            std::atomic<int> ready{0};
            std::atomic<bool> go{false};
            const auto write = [&](const std::string& name) {
                zv::OutputInHand hand(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), name);
                ready.fetch_add(1);
                while (!go.load())
                    std::this_thread::yield();
                hand.finished();
            };
            std::thread first(write, a);
            std::thread second(write, b);
            // The child's own bound ends a writer that never starts.
            while (ready.load() < 2)
                std::this_thread::yield();
            two_end_signals();
            go = true;
            first.join();
            second.join();
            // Each thread's release raised the end on its own thread, and
            // the program has not ended: the join returns here.
            std::_Exit(94);
        });
        const std::string said = std::string(k_term) + "the writing of '";
        const std::string finished = "' is finished; the program ends\n";
        const bool right = got.signal == SIGTERM && count_of(got.err, said + a + finished) == 1 &&
                           count_of(got.err, said + b + finished) == 1 && count_of(got.err, said) == 2 &&
                           count_of(got.err, "the program ends\n") == 2;
        if (!right && wrong++ == 0)
            first_wrong = "signal " + std::to_string(got.signal) + ", exit code " + std::to_string(got.exitCode) +
                          "\n" + got.err;
        // A child that never ended is the fault, found: no more rounds.
        if (got.timedOut)
            break;
    }
    EXPECT_EQ(wrong, 0) << "of " << rounds << " rounds; the first:\n" << first_wrong;
    std::remove(a.c_str());
    std::remove(b.c_str());
    ::rmdir(folder.c_str());
}

// Released, the end signals have the actions they had before.
TEST(VytRunGuard, ReleasedTheEndSignalsActAsBefore)
{
    // At its default, so that the guard takes it over.
    struct sigaction inherited {}, by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    ASSERT_EQ(0, ::sigaction(SIGTERM, &by_default, &inherited));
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
    ::sigaction(SIGTERM, &inherited, nullptr);
}

} // namespace
