#pragma once
// Waits of a test with a bound on their time, for an event that a broken
// rule may never bring (a signal never raised, a peer that never writes, a
// child or a thread that never ends): the case fails at the bound, saying
// what it waited for, instead of holding the run until ctest's bound ends
// it. Each bound is far above the need on one busy core.

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace hosttest {

// The bound of a wait for what comes at once where the rule holds.
constexpr unsigned eventBoundSeconds = 20;

namespace detail {

inline std::chrono::steady_clock::time_point deadlineIn(unsigned seconds)
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

inline int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace detail

// Asks `holds` until it answers true, at most `seconds`; whether it did.
template <class Holds>
bool holdsWithin(Holds holds, unsigned seconds = eventBoundSeconds)
{
    const auto deadline = detail::deadlineIn(seconds);
    while (!holds()) {
        if (detail::millisecondsLeft(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// `fd` is ready for `events` (poll(2): POLLIN also at its end or an error)
// within `seconds`; false when it was not.
inline bool readyWithin(int fd, short events, unsigned seconds = eventBoundSeconds)
{
    const auto deadline = detail::deadlineIn(seconds);
    for (;;) {
        struct pollfd one = {fd, events, 0};
        const int n = ::poll(&one, 1, detail::millisecondsLeft(deadline));
        if (n > 0)
            return true;
        if ((n == 0 || errno != EINTR) || detail::millisecondsLeft(deadline) == 0)
            return false;
    }
}

// read(2) once `fd` is readable; -1 with errno ETIMEDOUT when it was not
// within `seconds`.
inline ssize_t readWithin(int fd, void* buffer, size_t size, unsigned seconds = eventBoundSeconds)
{
    if (!readyWithin(fd, POLLIN, seconds)) {
        errno = ETIMEDOUT;
        return -1;
    }
    return ::read(fd, buffer, size);
}

// Takes one signal of `set`, which the caller blocks, pending or arriving
// within `seconds`; the signal, or 0 when none came.
inline int takeSignalWithin(const sigset_t& set, unsigned seconds = eventBoundSeconds)
{
    const auto deadline = detail::deadlineIn(seconds);
    for (;;) {
        const int left = detail::millisecondsLeft(deadline);
        const struct timespec wait = {left / 1000, long(left % 1000) * 1000000};
        const int taken = ::sigtimedwait(&set, nullptr, &wait);
        if (taken > 0)
            return taken;
        if (errno != EINTR || detail::millisecondsLeft(deadline) == 0)
            return 0;
    }
}

// How a bounded wait for a child ended.
enum class ChildReaped {
    ended,   // by itself, within the bound
    killed,  // still running at the bound: killed and reaped
    unknown, // no status to read (not a child, or reaped already)
};

// Waits at most `seconds` for the child `pid` to end and reads its status
// into `status`; one still running then is killed, with its process group
// should it lead one, and reaped (the status is then the kill's).
inline ChildReaped reapWithin(pid_t pid, int& status, unsigned seconds = eventBoundSeconds)
{
    const auto deadline = detail::deadlineIn(seconds);
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return ChildReaped::ended;
        if (got < 0 && errno != EINTR)
            return ChildReaped::unknown;
        if (detail::millisecondsLeft(deadline) == 0)
            break;
        ::usleep(10000);
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    pid_t got;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return got == pid ? ChildReaped::killed : ChildReaped::unknown;
}

// Ends the test program, saying what did not end in time, unless it is
// destroyed within `seconds`: the bound of a wait that cannot be given one
// itself, such as the join of a thread that waits in the code under test
// for what a broken rule never brings. The program exits with status 1,
// which ctest reports as the case's failure with this line. Its own thread
// has every signal blocked, so it takes none meant for the test's.
class Deadline {
public:
    Deadline(unsigned seconds, std::string what) : what_(std::move(what))
    {
        sigset_t all, before;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before);
        watch_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return met_; }))
                return;
            std::fprintf(stderr, "%s did not end within %u s: the test program ends\n", what_.c_str(), seconds);
            std::fflush(nullptr);
            std::_Exit(1);
        });
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            met_ = true;
        }
        changed_.notify_all();
        watch_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    const std::string what_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool met_ = false;
    std::thread watch_;
};

// Joins `thread`, which may wait in the code under test, within `seconds`
// (Deadline).
inline void joinWithin(std::thread& thread, const std::string& what, unsigned seconds = eventBoundSeconds)
{
    const Deadline bound(seconds, what);
    thread.join();
}

} // namespace hosttest
