#pragma once
// Ends the simulation from outside: after --timelimit seconds of host time,
// or when the user presses Ctrl-C (SIGINT). A host thread, "ZM RunGuard",
// waits for either and asks the simulation controller to shut down; the
// signal handler only writes to a pipe. After the first SIGINT the default
// action is back, so a second one ends a simulation that does not stop.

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

    // No limit: only SIGINT ends the run.
    explicit vyt_run_guard(std::optional<std::chrono::nanoseconds> timelimit);
    // Restores the previous SIGINT action and joins the thread.
    ~vyt_run_guard();

    vyt_run_guard(const vyt_run_guard&) = delete;
    vyt_run_guard& operator=(const vyt_run_guard&) = delete;

    // `limit` after `start`; the clock's last instant when that lies past it.
    static clock::time_point deadline(clock::time_point start, std::chrono::nanoseconds limit);

private:
    void watch(std::optional<std::chrono::nanoseconds> timelimit);

    int pipe_[2] = {-1, -1};
    bool handler_installed_ = false;
    std::thread thread_;
};

} // namespace vyt
