#include "host/standard_streams.h"

#include "host/output_in_hand.h"

#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace standardstreamstest {

// The child's own verdicts, as its exit status: 0 when every check held,
// else the number of the first that failed.
#define STREAMS_CHECK(number, condition)                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::_exit(number);                                                                                           \
    } while (false)

bool isDevNull(int fd)
{
    struct stat open {}, null {};
    return ::fstat(fd, &open) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(open.st_mode) &&
           open.st_rdev == null.st_rdev;
}

struct ClosedAtStart {
    const char* what;
    std::vector<int> closed;
};

void PrintTo(const ClosedAtStart& c, std::ostream* out) { *out << c.what; }

class StandardStreamsClosedAtStart : public testing::TestWithParam<ClosedAtStart> {};

// Each stream the program was started without is /dev/null afterwards, so
// the next file it opens takes a number above them; an open one stays.
TEST_P(StandardStreamsClosedAtStart, EachClosedOneIsOpenedOnDevNull)
{
    const ClosedAtStart& c = GetParam();
    const std::string scratch = hosttest::scratchPath("standard_streams_file");
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        int ends[2];
        STREAMS_CHECK(10, ::pipe(ends) == 0 && ::dup2(ends[0], 0) == 0 && ::dup2(ends[1], 1) == 1 &&
                              ::dup2(ends[1], 2) == 2);
        for (int fd : c.closed)
            ::close(fd);
        zv::openClosedStandardStreams();
        for (int fd = 0; fd <= 2; ++fd) {
            const bool closed = std::find(c.closed.begin(), c.closed.end(), fd) != c.closed.end();
            STREAMS_CHECK(20 + fd, isDevNull(fd) == closed);
        }
        const int opened = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        STREAMS_CHECK(30, opened > 2);
        ::unlink(scratch.c_str());
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StandardStreamsClosedAtStart,
                         testing::Values(ClosedAtStart{"input and output", {0, 1}},
                                         ClosedAtStart{"all three", {0, 1, 2}}, ClosedAtStart{"error alone", {2}},
                                         ClosedAtStart{"none", {}}));

// Fills what is left of the pipe `writer` writes to.
void fill(int writer)
{
    const int flags = ::fcntl(writer, F_GETFL);
    ::fcntl(writer, F_SETFL, flags | O_NONBLOCK);
    const std::string page(4096, '.');
    for (size_t chunk : {page.size(), size_t(1)}) {
        while (::write(writer, page.data(), chunk) > 0) {
        }
    }
    ::fcntl(writer, F_SETFL, flags);
}

