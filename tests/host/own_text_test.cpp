#include "host/own_text.h"

#include "tests/host/bounded_child.h"
#include "tests/host/scratch_path.h"
#include "tests/host/case_name.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace owntexttest {

// Descriptor 1 on `fd` while it lives, put back after; stdio's buffer is
// emptied first, so that nothing of the test's own goes there.
class OutputOn {
public:
    explicit OutputOn(int fd) : saved_(::dup(1))
    {
        std::fflush(stdout);
        ::dup2(fd, 1);
    }
    ~OutputOn() { end(); }
    OutputOn(const OutputOn&) = delete;
    OutputOn& operator=(const OutputOn&) = delete;
    // Puts descriptor 1 back now, closing what it led to.
    void end()
    {
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        saved_ = -1;
    }

private:
    int saved_;
};

// Reads `fd` to its end on a thread of its own: a record at a time (one
// write each) from a packet socket, else as it comes.
class Reader {
public:
    explicit Reader(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Reader() { join(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<std::string> records;
    std::string all() const
    {
        std::string text;
        for (const std::string& record : records)
            text += record;
        return text;
    }

private:
    void run()
    {
        std::vector<char> buffer(1u << 16);
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            records.emplace_back(buffer.data(), size_t(n));
        }
    }
    int fd_;
    std::thread thread_;
};

// Lines of `sizes` bytes each, the last byte of each a line end, the rest
// telling one line from another.
std::string lines_of(const std::vector<size_t>& sizes)
{
    std::string text;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string line = std::to_string(i) + ":";
        for (size_t j = line.size(); j + 1 < sizes[i]; ++j)
            line += char('a' + (i + j) % 26);
        line.resize(sizes[i] - 1);
        text += line + "\n";
    }
    return text;
}

// The parameter log's shape: lines from 10 to 132 bytes.
std::string log_like()
{
    std::vector<size_t> sizes;
    for (size_t i = 0; i < 600; ++i)
        sizes.push_back(10 + (i * 37) % 123);
    return lines_of(sizes);
}

struct text_case {
    const char* what;
    const char* name;
    std::string text;
};

void PrintTo(const text_case& c, std::ostream* out) { *out << c.what; }

std::string text_case_name(const testing::TestParamInfo<text_case>& info) { return info.param.name; }

class OwnTextPieces : public testing::TestWithParam<text_case> {};

// One write per record on a packet socket: each write the stream makes is
// seen as it was made. None holds more than the bound, together they are
// the text, and a piece ends only at a line end, or inside a line longer
// than the bound, whose pieces are the bound's size.
TEST_P(OwnTextPieces, NoWriteHoldsMoreThanTheBoundNorCutsALineThatFits)
{
    const std::string& text = GetParam().text;
    int ends[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends));
    Reader reader(ends[1]);
    {
        OutputOn output(ends[0]);
        ::close(ends[0]);
        EXPECT_TRUE(zv::putOwnText(std::cout, text));
    }
    reader.join();
    ::close(ends[1]);
    ASSERT_EQ(reader.all(), text);
    size_t at = 0;
    for (const std::string& record : reader.records) {
        ASSERT_LE(record.size(), zv::ownTextPieceSize) << "at " << at;
        ASSERT_FALSE(record.empty());
        at += record.size();
        if (at == text.size() || text[at - 1] == '\n')
            continue;
        // Inside a line: one longer than the bound, and this piece is full.
        const size_t begins = text.rfind('\n', at - 1);
        const size_t line_start = begins == std::string::npos ? 0 : begins + 1;
        const size_t line_end = text.find('\n', at);
        const size_t line_size = (line_end == std::string::npos ? text.size() : line_end + 1) - line_start;
        EXPECT_GT(line_size, zv::ownTextPieceSize) << "a line of " << line_size << " bytes cut at " << at;
        EXPECT_EQ(record.size(), zv::ownTextPieceSize) << "at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachShapeOfText, OwnTextPieces,
    testing::Values(text_case{"the parameter log's shape", "LogLike", log_like()},
                    text_case{"lines of one byte either side of the bound", "LinesAtTheBound",
                              lines_of({255, 256, 257, 1, 256, 255, 2, 257, 256})},
                    text_case{"a line four times the bound among short ones", "ALongLine",
                              lines_of({40, 1030, 40, 40, 513})},
                    text_case{"no line end at its end", "AnOpenLastLine", lines_of({100, 200}) + std::string(300, 'z')},
                    text_case{"one short line", "OneLine", "--- statistics ---\n"},
                    text_case{"nothing", "Nothing", ""}),
    text_case_name);

// What another writer left in stdio's buffer goes out first, in a write
// of its own, before the first piece.
TEST(OwnText, WhatTheStreamHeldGoesFirstOnItsOwn)
{
    int ends[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends));
    Reader reader(ends[1]);
    const std::string text = lines_of({200, 200});
    {
        OutputOn output(ends[0]);
        ::close(ends[0]);
        std::fputs("held: ", stdout);
        EXPECT_TRUE(zv::putOwnText(std::cout, text));
    }
    reader.join();
    ::close(ends[1]);
    ASSERT_GE(reader.records.size(), 2u);
    EXPECT_EQ(reader.records[0], "held: ");
    EXPECT_EQ(reader.all(), "held: " + text);
}

