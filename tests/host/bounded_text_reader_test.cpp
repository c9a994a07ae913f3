// The bounded reader of users' text files, over both kinds of opened file
// it takes: lines as written, the bounds that end a file that never ends,
// a byte-order mark, and reads that fail with the system's reason.

#include "host/bounded_text_reader.h"
#include "tests/host/address_space_limit.h"
#include "tests/host/bounded_child.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Status = zv::BoundedTextReader::Status;

// Far above every text these cases write, below what a cap leaves.
constexpr std::size_t anyText = 64u << 20;

// The file opened as a stream or as a C file; the reader over it.
class OpenedText {
public:
    OpenedText(const std::string& path, bool stream, std::size_t textLimit = anyText)
    {
        if (stream) {
            stream_.open(path, std::ios::binary);
            reader_.reset(new zv::BoundedTextReader(stream_, textLimit));
        } else {
            file_ = std::fopen(path.c_str(), "rb");
            if (file_ != nullptr)
                reader_.reset(new zv::BoundedTextReader(file_, textLimit));
        }
    }
    ~OpenedText()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    bool isOpen() const { return reader_ != nullptr && (file_ != nullptr || stream_.is_open()); }
    zv::BoundedTextReader& reader() { return *reader_; }

private:
    std::ifstream stream_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<zv::BoundedTextReader> reader_;
};

std::string writeText(imagefiles::Folder& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.make(name, 0);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct ReadLine {
    Status status;
    std::string line;
    bool hadBreak;
    uint64_t number;
};

std::vector<ReadLine> readLines(zv::BoundedTextReader& reader)
{
    std::vector<ReadLine> lines;
    for (;;) {
        ReadLine read;
        read.status = reader.readLine(read.line);
        read.hadBreak = reader.lineHadBreak();
        read.number = reader.lineNumber();
        lines.push_back(read);
        if (read.status != Status::Text)
            return lines;
    }
}

class BoundedTextReaderTest : public testing::TestWithParam<bool> {
protected:
    imagefiles::Folder folder;
};

TEST_P(BoundedTextReaderTest, ReadsLinesAsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        bool skipMark;
        std::vector<std::string> lines;
        bool lastHadBreak;
    };
    const std::string longest(zv::BoundedTextReader::lineLimit, 'x');
    const Case cases[] = {
        {"empty", "", false, {}, false},
        {"lines", "a=1\n\nb=2\r\n", false, {"a=1", "", "b=2\r"}, true},
        {"last line without a break", "a\nb", false, {"a", "b"}, false},
        {"NUL bytes are text", std::string("a\0b\n", 4), false, {std::string("a\0b", 3)}, true},
        {"the longest line", longest + "\nnext\n", false, {longest, "next"}, true},
        {"a mark read as nothing", "\xEF\xBB\xBFhost.x=1\n", true, {"host.x=1"}, true},
        {"only a mark", "\xEF\xBB\xBF", true, {}, false},
        {"a mark kept when not asked", "\xEF\xBB\xBFx\n", false, {"\xEF\xBB\xBFx"}, true},
        {"part of a mark is text", "\xEF\xBBx\n", true, {"\xEF\xBBx"}, true},
        {"a mark inside is text", "a\n\xEF\xBB\xBF\n", true, {"a", "\xEF\xBB\xBF"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedText opened(writeText(folder, "lines.txt", c.text), GetParam());
        ASSERT_TRUE(opened.isOpen());
        if (c.skipMark)
            opened.reader().skipByteOrderMark();
        const std::vector<ReadLine> lines = readLines(opened.reader());
        ASSERT_EQ(lines.size(), c.lines.size() + 1);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lines[i].status, Status::Text);
            EXPECT_EQ(lines[i].line, c.lines[i]);
            EXPECT_EQ(lines[i].number, i + 1);
            EXPECT_EQ(lines[i].hadBreak, i + 1 < c.lines.size() || c.lastHadBreak);
        }
        EXPECT_EQ(lines.back().status, Status::End);
        EXPECT_EQ(lines.back().number, c.lines.size());
    }
}

// A line one byte past the bound ends the read there, naming its line;
// nothing after it is read.
TEST_P(BoundedTextReaderTest, ALineTooLongEndsTheRead)
{
    const std::string text = "first\n" + std::string(zv::BoundedTextReader::lineLimit + 1, 'x') + "\nlast\n";
    OpenedText opened(writeText(folder, "long.txt", text), GetParam());
    ASSERT_TRUE(opened.isOpen());
    const std::vector<ReadLine> lines = readLines(opened.reader());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, "first");
    EXPECT_EQ(lines[1].status, Status::TooLong);
    EXPECT_EQ(lines[1].number, 2u);
    std::string rest;
    EXPECT_EQ(opened.reader().readRest(rest, 1 << 20), Status::TooLong);
}