// The thread `tid` of this process sleeps in a write.
bool waitsInAWrite(pid_t tid)
{
    if (tid == 0)
        return false;
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::ifstream call(task + "/syscall");
    long number = -1;
    call >> number;
    std::ifstream stat(task + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t state = line.rfind(") ");
    return number == SYS_write && state != std::string::npos && line[state + 2] == 'S';
}

struct stat statusOf(int fd)
{
    struct stat status {};
    ::fstat(fd, &status);
    return status;
}

// How the program found SIGURG, the wake, when it started.
enum class wake_at_start { at_default, blocked, ignored };

struct Waiting {
    const char* what;
    wake_at_start wake;
};

void PrintTo(const Waiting& c, std::ostream* out) { *out << c.what; }

class StandardStreamsStalled : public testing::TestWithParam<Waiting> {};

// A thread that waits in a write to a standard output whose reader has
// stopped goes on once the streams are given up, and what it wrote last
// goes nowhere, whatever the program inherited for the wake (a thread made
// later inherits the mask of the thread that prepared the release); a
// second call changes nothing; the stream comes back.
TEST_P(StandardStreamsStalled, AStalledOutputIsCutAndItsWaitingWriterGoesOn)
{
    const Waiting& c = GetParam();
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        if (c.wake == wake_at_start::blocked) {
            sigset_t wake;
            sigemptyset(&wake);
            sigaddset(&wake, SIGURG);
            ::pthread_sigmask(SIG_BLOCK, &wake, nullptr);
        } else if (c.wake == wake_at_start::ignored) {
            std::signal(SIGURG, SIG_IGN);
        }
        zv::prepareStandardStreamRelease();
        zv::keepStandardStreamsRestorable();
        int ends[2];
        STREAMS_CHECK(10, ::pipe(ends) == 0 && ::dup2(ends[1], 1) == 1);
        ::close(ends[1]);
        const struct stat pipe = statusOf(1);
        fill(1);
        std::atomic<bool> returned{false};
        std::atomic<pid_t> writing{0};
        std::thread writer([&] {
            writing = pid_t(::syscall(SYS_gettid));
            const std::string line(100000, 'w');
            (void)!::write(1, line.data(), line.size());
            returned = true;
        });
        // The writer waits in its write: the pipe has no room.
        while (!waitsInAWrite(writing))
            ::sched_yield();
        STREAMS_CHECK(20, !returned);
        // One look tells no slow reader from a stopped one: the stream
        // stays until the checks find its reader stopped.
        zv::giveUpStalledStandardStreams();
        STREAMS_CHECK(21, !isDevNull(1));
        writer.join();
        STREAMS_CHECK(22, isDevNull(1));
        zv::giveUpStalledStandardStreams();
        zv::restoreStandardStreams();
        STREAMS_CHECK(25, statusOf(1).st_ino == pipe.st_ino);
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StandardStreamsStalled,
                         testing::Values(Waiting{"the wake at its default", wake_at_start::at_default},
                                         Waiting{"the wake blocked", wake_at_start::blocked},
                                         Waiting{"the wake ignored", wake_at_start::ignored}));

// Opens descriptors on /dev/null until none is left under the limit.
void takeEveryDescriptor()
{
    while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
    }
}

// With no descriptor free at the signal, a stalled output is cut all the
// same, and its waiting writer goes on: the release needs none.
TEST(StandardStreams, AStalledOutputIsCutWithNoDescriptorFree)
{
    const int code = hosttest::exitCodeOfABoundedChild([] {
        struct rlimit limit = {64, 64};
        STREAMS_CHECK(10, ::setrlimit(RLIMIT_NOFILE, &limit) == 0);
        zv::prepareStandardStreamRelease();
        int ends[2];
        STREAMS_CHECK(11, ::pipe(ends) == 0 && ::dup2(ends[1], 1) == 1);
        ::close(ends[1]);
        fill(1);
        std::atomic<pid_t> writing{0};
        std::thread writer([&] {
            writing = pid_t(::syscall(SYS_gettid));
            const std::string line(100000, 'w');
            (void)!::write(1, line.data(), line.size());
        });
        while (!waitsInAWrite(writing))
            ::sched_yield();
        takeEveryDescriptor();
        zv::giveUpStalledStandardStreams();
        writer.join();
        STREAMS_CHECK(21, isDevNull(1));
    });
    EXPECT_EQ(code, 0);
}

// How the reader of standard output goes on after the signal.
enum class reading { steadily_slower, in_bursts, pausing, stopped };

struct Reader {
    const char* what;
    reading how;
    bool inHand;  // a user's output is written to the stream (a save through it)
    bool whole;   // everything written reaches the reader
};

void PrintTo(const Reader& c, std::ostream* out) { *out << c.what; }

class StandardStreamsReaders : public testing::TestWithParam<Reader> {};

