#include "host/standard_streams.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace zv {

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<unsigned>::is_always_lock_free,
              "a signal handler reads and writes them");

// Interrupts a thread that waits in a write: with SA_RESTART the write
// starts again and finds its descriptor replaced. Ignored by default, so
// one that comes before the handler is there ends nothing. The checks'
// timer raises it too, told apart by its code (SI_TIMER) and value.
constexpr int wakeSignal = SIGURG;
constexpr int tickValue = 0x5a7e;

std::atomic<bool> released{false};
// Held from the start: the handler opens nothing.
std::atomic<int> heldDevNull{-1};
std::atomic<int> heldTasks{-1};
// The wake's handler is ours, and so are the ticks.
std::atomic<bool> wakeHandlerOwn{false};
std::atomic<bool> timerMade{false};
timer_t ticks;
std::atomic<bool> copiesKept{false};
// The descriptions standard output and error had before their cut, kept
// for restoreStandardStreams where asked for; -1 otherwise.
std::atomic<int> before[3] = {{-1}, {-1}, {-1}};
// Streams (1 << fd) left as they were and checked at the ticks, and those
// of them found without room at the last check.
std::atomic<unsigned> watched{0};
std::atomic<unsigned> noRoomLastTick{0};
// Wakes still to come at the next ticks, after a cut.
std::atomic<int> wakesDue{0};
// One handler at a time enumerates the threads (the tasks descriptor's
// offset is shared) and one at a time checks: a second one skips its turn,
// never waits, since it may have interrupted the first on its thread.
std::atomic<bool> waking{false};
std::atomic<bool> checking{false};
std::atomic<pid_t> mainThread{0};

pid_t threadId()
{
    return pid_t(::syscall(SYS_gettid));
}

// A pipe, FIFO, socket or terminal: its reader decides when a write
// returns. A regular file, /dev/null and the like never hold a writer
// for long.
bool mayWait(int fd, const struct stat& status)
{
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return true;
    struct termios settings;
    return S_ISCHR(status.st_mode) && ::tcgetattr(fd, &settings) == 0;
}

// Room for a write now (or a write that fails at once: the reader is gone).
bool hasRoom(int fd)
{
    struct pollfd ready = {fd, POLLOUT, 0};
    int answer = 0;
    do {
        answer = ::poll(&ready, 1, 0);
    } while (answer < 0 && errno == EINTR);
    return answer != 0;
}

// Puts `fd` on the /dev/null held from the start: dup2 needs no free
// number. The copy for restoreStandardStreams is made only where asked
// for, and may fail; the cut does not depend on it.
bool cut(int fd)
{
    const int null = heldDevNull.load();
    if (null < 0)
        return false;
    if (copiesKept.load() && before[fd].load() < 0)
        before[fd].store(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
    int answer = -1;
    do {
        answer = ::dup2(null, fd);
    } while (answer < 0 && errno == EINTR);
    return answer == fd;
}

// Wakes every other thread of the process, so that one waiting in a write
// to a stream cut goes on. Without /proc, the main thread, where the
// program's own output is written. False when another handler is waking
// them at this moment (this call's turn is skipped).
bool wakeOtherThreads()
{
    const pid_t self = threadId();
    const pid_t process = ::getpid();
    const int tasks = heldTasks.load();
    if (tasks < 0) {
        const pid_t main = mainThread.load();
        if (main > 0 && main != self)
            ::syscall(SYS_tgkill, process, main, wakeSignal);
        return true;
    }
    bool idle = false;
    if (!waking.compare_exchange_strong(idle, true))
        return false;
    ::lseek(tasks, 0, SEEK_SET);
    alignas(struct dirent64) char buffer[4096];
    for (;;) {
        const ssize_t got = ::getdents64(tasks, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            pid_t tid = 0;
            for (const char* c = entry->d_name; *c >= '0' && *c <= '9'; ++c)
                tid = tid * 10 + (*c - '0');
            if (tid > 0 && tid != self)
                ::syscall(SYS_tgkill, process, tid, wakeSignal);
        }
    }
    waking.store(false);
    return true;
}

void setTicks(bool on)
{
    if (!timerMade.load())
        return;
    const long ns = long(tickPeriodMs) * 1000000L;
    struct itimerspec period = {};
    if (on)
        period.it_interval = period.it_value = {ns / 1000000000L, ns % 1000000000L};
    ::timer_settime(ticks, 0, &period, nullptr);
}

// A tick: a stream left as it was and found without room at this check
// and the last is cut; after a cut the threads are woken at this tick and
// the next.
void check()
{
    bool idle = false;
    if (!checking.compare_exchange_strong(idle, true))
        return;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const unsigned bit = 1u << fd;
        if ((watched.load() & bit) == 0)
            continue;
        if (hasRoom(fd)) {
            noRoomLastTick.fetch_and(~bit);
        } else if ((noRoomLastTick.fetch_or(bit) & bit) != 0) {
            cut(fd);
            watched.fetch_and(~bit);
            wakesDue.store(2);
        }
    }
    if (wakesDue.load() > 0 && wakeOtherThreads())
        wakesDue.fetch_sub(1);
    if (watched.load() == 0 && wakesDue.load() <= 0)
        setTicks(false);
    checking.store(false);
}