TEST_P(BoundedTextReaderTest, ReadsTheRestUpToItsBound)
{
    const std::string path = writeText(folder, "whole.txt", "line 1\nline 2\n");
    {
        OpenedText opened(path, GetParam());
        std::string line, rest;
        ASSERT_EQ(opened.reader().readLine(line), Status::Text);
        EXPECT_EQ(opened.reader().readRest(rest, 7), Status::Text);
        EXPECT_EQ(rest, "line 2\n");
        EXPECT_EQ(opened.reader().readRest(rest, 7), Status::End);
    }
    OpenedText opened(path, GetParam());
    std::string rest;
    EXPECT_EQ(opened.reader().readRest(rest, 13), Status::TooLong);
    EXPECT_EQ(rest, "");
}

// /dev/zero under a memory cap, in a bounded child: each way of reading
// ends with TooLong at once, without growing.
TEST_P(BoundedTextReaderTest, DevZeroEndsEachWayOfReading)
{
    const bool stream = GetParam();
    const int code = hosttest::exitCodeOfABoundedChild(
        [stream] {
            if (!hosttest::limitAddressSpace(256u << 20))
                ::_exit(10);
            for (int way = 0; way < 2; ++way) {
                OpenedText opened("/dev/zero", stream);
                if (!opened.isOpen())
                    ::_exit(11);
                std::string text;
                const Status status =
                    way == 0 ? opened.reader().readLine(text) : opened.reader().readRest(text, 16u << 20);
                if (status != Status::TooLong || opened.reader().lineNumber() != (way == 0 ? 1u : 0u))
                    ::_exit(12 + way);
            }
        },
        20);
    EXPECT_EQ(code, 0);
}

// A folder opens (as a stream and as a C file) but its first read fails:
// the reason is the system's. A read failing part way is no end either.
TEST_P(BoundedTextReaderTest, AFailedReadGivesTheSystemsReason)
{
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {folder.makeDirectory("folder"), "Is a directory"},
        {"/proc/self/mem", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (int way = 0; way < 2; ++way) {
            OpenedText opened(c.path, GetParam());
            ASSERT_TRUE(opened.isOpen());
            std::string text;
            EXPECT_EQ(way == 0 ? opened.reader().readLine(text) : opened.reader().readRest(text, 1 << 20),
                      Status::Failed);
            EXPECT_EQ(opened.reader().reason(), c.reason);
            EXPECT_EQ(opened.reader().readLine(text), Status::Failed) << "nothing more is read";
        }
    }
}

// A FIFO is read as a file, to its end: the reader waits for what the
// writer sends, however it comes.
TEST_P(BoundedTextReaderTest, AFifoIsReadToItsEnd)
{
    const std::string fifo = folder.makeFifo("lines.fifo");
    const bool stream = GetParam();
    const int code = hosttest::exitCodeOfABoundedChild(
        [&fifo, stream] {
            std::thread writer([&fifo] {
                const int fd = ::open(fifo.c_str(), O_WRONLY);
                for (const char* piece : {"a=1\nb", "=2\n", "c=3"}) {
                    if (::write(fd, piece, std::char_traits<char>::length(piece)) < 0)
                        ::_exit(20);
                    ::usleep(20000);
                }
                ::close(fd);
            });
            OpenedText opened(fifo, stream);
            const std::vector<ReadLine> lines = readLines(opened.reader());
            writer.join();
            if (lines.size() != 4 || lines[0].line != "a=1" || lines[1].line != "b=2" || lines[2].line != "c=3" ||
                lines[3].status != Status::End)
                ::_exit(21);
        },
        20);
    EXPECT_EQ(code, 0);
}