// A pipe on standard output, full at the signal, its writer writing 4 KiB
// at a time as stdio does: a reader that takes from it, however slowly
// or in bursts, gets all of it; one that stops is cut within a few
// seconds and the writer goes on. While a user's output is written there
// (in hand) nothing cuts it, whether its reader pauses or stops: that is a
// second signal's to cut.
TEST_P(StandardStreamsReaders, OnlyAStoppedReaderIsCut)
{
    const Reader& c = GetParam();
    const size_t total = 512u << 10;
    const int code = hosttest::exitCodeOfABoundedChild(
        [&] {
            zv::prepareStandardStreamRelease();
            int ends[2];
            STREAMS_CHECK(10, ::pipe(ends) == 0 && ::dup2(ends[1], 1) == 1);
            ::close(ends[1]);
            fill(1);
            const size_t filled = size_t(::fcntl(1, F_GETPIPE_SZ));
            std::atomic<bool> done{false};
            std::thread writer([&] {
                const zv::OutputInHand inHand(c.inHand ? STDOUT_FILENO : -1, "/dev/stdout");
                const std::string page(4096, 'w');
                for (size_t sent = 0; sent < total;) {
                    const ssize_t n = ::write(1, page.data(), page.size());
                    if (n > 0)
                        sent += size_t(n);
                    else if (errno != EINTR)
                        ::_exit(11);
                }
                done = true;
            });
            zv::giveUpStalledStandardStreams();
            size_t got = 0;
            std::vector<char> buffer(64u << 10);
            const auto start = std::chrono::steady_clock::now();
            const auto since = [&] { return std::chrono::steady_clock::now() - start; };
            // Never waits: the writer may be done, or cut.
            STREAMS_CHECK(13, ::fcntl(ends[0], F_SETFL, O_NONBLOCK) == 0);
            auto take = [&](size_t most) {
                const ssize_t n = ::read(ends[0], buffer.data(), std::min(most, buffer.size()));
                STREAMS_CHECK(12, n > 0 || errno == EINTR || errno == EAGAIN);
                got += n > 0 ? size_t(n) : 0;
            };
            const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
            while (got < filled + total && !isDevNull(1)) {
                switch (c.how) {
                case reading::steadily_slower: take(8192); pause(20); break;
                case reading::in_bursts:
                    for (int i = 0; i < 16; ++i)
                        take(buffer.size());
                    pause(100);
                    break;
                case reading::pausing:
                    take(8192);
                    pause(20);
                    if (since() > std::chrono::milliseconds(200) && since() < std::chrono::milliseconds(400))
                        pause(2000);
                    break;
                case reading::stopped: pause(20); break;
                }
                if (c.how == reading::stopped && c.inHand && since() > std::chrono::milliseconds(zv::stoppedAfterMs + 1500))
                    break;
            }
            if (c.whole) {
                writer.join();
                STREAMS_CHECK(20, got == filled + total && !isDevNull(1));
            } else if (c.inHand) {
                // Held, not cut: the writer still waits on its reader.
                STREAMS_CHECK(21, !isDevNull(1) && !done);
                ::_exit(0);
            } else {
                writer.join();
                STREAMS_CHECK(22, isDevNull(1) && got < filled + total);
            }
        },
        60);
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardStreamsReaders,
    testing::Values(Reader{"a reader slower than the writer", reading::steadily_slower, false, true},
                    Reader{"a reader in bursts 100 ms apart", reading::in_bursts, false, true},
                    Reader{"a reader that pauses 2 s", reading::pausing, false, true},
                    Reader{"a reader that stops for good", reading::stopped, false, false},
                    Reader{"a save read slower than it writes", reading::steadily_slower, true, true},
                    Reader{"a save read in bursts 100 ms apart", reading::in_bursts, true, true},
                    Reader{"a save whose reader pauses 2 s", reading::pausing, true, true},
                    Reader{"a save whose reader stops for good", reading::stopped, true, false}));

