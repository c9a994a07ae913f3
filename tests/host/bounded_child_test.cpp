// The bounded child's limit ends what its body started too: a body that
// leaves a process of its own behind and then hangs must not leave that
// process running after its case.
#include "tests/host/bounded_child.h"
#include "tests/host/default_signals.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

// A namespace of its own: the folder's sources share unity units.
namespace boundedchildtest {

// A body that starts a process which holds the pipe's writing end and
// waits for ever, tells its pid through the pipe, and then waits for ever
// itself.
void startAProcessAndHang(int readEnd, int writeEnd)
{
    ::close(readEnd);
    const pid_t left = ::fork();
    if (left == 0) {
        const pid_t self = ::getpid();
        if (::write(writeEnd, &self, sizeof self) != static_cast<ssize_t>(sizeof self))
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(writeEnd);
    for (;;)
        ::pause();
}

// Whether the pipe's writing end closes (every process holding it ended)
// within `seconds`: the bound on a failure only, never waited out by a pass.
bool closesWithin(int readEnd, int seconds)
{
    for (;;) {
        pollfd waiting{readEnd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, seconds * 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char byte = 0;
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
    }
}

struct BoundedCase {
    const char* name;
    bool withOutput;
};

void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.name; }

class BoundedChildLimit : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedChildLimit, EndsEveryProcessTheBodyStarted)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int readEnd = ends[0], writeEnd = ends[1];
    const auto body = [readEnd, writeEnd] { startAProcessAndHang(readEnd, writeEnd); };
    hosttest::ChildEnd end;
    if (GetParam().withOutput)
        end = hosttest::outputOfABoundedChild(body, 1);
    else
        end.exitCode = hosttest::exitCodeOfABoundedChild(body, 1);
    ::close(writeEnd);

    pid_t left = 0;
    ASSERT_EQ(::read(readEnd, &left, sizeof left), static_cast<ssize_t>(sizeof left)) << "the body started nothing";
    EXPECT_EQ(end.exitCode, -1);
    if (GetParam().withOutput) {
        EXPECT_TRUE(end.timedOut);
        EXPECT_EQ(end.signal, SIGKILL);
    }
    const bool ended = closesWithin(readEnd, 20);
    EXPECT_TRUE(ended) << "process " << left << " that the body started lives on";
    if (!ended)
        ::kill(left, SIGKILL);
    ::close(readEnd);
}

INSTANTIATE_TEST_SUITE_P(Helpers, BoundedChildLimit,
                         ::testing::Values(BoundedCase{"ExitCode", false}, BoundedCase{"Output", true}),
                         [](const ::testing::TestParamInfo<BoundedCase>& info) { return info.param.name; });

// Out of the test's process group, the child still ends when the test does
// before its limit: here the test is itself a bounded child, ended at its
// own limit while the inner one still hangs.
TEST(BoundedChild, TheChildEndsWithTheTestThatWaitsForIt)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int readEnd = ends[0], writeEnd = ends[1];
    const int outer = hosttest::exitCodeOfABoundedChild(
        [readEnd, writeEnd] {
            hosttest::exitCodeOfABoundedChild(
                [readEnd, writeEnd] {
                    ::close(readEnd);
                    const pid_t self = ::getpid();
                    if (::write(writeEnd, &self, sizeof self) != static_cast<ssize_t>(sizeof self))
                        ::_exit(1);
                    for (;;)
                        ::pause();
                },
                600);
        },
        1);
    ::close(writeEnd);
    EXPECT_EQ(outer, -1);
    pid_t inner = 0;
    ASSERT_EQ(::read(readEnd, &inner, sizeof inner), static_cast<ssize_t>(sizeof inner)) << "no inner child";
    const bool ended = closesWithin(readEnd, 20);
    EXPECT_TRUE(ended) << "the inner child " << inner << " lives on without its test";
    if (!ended)
        ::kill(inner, SIGKILL);
    ::close(readEnd);
}

// The test process ends while its bounded child's body and the process it
// started wait: by an end signal (ctest's or the terminal's, at its
// default) or by SIGKILL. Here the test is itself a bounded child that
// tells its pid; once the inner body's process has told its own, the real
// test sends the signal. The inner child goes with its test, and what its
// body started goes too.
class BoundedChildOfATestThatEnds : public ::testing::TestWithParam<int> {};

