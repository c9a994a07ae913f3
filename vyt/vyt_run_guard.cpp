#include "vyt/vyt_run_guard.h"

#include "host/thread_helpers.h"
#include "vyt/vyt_layer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <type_traits>
#include <unistd.h>

namespace vyt {

static_assert(std::is_same<vyt_run_guard::clock::period, std::nano>::value &&
                  vyt_run_guard::clock::duration::max().count() == static_cast<int64_t>(vyt_host_clock_max_ticks),
              "the host clock's count is the one the time limit is read in");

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

vyt_run_guard::vyt_run_guard(std::optional<std::chrono::nanoseconds> timelimit)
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
    thread_ = std::thread([this, timelimit] { watch(timelimit); });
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

vyt_run_guard::clock::time_point vyt_run_guard::deadline(clock::time_point start, std::chrono::nanoseconds limit)
{
    // The sum would overflow the clock's signed count (a start at or
    // before the clock's epoch leaves room for any limit).
    if (start > clock::time_point() && limit > clock::time_point::max() - start)
        return clock::time_point::max();
    return start + limit;
}

void vyt_run_guard::watch(std::optional<std::chrono::nanoseconds> timelimit)
{
    zv::setThreadName(nullptr, "ZM RunGuard");
    const bool limited = timelimit.has_value();
    const clock::time_point deadline = vyt_run_guard::deadline(clock::now(), limited ? *timelimit : clock::duration());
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