void onWake(int, siginfo_t* info, void*)
{
    if (info == nullptr || info->si_code != SI_TIMER || info->si_value.sival_int != tickValue)
        return;
    const int savedErrno = errno;
    check();
    errno = savedErrno;
}

} // namespace

void openClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is this one: 0 to fd - 1 are open now.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void prepareStandardStreamRelease()
{
    mainThread.store(threadId());
    if (heldDevNull.load() < 0)
        heldDevNull.store(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (heldTasks.load() < 0)
        heldTasks.store(::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct sigaction found = {};
    ::sigaction(wakeSignal, nullptr, &found);
    const bool own = (found.sa_flags & SA_SIGINFO) != 0 && found.sa_sigaction == &onWake;
    // A handler someone else set stays; an ignored one would not wake.
    if (!own && ((found.sa_flags & SA_SIGINFO) != 0 || (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN)))
        return;
    struct sigaction wake = {};
    wake.sa_sigaction = &onWake;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(wakeSignal, &wake, nullptr);
    wakeHandlerOwn.store(true);
    // A mask inherited with it blocked would keep every thread from the
    // wake.
    sigset_t wakeOnly;
    sigemptyset(&wakeOnly);
    sigaddset(&wakeOnly, wakeSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &wakeOnly, nullptr);
    if (!timerMade.load()) {
        struct sigevent tick = {};
        tick.sigev_notify = SIGEV_SIGNAL;
        tick.sigev_signo = wakeSignal;
        tick.sigev_value.sival_int = tickValue;
        timerMade.store(::timer_create(CLOCK_MONOTONIC, &tick, &ticks) == 0);
    }
}

unsigned giveUpStalledStandardStreams()
{
    bool no = false;
    if (!released.compare_exchange_strong(no, true))
        return 0;
    const int savedErrno = errno;
    unsigned givenUp = 0;
    unsigned left = 0;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status {};
        const int flags = ::fcntl(fd, F_GETFL);
        // Never writable: its writes fail as they did before.
        if (::fstat(fd, &status) != 0 || !mayWait(fd, status) || flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            continue;
        if (hasRoom(fd))
            left |= 1u << fd;
        else if (cut(fd))
            givenUp |= fd == STDOUT_FILENO ? standardOutputGivenUp : standardErrorGivenUp;
    }
    if (givenUp != 0) {
        wakeOtherThreads();
        wakesDue.store(1);
    }
    if (wakeHandlerOwn.load()) {
        watched.store(left);
        if (left != 0 || givenUp != 0)
            setTicks(true);
    }
    errno = savedErrno;
    return givenUp;
}

void keepStandardStreamsRestorable()
{
    copiesKept.store(true);
}

void restoreStandardStreams()
{
    watched.store(0);
    wakesDue.store(0);
    setTicks(false);
    noRoomLastTick.store(0);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const int old = before[fd].exchange(-1);
        if (old >= 0) {
            ::dup2(old, fd);
            ::close(old);
        }
    }
    released.store(false);
}

} // namespace zv
