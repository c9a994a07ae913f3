#pragma once
// Ends the simulation from outside: after --timelimit seconds of host time,
// or when the user presses Ctrl-C (SIGINT). A host thread, "ZM RunGuard",
// waits for either and asks the simulation controller to shut down; the
// signal handler only writes to a pipe. After the first SIGINT the default
// action is back, so a second one ends a simulation that does not stop.

#include <thread>

namespace vyt {

class vyt_run_guard {
public:
    // timelimit_seconds < 0: no time limit.
    explicit vyt_run_guard(double timelimit_seconds);
    // Restores the previous SIGINT action and joins the thread.
    ~vyt_run_guard();

    vyt_run_guard(const vyt_run_guard&) = delete;
    vyt_run_guard& operator=(const vyt_run_guard&) = delete;

private:
    void watch(double timelimit_seconds);

    int pipe_[2] = {-1, -1};
    bool handler_installed_ = false;
    std::thread thread_;
};

} // namespace vyt
