#include "host/stdio_write.h"

#include "tests/host/bounded_child.h"
#include "tests/host/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace stdiowritetest {

// Everything `fd` holds now, read without waiting.
std::string drained(int fd)
{
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        got.append(buffer, size_t(n));
    return got;
}

// A stream on a pipe, with every buffering stdio has, that took a first
// line and then meets a failure: its reader gone, or its descriptor led
// to a full device. The next text, lines and all, must count as lost with
// the failed write's reason: on a line-buffered stream, glibc answers the
// whole count for lines whose write failed. Each in a child of its own
// (SIGPIPE ignored there, as a parent may leave it).
enum class failure { reader_gone, full_device };

struct late_failure {
    const char* what;
    int buffering; // _IOFBF, _IOLBF or _IONBF
    failure how;
    int error;
};

void PrintTo(const late_failure& c, std::ostream* out) { *out << c.what; }

class StdioWriteAfterAGoodLine : public testing::TestWithParam<late_failure> {};

TEST_P(StdioWriteAfterAGoodLine, FailsWithTheReasonOfTheWriteThatFailed)
{
    const late_failure c = GetParam();
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0)
            ::_exit(70);
        std::FILE* stream = ::fdopen(ends[1], "w");
        if (stream == nullptr || std::setvbuf(stream, nullptr, c.buffering, 4096) != 0)
            ::_exit(71);
        int wrong = 0;
        int error = -1;
        const std::string first = "the first line\n";
        if (!zv::stdioWrite(stream, first.data(), first.size(), error) || !zv::stdioFlush(stream, error) ||
            error != 0 || drained(ends[0]) != first)
            wrong |= 1;
        if (c.how == failure::reader_gone) {
            ::close(ends[0]);
        } else {
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            if (full < 0 || ::dup2(full, ends[1]) != ends[1])
                ::_exit(72);
        }
        const std::string next = "the second line\nand a third\n";
        error = 0;
        const bool written = zv::stdioWrite(stream, next.data(), next.size(), error) && zv::stdioFlush(stream, error);
        if (written)
            wrong |= 2;
        if (error != c.error)
            wrong |= 4;
        ::_exit(wrong);
    });
    // 1: the first line was not taken whole; 2: the next text counted as
    // written; 4: not the failed write's reason.
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StdioWriteAfterAGoodLine,
    testing::Values(late_failure{"line buffered, reader gone", _IOLBF, failure::reader_gone, EPIPE},
                    late_failure{"line buffered, full device", _IOLBF, failure::full_device, ENOSPC},
                    late_failure{"fully buffered, reader gone", _IOFBF, failure::reader_gone, EPIPE},
                    late_failure{"fully buffered, full device", _IOFBF, failure::full_device, ENOSPC},
                    late_failure{"unbuffered, reader gone", _IONBF, failure::reader_gone, EPIPE},
                    late_failure{"unbuffered, full device", _IONBF, failure::full_device, ENOSPC}),
    [](const testing::TestParamInfo<late_failure>& info) { return hosttest::caseNameOf(info.param.what); });

// A failure another writer left on the stream (its error flag raised by a
// write that failed before) says nothing of a later write that goes
// through: that one counts as written, and its reader gets it.
TEST(StdioWrite, AFlagRaisedBeforeIsNotTheWritesOwn)
{
    const int code = hosttest::exitCodeOfABoundedChild([] {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0)
            ::_exit(70);
        const int pipe = ::dup(ends[1]);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        std::FILE* stream = ::fdopen(ends[1], "w");
        if (pipe < 0 || full < 0 || stream == nullptr || std::setvbuf(stream, nullptr, _IOLBF, 4096) != 0)
            ::_exit(71);
        // Another writer's line, lost on a full device.
        ::dup2(full, ends[1]);
        std::fputs("another writer's line\n", stream);
        std::fflush(stream);
        if (std::ferror(stream) == 0)
            ::_exit(72);
        ::dup2(pipe, ends[1]);
        int wrong = 0;
        int error = -1;
        const std::string line = "a line that goes through\n";
        if (!zv::stdioWrite(stream, line.data(), line.size(), error) || !zv::stdioFlush(stream, error) || error != 0)
            wrong |= 1;
        if (drained(ends[0]) != line)
            wrong |= 2;
        if (std::ferror(stream) == 0)
            wrong |= 4;
        ::_exit(wrong);
    });
    // 1: the write counted as failed; 2: its reader did not get it exactly;
    // 4: the other writer's failure was taken off the stream.
    EXPECT_EQ(code, 0);
}

} // namespace stdiowritetest
