#include "vyt/vyt_run_guard.h"

#include "host/thread_helpers.h"
#include "vyt/vyt_layer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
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

const struct {
    int number;
    const char* name;
} k_end_signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
constexpr size_t k_end_signal_count = sizeof k_end_signals / sizeof k_end_signals[0];

// What the handler does: nothing (not installed), end the run (until the
// end of the simulation), or only note the signal (while the saves run).
enum : int { k_free, k_ending, k_holding };
std::atomic<int> g_state{k_free};
std::atomic<int> g_end_signal{0};
// The pipe's writing end, -1 when there is none.
std::atomic<int> g_signal_pipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads and writes them");

// Between the program's threads, never the handler.
std::mutex g_mutex;
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[k_end_signal_count];
// Ignored when the program started (nohup, a background job): left so.
bool g_ignored[k_end_signal_count] = {};

void put(char*& at, const char* end, const char* text)
{
    while (*text != '\0' && at < end)
        *at++ = *text++;
}

// One write, so that the line is not split by another thread's output.
void say(int signal, bool holding)
{
    const char* name = "signal";
    for (const auto& s : k_end_signals) {
        if (s.number == signal)
            name = s.name;
    }
    char line[160];
    char* at = line;
    const char* const end = line + sizeof line;
    put(at, end, "INFO: ");
    put(at, end, name);
    put(at, end, holding ? " received: the saves are finishing, then the program ends\n"
                         : " received: the run ends once it is saved; a second signal ends it at once\n");
    (void)!::write(STDERR_FILENO, line, size_t(at - line));
}

void set_end_signals_action(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const auto& s : k_end_signals)
        sigaddset(&action.sa_mask, s.number);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    for (size_t i = 0; i < k_end_signal_count; ++i) {
        if (!g_ignored[i])
            ::sigaction(k_end_signals[i].number, &action, nullptr);
    }
}

void on_end_signal(int signal)
{
    const int saved_errno = errno;
    int none = 0;
    g_end_signal.compare_exchange_strong(none, signal);
    const bool holding = g_state.load() == k_holding;
    say(signal, holding);
    if (!holding) {
        // The default first: the run may be told before this returns.
        set_end_signals_action(SIG_DFL);
        const int fd = g_signal_pipe.load();
        if (fd >= 0) {
            const char byte = k_interrupt;
            (void)!::write(fd, &byte, 1);
        }
    }
    errno = saved_errno;
}

// With g_mutex held: the handler installed for a run that is to come.
void start_ending()
{
    g_end_signal = 0;
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
    }
    g_state = k_ending;
    set_end_signals_action(&on_end_signal);
}

} // namespace

void vyt_run_guard::catch_end_signals()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state != k_free)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    for (size_t i = 0; i < k_end_signal_count; ++i) {
        ::sigaction(k_end_signals[i].number, nullptr, &g_previous[i]);
        g_ignored[i] = (g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_IGN;
    }
    g_signal_pipe = g_pipe[1];
    start_ending();
}

int vyt_run_guard::end_signal()
{
    return g_end_signal.load();
}

int vyt_run_guard::exit_code_after_signal(int exitcode)
{
    const int signal = g_end_signal.load();
    if (signal != SIGTERM && signal != SIGHUP)
        return exitcode;
    return std::max(exitcode, 128 + signal);
}

void vyt_run_guard::release_end_signals()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state == k_free)
        return;
    for (size_t i = 0; i < k_end_signal_count; ++i)
        ::sigaction(k_end_signals[i].number, &g_previous[i], nullptr);
    g_state = k_free;
    g_end_signal = 0;
    g_signal_pipe = -1;
    for (int& fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
}

vyt_run_guard::vyt_run_guard(std::optional<std::chrono::nanoseconds> timelimit)
{
    catch_end_signals();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state == k_free)
        return; // no pipe: the signals keep their actions
    // An earlier run of this process has ended: this one starts afresh.
    if (g_state == k_holding)
        start_ending();
    thread_ = std::thread([this, timelimit] { watch(timelimit); });
}

vyt_run_guard::~vyt_run_guard()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state == k_free)
        return;
    // Held before the thread goes: a signal from here on is only noted.
    g_state = k_holding;
    set_end_signals_action(&on_end_signal);
    if (thread_.joinable()) {
        const char byte = k_quit;
        (void)!::write(g_pipe[1], &byte, 1);
        thread_.join();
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
        struct pollfd wait_for = {g_pipe[0], POLLIN, 0};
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
        if (ready < 0)
            return;
        const ssize_t got = ::read(g_pipe[0], &byte, 1);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got != 1 || byte == k_quit)
            return;
        if (!shut_down) {
            shut_down = true;
            vyt_layer::shutdown();
        }
    }
}

} // namespace vyt
