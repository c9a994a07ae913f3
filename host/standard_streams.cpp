#include "host/standard_streams.h"

#include "host/output_in_hand.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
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
// Held from the start: the handler opens nothing. Where /dev/null cannot
// be opened, the writing end of a pipe whose reader is gone takes its
// place: a write to a stream cut there fails (SIGPIPE is ignored in the
// program) instead of waiting.
std::atomic<int> heldDevNull{-1};
std::atomic<int> heldTasks{-1};
// The process's I/O counts (/proc/self/io), whose "wchar" grows with each
// write that returns: a writer waiting on a stream whose reader takes from
// it refills the queue at once, so the queue alone may look full at every
// check.
std::atomic<int> heldCounts{-1};
// The wake's handler is ours, and so are the ticks: a POSIX timer, or
// where none can be made (no queued signal left to the user, as under
// `ulimit -i 0`) a thread made at the start that checks as the timer
// would.
std::atomic<bool> wakeHandlerOwn{false};
std::atomic<bool> timerMade{false};
timer_t ticks;
std::atomic<bool> lookerMade{false};
// The looker's futex word: 1 while the checks run.
std::atomic<int> looking{0};
std::atomic<bool> copiesKept{false};
// The descriptions standard output and error had before their cut, kept
// for restoreStandardStreams where asked for; -1 otherwise.
std::atomic<int> before[3] = {{-1}, {-1}, {-1}};
// Streams (1 << fd) left as they were and checked at the ticks; for each,
// its queue at the last check and how many checks in a row found it
// without room and nothing taken from it.
std::atomic<unsigned> watched{0};
// Those of them that are terminals, whose readers are given
// terminalStoppedAfterMs.
std::atomic<unsigned> terminals{0};
std::atomic<long> queueLastTick[3] = {{-1}, {-1}, {-1}};
std::atomic<int> stalledTicks[3] = {{0}, {0}, {0}};
// The process's written bytes at the last check, -1 where unknown.
std::atomic<long long> writtenLastTick{-1};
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

// What the kernel holds of `fd`'s stream for its reader: FIONREAD on a
// pipe or FIFO, TIOCOUTQ on a terminal and SIOCOUTQ (the same request) on
// a socket; -1 where it does not say. A pseudo-terminal's is always 0: what
// its reader has not taken is held on the other side.
long queued(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return -1;
    int held = 0;
    const unsigned long request = S_ISFIFO(status.st_mode) ? FIONREAD : TIOCOUTQ;
    return ::ioctl(fd, request, &held) == 0 ? long(held) : -1;
}

// The bytes every write of the process has written so far ("wchar"), -1
// where /proc does not say.
long long writtenSoFar()
{
    const int counts = heldCounts.load();
    if (counts < 0)
        return -1;
    char text[512];
    const ssize_t got = ::pread(counts, text, sizeof text - 1, 0);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    static const char key[] = "wchar:";
    for (const char* line = text; *line != '\0';) {
        size_t i = 0;
        while (key[i] != '\0' && line[i] == key[i])
            ++i;
        if (key[i] == '\0') {
            const char* c = line + i;
            while (*c == ' ')
                ++c;
            long long value = 0;
            for (; *c >= '0' && *c <= '9'; ++c)
                value = value * 10 + (*c - '0');
            return value;
        }
        while (*line != '\0' && *line != '\n')
            ++line;
        if (*line == '\n')
            ++line;
    }
    return -1;
}

// Says on standard error that standard output is cut, when standard error
// has room: the line never waits, and never lands inside a save there (it
// goes nowhere then).
void sayOutputCut()
{
    static const char line[] = "INFO: standard output, whose reader has stopped reading, is cut\n";
    sayBesideOutputs(line, sizeof line - 1, 0, false);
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
    const pid_t main = mainThread.load();
    bool mainSeen = false;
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
            mainSeen = mainSeen || tid == main;
            if (tid > 0 && tid != self)
                ::syscall(SYS_tgkill, process, tid, wakeSignal);
        }
    }
    // A folder that lists nothing (another one mounted over it): the main
    // thread, where the program's own output is written, at least.
    if (!mainSeen && main > 0 && main != self)
        ::syscall(SYS_tgkill, process, main, wakeSignal);
    waking.store(false);
    return true;
}

