#include "host/standard_streams.h"

#include <atomic>
#include <cerrno>
#include <csignal>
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

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler reads and writes them");

// Interrupts a thread that waits in a write: with SA_RESTART the write
// starts again and finds its descriptor replaced. Ignored by default, so
// one that comes before the handler is there ends nothing.
constexpr int wakeSignal = SIGURG;

std::atomic<bool> released{false};
// The descriptions standard output and error had before the release,
// kept for restoreStandardStreams; -1 where the stream was left alone.
std::atomic<int> before[3] = {{-1}, {-1}, {-1}};
// The stream's own description made non-blocking, where no description of
// its own could be opened (a socket, another user's pipe): put back as it
// was once the program is done with it, since others share it.
std::atomic<bool> sharedMadeNonBlocking[3] = {{false}, {false}, {false}};
std::atomic<pid_t> mainThread{0};

void onWake(int) {}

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

// A description of its own on the same pipe, FIFO or terminal whose writes
// never wait; -1 where none can be opened (a socket, another user's pipe,
// a FIFO whose reader is gone, no /proc).
int openNonBlocking(int fd)
{
    char path[] = "/proc/self/fd/N";
    path[sizeof path - 2] = char('0' + fd);
    int opened = -1;
    do {
        opened = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    return opened;
}

// Wakes every other thread of the process, so that one waiting in a write
// to the stream given up goes on. Without /proc, the main thread, where
// the program's own output is written.
void wakeOtherThreads()
{
    const pid_t self = threadId();
    const pid_t process = ::getpid();
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) {
        const pid_t main = mainThread.load();
        if (main > 0 && main != self)
            ::syscall(SYS_tgkill, process, main, wakeSignal);
        return;
    }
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
    ::close(tasks);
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
    struct sigaction found = {};
    ::sigaction(wakeSignal, nullptr, &found);
    // A handler someone else set stays; an ignored one would not wake.
    if ((found.sa_flags & SA_SIGINFO) != 0 || (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN))
        return;
    struct sigaction wake = {};
    wake.sa_handler = &onWake;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = SA_RESTART;
    ::sigaction(wakeSignal, &wake, nullptr);
}

unsigned giveUpStalledStandardStreams()
{
    bool no = false;
    if (!released.compare_exchange_strong(no, true))
        return 0;
    const int savedErrno = errno;
    unsigned givenUp = 0;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !mayWait(fd, status))
            continue;
        const bool stalled = !hasRoom(fd);
        const int replacement = stalled ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : openNonBlocking(fd);
        if (replacement < 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (!stalled && flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0)
                sharedMadeNonBlocking[fd].store(true);
            continue;
        }
        before[fd].store(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
        ::dup2(replacement, fd);
        ::close(replacement);
        if (stalled)
            givenUp |= fd == STDOUT_FILENO ? standardOutputGivenUp : standardErrorGivenUp;
    }
    wakeOtherThreads();
    errno = savedErrno;
    return givenUp;
}

bool standardStreamReleased(int fd)
{
    return (fd == STDOUT_FILENO || fd == STDERR_FILENO) && released.load() &&
           (before[fd].load() >= 0 || sharedMadeNonBlocking[fd].load());
}

void handBackSharedStandardStreams()
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (sharedMadeNonBlocking[fd].exchange(false)) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0)
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
}

void restoreStandardStreams()
{
    handBackSharedStandardStreams();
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
