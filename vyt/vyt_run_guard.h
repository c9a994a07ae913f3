#pragma once
// Ends the simulation from outside, and keeps the signals that end a run
// from cutting what it saves.
//
// The end signals are SIGINT (the user's Ctrl-C), SIGTERM (kill, a service
// manager), SIGHUP (a closed terminal) and the others whose default ends a
// process that nobody sends to mean "at once": SIGUSR1, SIGUSR2, SIGALRM,
// SIGVTALRM and SIGPROF. Before the run starts (begin_run) the first one
// keeps it from starting: nothing is simulated or saved. From then to the
// end of the simulation the first one asks the run to end: it stops as at
// --timelimit and is saved. In both a second one ends the program at once.
// From the end of the simulation (the guard's destruction) to the end of
// the program the saves are held: a file being written is carried to the
// end of its writing, whole or failed, and a second one then ends the
// program saying which; an output that is no regular file (a FIFO, pipe,
// socket or terminal, host/output_in_hand.h) is cut by a second one, which
// ends the program.
// From the first one on, no write to standard output or error holds the
// program, whoever writes it (host/standard_streams.h): a stream whose
// reader has stopped is cut, so the saves still to come are made; a slow
// reader is no stopped one. A user's output named as either stream is a
// save like any other there: finished at the first, cut by a second.
// Each one says on standard error what comes next; the exit code then
// tells which came first (exit_code_after_signal, also for an exit from
// deep in the run, zv::exitCodeAtRunEnd), and a signal that ends the
// program at once ends it with that signal's own status.
//
// SIGQUIT stays the user's "at once": it ends the program whenever it
// comes, but first removes a save's temporary (the old file stays) and
// names a file whose writing it cuts.
//
// Only a signal whose action is the default when the program starts is
// taken over: one that is ignored (nohup, a background job) or handled
// (a profiler's SIGPROF) stays as it was.
//
// The guard of a running simulation has a host thread, "ZM RunGuard", that
// waits for the first end signal or the --timelimit and asks the
// simulation controller to shut down; the signal handler only notes the
// signal, writes to a pipe and to standard error, and every decision it
// takes is one atomic step on the state it shares with the guard.

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace vyt {

// The host clock the time limit is kept by counts nanoseconds in a signed
// 64-bit count: 9223372036.854775807 s is the longest limit it holds.
constexpr int vyt_host_clock_resolution_exponent = -9;
constexpr uint64_t vyt_host_clock_max_ticks = static_cast<uint64_t>(INT64_MAX);

class vyt_run_guard {
public:
    using clock = std::chrono::steady_clock;

    // No limit: only an end signal ends the run. An end signal that came
    // before ends it at once.
    explicit vyt_run_guard(std::optional<std::chrono::nanoseconds> timelimit);
    // The end of the simulation: joins the thread; from here on the end
    // signals are only noted.
    ~vyt_run_guard();

    vyt_run_guard(const vyt_run_guard&) = delete;
    vyt_run_guard& operator=(const vyt_run_guard&) = delete;

    // `limit` after `start`; the clock's last instant when that lies past it.
    static clock::time_point deadline(clock::time_point start, std::chrono::nanoseconds limit);

    // Installs the end signals' handler (once; a guard does it when the
    // program has not).
    static void catch_end_signals();
    // The run is to start: false when an end signal came before and the
    // run is not to start. Decided in one step with the handler, so the
    // signal's message says what happens. A guard constructed without it
    // starts the run as well.
    static bool begin_run();
    // The first end signal that came, 0 while none did.
    static int end_signal();
    // `exitcode` as the first end signal leaves it: at least 128 + the
    // signal for each but SIGINT, as the shell shows a process they ended;
    // unchanged for SIGINT, the user's own way to end a run.
    static int exit_code_after_signal(int exitcode);
    // Back to the actions from before catch_end_signals, nothing noted: for
    // test programs that run several simulations in one process.
    static void release_end_signals();

private:
    void watch(std::optional<std::chrono::nanoseconds> timelimit);

    std::thread thread_;
};

} // namespace vyt