void setTicks(bool on)
{
    if (!timerMade.load()) {
        if (lookerMade.load() && looking.exchange(on ? 1 : 0) != int(on) && on)
            ::syscall(SYS_futex, reinterpret_cast<int*>(&looking), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
        return;
    }
    const long ns = long(tickPeriodMs) * 1000000L;
    struct itimerspec period = {};
    if (on)
        period.it_interval = period.it_value = {ns / 1000000000L, ns % 1000000000L};
    ::timer_settime(ticks, 0, &period, nullptr);
}

// A tick: a stream left as it was is cut once its reader has stopped:
// for stoppedAfterMs of checks in a row (terminalStoppedAfterMs on a
// terminal) it had no room, its queue did not shrink and no write of the
// process returned. One with room, one its reader takes from and one a
// user's output is being written to (a save through it is finished at a
// first signal, host/output_in_hand.h) is left. After a cut the threads
// are woken at this tick and the next.
void check()
{
    bool idle = false;
    if (!checking.compare_exchange_strong(idle, true))
        return;
    const long long written = writtenSoFar();
    const bool wrote = written >= 0 && written != writtenLastTick.exchange(written);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const unsigned bit = 1u << fd;
        if ((watched.load() & bit) == 0)
            continue;
        const long queue = queued(fd);
        const long before = queueLastTick[fd].exchange(queue);
        const bool taken = queue >= 0 && before >= 0 && queue < before;
        if (descriptorInHand(fd) || hasRoom(fd) || taken || wrote) {
            stalledTicks[fd].store(0);
            continue;
        }
        const int stoppedAfter = (terminals.load() & bit) != 0 ? terminalStoppedAfterMs : stoppedAfterMs;
        if (stalledTicks[fd].fetch_add(1) + 1 < stoppedAfter / tickPeriodMs)
            continue;
        if (cut(fd)) {
            watched.fetch_and(~bit);
            wakesDue.store(2);
            if (fd == STDOUT_FILENO)
                sayOutputCut();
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

// The ticks without a timer: waits until they are on, then checks every
// tickPeriodMs while they stay on. Every signal blocked: it takes none of
// the program's. While a terminal is watched it interrupts the main thread
// as the timer's signal does: a write waiting on a terminal tries again,
// and finds the room its reader made, only when interrupted.
void* look(void*)
{
    for (;;) {
        while (looking.load() == 0)
            ::syscall(SYS_futex, reinterpret_cast<int*>(&looking), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
        struct timespec period = {0, long(tickPeriodMs) * 1000000L};
        while (::nanosleep(&period, &period) != 0 && errno == EINTR) {
        }
        if (looking.load() != 0) {
            check();
            const pid_t main = mainThread.load();
            if ((watched.load() & terminals.load()) != 0 && main > 0)
                ::syscall(SYS_tgkill, ::getpid(), main, wakeSignal);
        }
    }
    return nullptr;
}

bool makeLooker()
{
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    const bool made = ::pthread_create(&thread, &attributes, &look, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return made;
}

// A description a cut stream is put on: /dev/null, else a pipe's writing
// end whose reader is gone.
int openDiscard()
{
    // Without waiting: what lies there in a container or a namespace need
    // not be the device (a FIFO would wait for a reader).
    const int null = ::open("/dev/null", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (null >= 0 && ::fstat(null, &status) == 0 && S_ISCHR(status.st_mode) && ::fcntl(null, F_SETFL, 0) == 0)
        return null;
    if (null >= 0)
        ::close(null);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    ::close(ends[0]);
    return ends[1];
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
        heldDevNull.store(openDiscard());
    if (heldTasks.load() < 0)
        heldTasks.store(::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (heldCounts.load() < 0)
        heldCounts.store(::open("/proc/self/io", O_RDONLY | O_CLOEXEC));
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
    if (!timerMade.load() && !lookerMade.load())
        lookerMade.store(makeLooker());
}

void giveUpStalledStandardStreams()
{
    bool no = false;
    if (!released.compare_exchange_strong(no, true))
        return;
    const int savedErrno = errno;
    unsigned left = 0;
    unsigned terminal = 0;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status {};
        const int flags = ::fcntl(fd, F_GETFL);
        // Never writable: its writes fail as they did before.
        if (::fstat(fd, &status) != 0 || !mayWait(fd, status) || flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            continue;
        // One look tells no slow reader from a stopped one: the checks do.
        queueLastTick[fd].store(queued(fd));
        stalledTicks[fd].store(0);
        left |= 1u << fd;
        if (S_ISCHR(status.st_mode))
            terminal |= 1u << fd;
    }
    terminals.store(terminal);
    writtenLastTick.store(writtenSoFar());
    if (wakeHandlerOwn.load()) {
        watched.store(left);
        if (left != 0)
            setTicks(true);
    }
    errno = savedErrno;
}

void keepStandardStreamsRestorable()
{
    copiesKept.store(true);
}

void restoreStandardStreams()
{
    watched.store(0);
    terminals.store(0);
    wakesDue.store(0);
    setTicks(false);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        queueLastTick[fd].store(-1);
        stalledTicks[fd].store(0);
    }
    writtenLastTick.store(-1);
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
