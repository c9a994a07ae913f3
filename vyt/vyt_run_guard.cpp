#include "vyt/vyt_run_guard.h"

#include "host/thread_helpers.h"
#include "vyt/vyt_layer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vyt {

namespace {

constexpr char k_interrupt = 'i';
constexpr char k_quit = 'q';

// Written by the constructor before the handler is installed, read by it.
volatile sig_atomic_t g_signal_pipe = -1;
struct sigaction g_previous_action;

void on_sigint(int)
{
    const int saved_errno = errno;
    const int fd = g_signal_pipe;
    if (fd >= 0) {
        const char byte = k_interrupt;
        (void)!::write(fd, &byte, 1);
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGINT, &fallback, nullptr);
    errno = saved_errno;
}

} // namespace

vyt_run_guard::vyt_run_guard(double timelimit_seconds)
{
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    g_signal_pipe = pipe_[1];
    struct sigaction action = {};
    action.sa_handler = &on_sigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    handler_installed_ = ::sigaction(SIGINT, &action, &g_previous_action) == 0;
    thread_ = std::thread([this, timelimit_seconds] { watch(timelimit_seconds); });
}

vyt_run_guard::~vyt_run_guard()
{
    if (handler_installed_)
        ::sigaction(SIGINT, &g_previous_action, nullptr);
    g_signal_pipe = -1;
    if (thread_.joinable()) {
        const char byte = k_quit;
        (void)!::write(pipe_[1], &byte, 1);
        thread_.join();
    }
    for (int fd : pipe_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void vyt_run_guard::watch(double timelimit_seconds)
{
    zv::setThreadName(nullptr, "ZM RunGuard");
    using clock = std::chrono::steady_clock;
    const bool limited = timelimit_seconds >= 0.0;
    const clock::time_point deadline =
        clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(
                           limited ? timelimit_seconds : 0.0));
    bool shut_down = false;
    for (;;) {
        int timeout_ms = -1;
        if (limited && !shut_down) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            timeout_ms = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left + 1, 1 << 30));
        }
        struct pollfd wait_for = {pipe_[0], POLLIN, 0};
        const int ready = ::poll(&wait_for, 1, timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (clock::now() < deadline)
                continue;
            shut_down = true;
            vyt_layer::shutdown();
            continue;
        }
        char byte = 0;
        if (ready < 0 || ::read(pipe_[0], &byte, 1) != 1 || byte == k_quit)
            return;
        if (!shut_down) {
            shut_down = true;
            vyt_layer::shutdown();
        }
    }
}

} // namespace vyt