TEST_P(BoundedChildOfATestThatEnds, EndsWhatTheBodyStarted)
{
    const int signal = GetParam();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int readEnd = ends[0], writeEnd = ends[1];
    pid_t test = 0, left = 0;
    bool sent = false;
    std::thread ender([&] {
        sent = hosttest::readWithin(readEnd, &test, sizeof test) == static_cast<ssize_t>(sizeof test) &&
               hosttest::readWithin(readEnd, &left, sizeof left) == static_cast<ssize_t>(sizeof left) &&
               ::kill(test, signal) == 0;
    });
    const int outer = hosttest::exitCodeOfABoundedChild(
        [readEnd, writeEnd] {
            const pid_t self = ::getpid();
            if (::write(writeEnd, &self, sizeof self) != static_cast<ssize_t>(sizeof self))
                ::_exit(1);
            hosttest::exitCodeOfABoundedChild([readEnd, writeEnd] { startAProcessAndHang(readEnd, writeEnd); }, 600);
        },
        60);
    hosttest::joinWithin(ender, "the thread that ends the test");
    ::close(writeEnd);
    ASSERT_TRUE(sent) << "the test (" << test << ") or the process its child started (" << left
                      << ") did not tell its pid, or took no signal";
    EXPECT_EQ(outer, -1);
    const bool ended = closesWithin(readEnd, 20);
    EXPECT_TRUE(ended) << "process " << left << " that the body started lives on after its test";
    if (!ended)
        ::kill(left, SIGKILL);
    ::close(readEnd);
}

INSTANTIATE_TEST_SUITE_P(EachEnd, BoundedChildOfATestThatEnds, ::testing::Values(SIGTERM, SIGINT, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGINT ? "Int"
                                                                       : "Kill");
                         });

// Whatever the test program does with its signals, or inherited (nohup, a
// background job of a script), the body starts with each at its default
// and none blocked, as ctest starts a case.
TEST(BoundedChild, TheBodyStartsWithEverySignalAtItsDefault)
{
    using Left = hosttest::SignalsOfTheTestProgram::Left;
    const struct {
        const char* what;
        Left how;
    } cases[] = {{"ignored", Left::Ignored}, {"handled", Left::Handled}, {"blocked", Left::Blocked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const hosttest::SignalsOfTheTestProgram left(c.how);
        const int first = hosttest::exitCodeOfABoundedChild([] { ::_exit(hosttest::firstSignalNotAtItsDefault()); });
        EXPECT_EQ(first, 0) << "signal " << first << " (" << ::strsignal(first) << ")";
        const hosttest::ChildOutput output =
            hosttest::outputOfABoundedChild([] { ::_exit(hosttest::firstSignalNotAtItsDefault()); });
        EXPECT_EQ(output.exitCode, 0) << "with its output: signal " << output.exitCode;
    }
}

// A body that ends in time is not touched: its exit status and output are
// its own.
TEST(BoundedChild, ABodyThatEndsInTimeGivesItsStatusAndOutput)
{
    EXPECT_EQ(hosttest::exitCodeOfABoundedChild([] { ::_exit(7); }), 7);
    const hosttest::ChildOutput output = hosttest::outputOfABoundedChild([] {
        std::printf("out");
        std::fprintf(stderr, "err");
    });
    EXPECT_EQ(output.exitCode, 0);
    EXPECT_FALSE(output.timedOut);
    EXPECT_EQ(output.out, "out");
    EXPECT_EQ(output.err, "err");
}

// A test started with SIGCHLD ignored (as `trap '' CHLD` in a shell leaves
// it) still gets its child's status, its body runs with SIGCHLD at its
// default as with every other signal, and the test keeps its disposition.
TEST(BoundedChild, TheStatusIsKeptWhenTheTestStartedWithSigchldIgnored)
{
    struct sigaction ignore {}, previous {}, after {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    const int code = hosttest::exitCodeOfABoundedChild(
        [] {
            struct sigaction seen {};
            ::sigaction(SIGCHLD, nullptr, &seen);
            ::_exit(seen.sa_handler == SIG_DFL ? 7 : 8);
        },
        5);
    const hosttest::ChildOutput output = hosttest::outputOfABoundedChild([] { ::_exit(9); }, 5);
    ::sigaction(SIGCHLD, &previous, &after);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(output.exitCode, 9);
    EXPECT_FALSE(output.timedOut);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

} // namespace boundedchildtest
