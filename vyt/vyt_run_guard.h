#pragma once
// Ends the simulation from outside, and keeps the signals that end a run
// from cutting what it saves.
//
// The end signals are SIGINT (the user's Ctrl-C), SIGTERM (kill, a service
// manager) and SIGHUP (a closed terminal). From catch_end_signals (the
// start of the program) to the end of the simulation, the first one asks
// the run to end: a run that has not started yet does not start, a running
// one stops as at --timelimit and is saved. After it the three have their
// default action back, so a second one ends a program that does not stop.
// From the end of the simulation (the guard's destruction) to the end of
// the program they are only noted: a file being saved is finished whole.
// Each one says on standard error what comes next; the program's exit code
// then tells which came (exit_code_after_signal). One that was ignored when
// the program started (nohup, a background job) stays ignored.
//
// The guard of a running simulation has a host thread, "ZM RunGuard", that
// waits for the first end signal or the --timelimit and asks the
// simulation controller to shut down; the signal handler only notes the
// signal, writes to a pipe and to standard error.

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
    // The first end signal that came, 0 while none did.
    static int end_signal();
    // `exitcode` as the first end signal leaves it: at least 128 + the
    // signal for SIGTERM and SIGHUP, as the shell shows a process they
    // ended; unchanged for SIGINT, the user's own way to end a run.
    static int exit_code_after_signal(int exitcode);
    // Back to the actions from before catch_end_signals, nothing noted: for
    // test programs that run several simulations in one process.
    static void release_end_signals();

private:
    void watch(std::optional<std::chrono::nanoseconds> timelimit);

    std::thread thread_;
};

} // namespace vyt