// Another thread printing lines all the while lands before or after the
// text, never between two of its pieces.
TEST(OwnText, AnotherThreadsLinesNeverLandInsideIt)
{
    int ends[2];
    ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
    Reader reader(ends[0]);
    const std::string text = log_like();
    {
        OutputOn output(ends[1]);
        ::close(ends[1]);
        std::atomic<bool> done{false};
        std::thread other([&] {
            while (!done)
                std::printf("another thread's line\n");
        });
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(zv::putOwnText(std::cout, text));
        done = true;
        other.join();
    }
    reader.join();
    ::close(ends[0]);
    const std::string all = reader.all();
    size_t found = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++found;
    EXPECT_EQ(found, 20u);
}

enum class peer { pipe, regular_file, terminal };

void PrintTo(peer p, std::ostream* out)
{
    const char* const names[] = {"a pipe", "a regular file", "a raw terminal"};
    *out << names[int(p)];
}

class OwnTextPeers : public testing::TestWithParam<peer> {};

// A pipe, a regular file and a raw terminal get the text exactly, and so
// each the same bytes.
TEST_P(OwnTextPeers, GetTheTextExactly)
{
    const std::string text = log_like() + lines_of({1030, 5}) + "no line end";
    std::string got;
    if (GetParam() == peer::regular_file) {
        const std::string name = hosttest::scratchPath("own_text.txt");
        const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        {
            OutputOn output(file);
            ::close(file);
            EXPECT_TRUE(zv::putOwnText(std::cout, text));
        }
        std::ifstream in(name, std::ios::binary);
        got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(name.c_str());
    } else {
        int reading = -1, writing = -1;
        if (GetParam() == peer::pipe) {
            int ends[2];
            ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
            reading = ends[0];
            writing = ends[1];
        } else {
            reading = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            ASSERT_TRUE(reading >= 0 && ::grantpt(reading) == 0 && ::unlockpt(reading) == 0);
            writing = ::open(::ptsname(reading), O_RDWR | O_NOCTTY | O_CLOEXEC);
            struct termios raw {};
            ASSERT_TRUE(writing >= 0 && ::tcgetattr(writing, &raw) == 0);
            ::cfmakeraw(&raw);
            ASSERT_EQ(0, ::tcsetattr(writing, TCSANOW, &raw));
        }
        // A terminal's reader gets EIO, its end, once no writer holds it.
        Reader reader(reading);
        {
            OutputOn output(writing);
            ::close(writing);
            EXPECT_TRUE(zv::putOwnText(std::cout, text));
        }
        reader.join();
        ::close(reading);
        got = reader.all();
    }
    EXPECT_EQ(got, text);
}