// The whole text has a bound of its own: a text of short lines that goes on
// past it ends there, read line by line, ahead or whole, told apart from a
// line too long. A text at the bound reads whole; a mark counts.
TEST_P(BoundedTextReaderTest, AWholeTextPastItsLimitEndsTheRead)
{
    enum class Way { lines, ahead, rest };
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        Way way;
        std::vector<std::string> lines; // read before the end
        Status end;
        uint64_t endLine;
        bool textPast; // rather than a line past its bound
    };
    const std::string many = "a=1\nb=2\nc=3\n"; // 12 bytes
    const Case cases[] = {
        {"at the limit, by lines", many, 12, Way::lines, {"a=1", "b=2", "c=3"}, Status::End, 3, false},
        {"a byte past, by lines", many + "d", 12, Way::lines, {"a=1", "b=2", "c=3"}, Status::TooLong, 4, true},
        {"a line ending past it", many, 11, Way::lines, {"a=1", "b=2"}, Status::TooLong, 3, true},
        {"a last line without a break", "a=1\nb=2", 7, Way::lines, {"a=1", "b=2"}, Status::End, 2, false},
        {"a last line past it", "a=1\nb=22", 7, Way::lines, {"a=1"}, Status::TooLong, 2, true},
        {"a mark counts", "\xEF\xBB\xBF" + many, 12, Way::lines, {"\xEF\xBB\xBF" "a=1", "b=2"}, Status::TooLong, 3,
         true},
        {"ahead, at the limit", many, 12, Way::ahead, {"a=1", "b=2", "c=3"}, Status::End, 3, false},
        {"ahead, past it: no line", many, 11, Way::ahead, {}, Status::TooLong, 3, true},
        {"ahead, a long line first", "a=1\n" + std::string(zv::BoundedTextReader::lineLimit + 1, 'x') + many,
         1u << 20, Way::ahead, {"a=1"}, Status::TooLong, 2, false},
        {"whole, past it", many, 11, Way::rest, {}, Status::TooLong, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedText opened(writeText(folder, "limited.txt", c.text), GetParam(), c.limit);
        ASSERT_TRUE(opened.isOpen());
        zv::BoundedTextReader& reader = opened.reader();
        std::vector<ReadLine> lines;
        if (c.way == Way::rest) {
            std::string rest;
            lines.push_back({reader.readRest(rest, 1 << 20), rest, false, reader.lineNumber()});
        } else {
            if (c.way == Way::ahead) {
                const Status ahead = reader.readAhead();
                EXPECT_EQ(ahead, c.end == Status::End ? Status::Text : c.end);
            }
            lines = readLines(reader);
        }
        ASSERT_EQ(lines.size(), c.lines.size() + 1);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[i].line, c.lines[i]);
        EXPECT_EQ(lines.back().status, c.end);
        EXPECT_EQ(lines.back().number, c.endLine);
        EXPECT_EQ(reader.textTooLong(), c.textPast);
        std::string line;
        EXPECT_EQ(reader.readLine(line), c.end) << "nothing more is read";
    }
    // A line past its own bound is no text past the limit.
    OpenedText opened(writeText(folder, "long.txt", std::string(zv::BoundedTextReader::lineLimit + 1, 'x')),
                      GetParam());
    std::string line;
    EXPECT_EQ(opened.reader().readLine(line), Status::TooLong);
    EXPECT_FALSE(opened.reader().textTooLong());
}

// Sources of short lines that never end, under a memory cap, in a bounded
// child: /dev/urandom and a FIFO fed for ever, as <(yes a=1) is. Each way
// of reading ends at the text limit at once.
TEST_P(BoundedTextReaderTest, EndlessShortLinesEndAtTheTextLimit)
{
    const std::string fifo = folder.makeFifo("endless.fifo");
    const bool stream = GetParam();
    for (const std::string& source : {std::string("/dev/urandom"), fifo}) {
        SCOPED_TRACE(source);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&source, &fifo, stream] {
                if (!hosttest::limitAddressSpace(256u << 20))
                    ::_exit(10);
                ::signal(SIGPIPE, SIG_IGN);
                for (int way = 0; way < 3; ++way) {
                    std::thread writer;
                    if (source == fifo)
                        writer = std::thread([&fifo] {
                            const int fd = ::open(fifo.c_str(), O_WRONLY);
                            std::string lines;
                            while (lines.size() < 4096)
                                lines += "a=1\n";
                            while (::write(fd, lines.data(), lines.size()) > 0) {
                            }
                            ::close(fd);
                        });
                    {
                        OpenedText opened(source, stream, 1u << 20);
                        if (!opened.isOpen())
                            ::_exit(11);
                        zv::BoundedTextReader& reader = opened.reader();
                        std::string text;
                        Status status = Status::Text;
                        if (way == 0)
                            while ((status = reader.readLine(text)) == Status::Text) {
                            }
                        else if (way == 1)
                            status = reader.readAhead();
                        else
                            status = reader.readRest(text, 8u << 20);
                        if (status != Status::TooLong || !reader.textTooLong())
                            ::_exit(12 + way);
                    }
                    if (writer.joinable())
                        writer.join();
                }
            },
            20);
        EXPECT_EQ(code, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OverAStreamAndACFile, BoundedTextReaderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Stream" : "CFile";
                         });

} // namespace