// A reader that takes a few bytes at a time from a full pipe frees none
// of its pages, so a writer that waits on it in one long write neither
// returns nor finds room: only the queue shrinking tells that its reader
// is alive, and the stream is kept. The writer has the checks' signal
// blocked, so nothing makes its write return early.
TEST(StandardStreams, AReaderTakingWhileOneLongWriteWaitsIsKept)
{
    const size_t line = 1u << 20;
    const int code = hosttest::exitCodeOfABoundedChild(
        [&] {
            zv::prepareStandardStreamRelease();
            int ends[2];
            STREAMS_CHECK(10, ::pipe(ends) == 0 && ::dup2(ends[1], 1) == 1);
            ::close(ends[1]);
            fill(1);
            const size_t filled = size_t(::fcntl(1, F_GETPIPE_SZ));
            std::atomic<bool> returned{false};
            std::atomic<pid_t> writing{0};
            std::thread writer([&] {
                sigset_t wake;
                sigemptyset(&wake);
                sigaddset(&wake, SIGURG);
                ::pthread_sigmask(SIG_BLOCK, &wake, nullptr);
                writing = pid_t(::syscall(SYS_gettid));
                const std::string text(line, 'w');
                STREAMS_CHECK(11, ::write(1, text.data(), text.size()) == ssize_t(text.size()));
                returned = true;
            });
            while (!waitsInAWrite(writing))
                ::sched_yield();
            zv::giveUpStalledStandardStreams();
            // 16 bytes every 50 ms, past the time a stream with nothing
            // taken counts as stopped, and less than a page.
            std::vector<char> buffer(line + filled);
            size_t got = 0;
            for (int i = 0; i < (zv::stoppedAfterMs + 2000) / 50; ++i) {
                const ssize_t n = ::read(ends[0], buffer.data() + got, 16);
                STREAMS_CHECK(12, n == 16);
                got += size_t(n);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            STREAMS_CHECK(13, got < 4096 && !returned);
            STREAMS_CHECK(20, !isDevNull(1));
            while (got < buffer.size()) {
                const ssize_t n = ::read(ends[0], buffer.data() + got, buffer.size() - got);
                STREAMS_CHECK(14, n > 0 || errno == EINTR);
                got += n > 0 ? size_t(n) : 0;
            }
            writer.join();
            STREAMS_CHECK(21, !isDevNull(1) && std::string(buffer.data() + filled, line) == std::string(line, 'w'));
        },
        60);
    EXPECT_EQ(code, 0);
}

// A pseudo-terminal on standard output, its main thread writing lines to
// it, its reader on the other side taking 100 bytes a second: the kernel
// frees its room only in steps of two of its buffers, longer apart than
// stoppedAfterMs, and the stream is kept all the same; everything written
// arrives, in order. Without a POSIX timer (no queued signal left to the
// user) the thread that checks interrupts the writer as the timer does.
class StandardStreamsSlowTerminal : public testing::TestWithParam<bool> {};

TEST_P(StandardStreamsSlowTerminal, AReaderAtAHundredBytesASecondIsKept)
{
    const bool timer = GetParam();
    const int code = hosttest::exitCodeOfABoundedChild(
        [&] {
            if (!timer) {
                struct rlimit none = {0, 0};
                STREAMS_CHECK(14, ::setrlimit(RLIMIT_SIGPENDING, &none) == 0);
            }
            zv::prepareStandardStreamRelease();
            const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
            STREAMS_CHECK(10, master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
            const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
            struct termios raw {};
            STREAMS_CHECK(11, slave >= 0 && ::tcgetattr(slave, &raw) == 0);
            ::cfmakeraw(&raw);
            STREAMS_CHECK(12, ::tcsetattr(slave, TCSANOW, &raw) == 0 && ::dup2(slave, 1) == 1);
            std::string expected;
            for (int i = 0; i < 400; ++i) {
                std::string text = "line " + std::to_string(i) + " ";
                text.resize(99, '.');
                expected += text + "\n";
            }
            std::string got;
            std::atomic<bool> written{false};
            std::atomic<bool> cutWhileSlow{false};
            std::thread reader([&] {
                char buffer[4096];
                const auto start = std::chrono::steady_clock::now();
                // 100 bytes a second on average, a few at a time, past the
                // time a terminal with nothing taken counts as stopped.
                for (int i = 0; i < (zv::terminalStoppedAfterMs + 3000) / 50; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    const size_t due = size_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count() /
                                              10);
                    const ssize_t n = ::read(master, buffer, std::min(due - got.size(), sizeof buffer));
                    got.append(buffer, n > 0 ? size_t(n) : 0);
                }
                cutWhileSlow = isDevNull(1);
                // The rest at once, until the writer is done and nothing is
                // left.
                ::fcntl(master, F_SETFL, O_NONBLOCK);
                for (bool done = false;;) {
                    const ssize_t n = ::read(master, buffer, sizeof buffer);
                    if (n > 0) {
                        got.append(buffer, size_t(n));
                    } else if (done) {
                        break;
                    } else {
                        done = written;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
            });
            zv::giveUpStalledStandardStreams();
            for (size_t at = 0; at < expected.size(); at += 100) {
                for (size_t done = 0; done < 100;) {
                    const ssize_t n = ::write(1, expected.data() + at + done, 100 - done);
                    STREAMS_CHECK(13, n > 0 || errno == EINTR);
                    done += n > 0 ? size_t(n) : 0;
                }
            }
            written = true;
            reader.join();
            STREAMS_CHECK(20, !cutWhileSlow && !isDevNull(1));
            STREAMS_CHECK(21, got == expected);
        },
        90);
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutATimer, StandardStreamsSlowTerminal, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithATimer" : "WithoutATimer";
                         });

// What the release prepares at the start and could not make there: with
// no queued signal left to the user (`ulimit -i 0`) no POSIX timer is
// made, and the checks are still made, so a stream with room at the
// signal whose reader stops after it is cut and its waiting writer goes on.
TEST(StandardStreams, AReaderStoppedAfterTheSignalIsCutWithoutATimer)
{
    const int code = hosttest::exitCodeOfABoundedChild([] {
        struct rlimit none = {0, 0};
        STREAMS_CHECK(10, ::setrlimit(RLIMIT_SIGPENDING, &none) == 0);
        timer_t probe;
        struct sigevent event = {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGURG;
        STREAMS_CHECK(11, ::timer_create(CLOCK_MONOTONIC, &event, &probe) != 0);
        zv::prepareStandardStreamRelease();
        int ends[2];
        STREAMS_CHECK(12, ::pipe(ends) == 0 && ::dup2(ends[1], 1) == 1);
        ::close(ends[1]);
        zv::giveUpStalledStandardStreams();
        fill(1);
        std::thread writer([] {
            const std::string line(100000, 'w');
            (void)!::write(1, line.data(), line.size());
        });
        writer.join();
        STREAMS_CHECK(20, isDevNull(1));
    });
    EXPECT_EQ(code, 0);
}

enum class kind { pipe_with_room, regular_file, terminal, another_users_pipe, socket, fifo_read_end, read_only_terminal };

struct Kept {
    const char* what;
    kind of;
};

void PrintTo(const Kept& c, std::ostream* out) { *out << c.what; }

class StandardStreamsWithRoom : public testing::TestWithParam<Kept> {};

bool waits(kind of) { return of != kind::regular_file && of != kind::fifo_read_end && of != kind::read_only_terminal; }

// A stream with room at the signal is left as it is: the same description,
// its flags as they were (others share it), and no description opened.
// When its reader stops later while a writer waits on it, it is cut within
// a few checks and the writer goes on. A regular file is written as
// before; a descriptor that was never writable stays so.
TEST_P(StandardStreamsWithRoom, AreLeftAsTheyAreAndCutOnceTheyStall)
{
    const Kept& c = GetParam();
    if (c.of == kind::another_users_pipe && ::geteuid() != 0)
        GTEST_SKIP() << "only root can become another user with a pipe of its own";
    const std::string scratch = hosttest::scratchPath("standard_streams_out");
    const uid_t other = hosttest::otherUser();
    const gid_t otherGroup = hosttest::otherUsersGroup();
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        zv::prepareStandardStreamRelease();
        int reader = -1;
        int stream = -1;
        // A description of its own that never waits, to fill the stream
        // with later; -1 for a socket, filled through MSG_DONTWAIT.
        int filler = -1;
        switch (c.of) {
        case kind::pipe_with_room:
        case kind::another_users_pipe: {
            int ends[2];
            STREAMS_CHECK(10, ::pipe(ends) == 0);
            reader = ends[0];
            stream = ends[1];
            const std::string own = "/proc/self/fd/" + std::to_string(stream);
            filler = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (c.of == kind::another_users_pipe)
                STREAMS_CHECK(13, ::setgroups(0, nullptr) == 0 &&
                                      ::setresgid(otherGroup, otherGroup, otherGroup) == 0 &&
                                      ::setresuid(other, other, other) == 0);
            break;
        }
        case kind::regular_file:
            stream = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            break;
        case kind::socket: {
            int ends[2];
            STREAMS_CHECK(14, ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
            reader = ends[0];
            stream = ends[1];
            break;
        }
        case kind::terminal:
        case kind::read_only_terminal:
            reader = ::posix_openpt(O_RDWR | O_NOCTTY);
            STREAMS_CHECK(11, reader >= 0 && ::grantpt(reader) == 0 && ::unlockpt(reader) == 0);
            stream = ::open(::ptsname(reader), (c.of == kind::terminal ? O_WRONLY : O_RDONLY) | O_NOCTTY);
            filler = ::open(::ptsname(reader), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            break;
        case kind::fifo_read_end:
            STREAMS_CHECK(15, ::mkfifo(scratch.c_str(), 0600) == 0);
            stream = ::open(scratch.c_str(), O_RDONLY | O_NONBLOCK);
            reader = ::open(scratch.c_str(), O_WRONLY | O_NONBLOCK);
            ::fcntl(stream, F_SETFL, O_RDONLY);
            break;
        }
        STREAMS_CHECK(12, stream >= 0 && ::dup2(stream, 1) == 1);
        const struct stat before = statusOf(1);
        const int flags = ::fcntl(stream, F_GETFL);
        zv::giveUpStalledStandardStreams();
        STREAMS_CHECK(21, statusOf(1).st_ino == before.st_ino && statusOf(1).st_rdev == before.st_rdev);
        STREAMS_CHECK(22, ::fcntl(stream, F_GETFL) == flags);
        // What a stream with room takes is written whole, as before.
        const std::string text(1000, 'x');
        const ssize_t written = ::write(1, text.data(), text.size());
        STREAMS_CHECK(24, waits(c.of) || c.of == kind::regular_file ? written == ssize_t(text.size()) : written < 0);
        if (waits(c.of)) {
            // The reader stops: a writer that waits on it goes on.
            const std::string page(4096, '.');
            if (filler >= 0) {
                for (size_t chunk : {page.size(), size_t(1)})
                    while (::write(filler, page.data(), chunk) > 0) {
                    }
            } else {
                for (size_t chunk : {page.size(), size_t(1)})
                    while (::send(1, page.data(), chunk, MSG_DONTWAIT) > 0) {
                    }
            }
            // As a writer does: on until all is written, whatever the
            // checks' signal interrupts.
            const std::string line(100000, 'w');
            for (size_t done = 0; done < line.size();) {
                const ssize_t n = ::write(1, line.data() + done, line.size() - done);
                STREAMS_CHECK(27, n > 0 || errno == EINTR);
                done += n > 0 ? size_t(n) : 0;
            }
            STREAMS_CHECK(25, isDevNull(1));
        }
        STREAMS_CHECK(26, ::fcntl(stream, F_GETFL) == flags);
        ::unlink(scratch.c_str());
        (void)reader;
    }, 60);
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StandardStreamsWithRoom,
                         testing::Values(Kept{"a pipe with room", kind::pipe_with_room},
                                         Kept{"a regular file", kind::regular_file},
                                         Kept{"a terminal", kind::terminal},
                                         Kept{"another user's pipe", kind::another_users_pipe},
                                         Kept{"a socket", kind::socket},
                                         Kept{"a FIFO's read end", kind::fifo_read_end},
                                         Kept{"a terminal opened to read", kind::read_only_terminal}));

#undef STREAMS_CHECK

} // namespace standardstreamstest