std::string peer_name(const testing::TestParamInfo<peer>& info)
{
    const char* const names[] = {"Pipe", "RegularFile", "Terminal"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachPeer, OwnTextPeers, testing::Values(peer::pipe, peer::regular_file, peer::terminal),
                         peer_name);

// A stream that refuses the text: false, and the failure stays with the
// stream and stdio's, where the end of the run looks for it, with the
// errno of the write that failed: a full device, a descriptor open only
// to read, a pipe set non-blocking that a slow reader has let fill. The
// reason is kept for that stream alone. What a pipe got is the text's
// first pieces, with nothing in between or after. Each in a child of its
// own, for the record is the process's.
enum class refusal { full_device, open_to_read, non_blocking_pipe };

struct refusal_case {
    const char* what;
    refusal how;
    int descriptor;
    int error;
};

void PrintTo(const refusal_case& c, std::ostream* out) { *out << c.what; }

class OwnTextRefused : public testing::TestWithParam<refusal_case> {};

TEST_P(OwnTextRefused, FailsKeepingTheReasonOfTheWriteThatFailed)
{
    const refusal_case c = GetParam();
    const std::string text = log_like() + log_like() + log_like() + log_like() + log_like() + log_like();
    ASSERT_GT(text.size(), 65536u * 2) << "the text must not fit a pipe";
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        int target = -1;
        int ends[2] = {-1, -1};
        if (c.how == refusal::full_device)
            target = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        else if (c.how == refusal::open_to_read)
            target = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        else if (::pipe2(ends, O_CLOEXEC) == 0 && ::fcntl(ends[1], F_SETFL, O_NONBLOCK) == 0)
            target = ends[1];
        if (target < 0)
            ::_exit(70);
        std::ostream& stream = c.descriptor == 1 ? std::cout : std::cerr;
        std::FILE* file = c.descriptor == 1 ? stdout : stderr;
        ::dup2(target, c.descriptor);
        const bool written = zv::putOwnText(stream, text);
        const int kept = zv::ownTextWriteFailure(c.descriptor);
        const int other = zv::ownTextWriteFailure(3 - c.descriptor);
        const bool bad = stream.bad();
        const bool failed = std::ferror(file) != 0;
        // A later text on the failed stream adds nothing.
        const bool again = zv::putOwnText(stream, "more\n");
        ::dup2(::open("/dev/null", O_WRONLY), c.descriptor);
        std::string got;
        if (ends[0] >= 0) {
            ::close(ends[1]);
            std::vector<char> buffer(65536);
            for (ssize_t n; (n = ::read(ends[0], buffer.data(), buffer.size())) > 0;)
                got.append(buffer.data(), size_t(n));
        }
        int wrong = 0;
        if (written || again)
            wrong |= 1;
        if (kept != c.error || other != 0)
            wrong |= 2;
        if (!bad || !failed)
            wrong |= 4;
        if (ends[0] >= 0 && (got.empty() || text.compare(0, got.size(), got) != 0 || got.back() != '\n'))
            wrong |= 8;
        ::_exit(wrong);
    });
    // 1: said written; 2: not the failed write's reason, or on the other
    // stream; 4: the stream's failure not kept; 8: the pipe got more than
    // whole pieces of the text.
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnTextRefused,
    testing::Values(refusal_case{"output on a full device", refusal::full_device, 1, ENOSPC},
                    refusal_case{"output open to read", refusal::open_to_read, 1, EBADF},
                    refusal_case{"output on a full non-blocking pipe", refusal::non_blocking_pipe, 1, EAGAIN},
                    refusal_case{"error on a full device", refusal::full_device, 2, ENOSPC},
                    refusal_case{"error on a full non-blocking pipe", refusal::non_blocking_pipe, 2, EAGAIN}),
    [](const testing::TestParamInfo<refusal_case>& info) { return hosttest::caseNameOf(info.param.what); });

// Standard output line-buffered (a terminal's, or stdbuf -oL), on a pipe
// whose reader goes after the first text: the next text fails, with the
// broken pipe as its reason, though stdio answers its whole count.
TEST(OwnText, ALineBufferedOutputWhoseReaderWentFailsWithItsReason)
{
    const int code = hosttest::exitCodeOfABoundedChild([] {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0 || ::dup2(ends[1], 1) != 1 || std::setvbuf(stdout, nullptr, _IOLBF, 4096) != 0)
            ::_exit(70);
        ::close(ends[1]);
        int wrong = 0;
        if (!zv::putOwnText(std::cout, "IoT_Velmora\n"))
            wrong |= 1;
        char first[64];
        if (::read(ends[0], first, sizeof first) != 12)
            wrong |= 1;
        ::close(ends[0]);
        if (zv::putOwnText(std::cout, "a second line\nand a third\n"))
            wrong |= 2;
        if (zv::ownTextWriteFailure(1) != EPIPE || !std::cout.bad())
            wrong |= 4;
        ::_exit(wrong);
    });
    // 1: the first text did not go through whole; 2: the second counted as
    // written; 4: the broken pipe not kept as the reason.
    EXPECT_EQ(code, 0);
}

// The program's own line on standard error does not wait for standard
// output: behind a stalled pipe that stdio holds bytes for, the line is
// written at once.
TEST(OwnText, ALineOnStandardErrorDoesNotWaitForAStalledOutput)
{
    const int code = hosttest::exitCodeOfABoundedChild(
        [] {
            int out[2], err[2];
            if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
                ::_exit(70);
            // Full, and nobody reads it.
            ::fcntl(out[1], F_SETFL, O_NONBLOCK);
            const std::string block(4096, 'x');
            while (::write(out[1], block.data(), block.size()) > 0) {
            }
            ::fcntl(out[1], F_SETFL, 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // Held in stdio's buffer: standard output is not a terminal.
            std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
            std::printf("held\n");
            if (!zv::putOwnText(std::cerr, "ERROR: a line of our own\n"))
                ::_exit(71);
            char line[64] = {};
            const ssize_t n = ::read(err[0], line, sizeof line - 1);
            if (n <= 0 || std::string(line, size_t(n)) != "ERROR: a line of our own\n")
                ::_exit(72);
            // Leave the held bytes behind: the flush at the end would wait.
            ::_exit(0);
        },
        20);
    // -1: the line waited for standard output until the bound.
    EXPECT_EQ(code, 0);
}

} // namespace owntexttest
