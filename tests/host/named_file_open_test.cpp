#include "host/bounded_text_reader.h"
#include "host/named_file_open.h"
#include "host/output_in_hand.h"
#include "host/run_ending.h"
#include "tests/host/bounded_child.h"
#include "tests/host/file_size_limit.h"
#include "tests/host/image_files.h"
#include "tests/host/other_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zv {

// For a case's failure message.
void PrintTo(NameHolds holds, std::ostream* out)
{
    const char* const words[] = {"free", "the file", "another file"};
    *out << words[int(holds)];
}

} // namespace zv

namespace {

std::string namedFileContent(const std::string& file)
{
    std::string text;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[256];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// What reading `name` through the helper gives: the file's text, or
// "refused: " and the reason.
std::string textReadThroughTheHelper(const std::string& name)
{
    std::string reason;
    const int fd = zv::openNamedFile(name, O_RDONLY, reason);
    if (fd < 0)
        return "refused: " + reason;
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

void writeNamedFileText(const std::string& file, const std::string& text)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr) << file;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// What an open answers, in the bounded child it ran in (so an open that
// waits fails the case): the exit code is 0 when the open answered `error`
// (0: it succeeded) with `reason`; 2 or 3 otherwise.
int openAnswersInAChild(const std::string& name, int flags, int error, const std::string& reason)
{
    return hosttest::exitCodeOfABoundedChild(
        [&]() {
            std::string why;
            errno = 0;
            const int fd = zv::openNamedFile(name, flags, why);
            const int got = fd < 0 ? errno : 0;
            if (got != error)
                ::_exit(2);
            if (fd < 0 && why != reason) {
                std::fprintf(stderr, "reason: %s\n", why.c_str());
                ::_exit(3);
            }
        },
        10);
}

// Opens of every kind of name: a folder is refused both ways, an output to
// a FIFO nobody reads is refused at once, and an input from a FIFO waits
// for its writer.
TEST(NamedFileOpen, FoldersAndFifosAreAnsweredAtOnce)
{
    imagefiles::Folder folder;
    const std::string plain = folder.make("plain.txt", 10, 10);
    const std::string dir = folder.makeDirectory("dir");
    const std::string fifo = folder.makeFifo("pipe");
    const struct Case {
        const char* what;
        std::string name;
        int flags;
        int error;
        std::string reason;
    } cases[] = {
        {"a plain file to read", plain, O_RDONLY, 0, ""},
        {"a plain file to write", plain, O_WRONLY | O_APPEND, 0, ""},
        {"a folder to read", dir, O_RDONLY, EISDIR, "Is a directory"},
        {"a folder to write", dir, O_WRONLY, EISDIR, "Is a directory"},
        {"a folder to read and write", dir, O_RDWR, EISDIR, "Is a directory"},
        {"a missing file to read", folder.missing("none"), O_RDONLY, ENOENT, "No such file or directory"},
        {"a new file", folder.missing("new.txt"), O_WRONLY | O_CREAT, 0, ""},
        {"a FIFO nobody reads", fifo, O_WRONLY | O_TRUNC, ENXIO,
         "No such device or address (nobody reads the FIFO)"},
        {"a FIFO nobody writes, without waiting", fifo, O_RDONLY | O_NONBLOCK, 0, ""},
        {"a device", "/dev/null", O_WRONLY, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, openAnswersInAChild(c.name, c.flags, c.error, c.reason));
    }
    ::unlink(folder.missing("new.txt").c_str());
}

TEST(NamedFileOpen, AnInputFromAFifoWaitsForItsWriter)
{
    imagefiles::Folder folder;
    const std::string fifo = folder.makeFifo("pipe");
    const int code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            const pid_t writer = ::fork();
            if (writer == 0) {
                ::usleep(100000); // the reader is waiting by then, or not yet: either is fine
                const int fd = ::open(fifo.c_str(), O_WRONLY);
                const bool written = fd >= 0 && ::write(fd, "fed\n", 4) == 4;
                ::_exit(written ? 0 : 1);
            }
            std::string reason;
            std::unique_ptr<std::istream> in = zv::openNamedInputStream(fifo, reason);
            std::string line;
            if (!in || !std::getline(*in, line) || line != "fed")
                ::_exit(2);
            int status = 0;
            ::waitpid(writer, &status, 0);
        },
        10);
    EXPECT_EQ(0, code);
}

// An input's wait for a FIFO's writer never holds the end of the run: once
// the run is ending (before the open or while it waits) the open gives up
// with ECANCELED, unless a writer is there. A writer that opens and writes
// nothing yet ends the wait as a blocking open's would, and so does one
// that comes and goes; the descriptor then waits as usual. Each case runs
// in a bounded child, its peer on a thread there (opening as a user's
// writer would, before or after the open begins to wait: either is the
// same case).
TEST(NamedFileOpen, AnInputWaitingForAFifosWriterGivesWayToTheEndOfTheRun)
{
    imagefiles::Folder folder;
    const std::string ended = "Operation canceled (the run is ending, and nobody has opened the FIFO to write)";
    const struct Case {
        const char* what;
        bool endingBefore;
        // On a thread beside the open; `written` says when it may write, and
        // it sets `there` once it has the FIFO open.
        std::function<void(const std::string& fifo, std::atomic<bool>& written, std::atomic<bool>& there)> peer;
        int error;
        std::string reason;
        std::string read; // what the input then reads
    } cases[] = {
        {"the run ending before the open, no writer", true, nullptr, ECANCELED, ended, ""},
        {"the run ending while the open waits", false,
         [](const std::string&, std::atomic<bool>&, std::atomic<bool>&) {
             ::usleep(50000);
             zv::noteRunEnding();
         },
         ECANCELED, ended, ""},
        {"a writer that opens and writes only once the open is done", false,
         [](const std::string& fifo, std::atomic<bool>& written, std::atomic<bool>&) {
             ::usleep(50000);
             const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
             while (!written.load())
                 ::usleep(1000);
             if (fd >= 0 && ::write(fd, "late\n", 5) == 5)
                 ::close(fd);
         },
         0, "", "late\n"},
        {"a writer that comes and goes without writing", false,
         [](const std::string& fifo, std::atomic<bool>&, std::atomic<bool>&) {
             ::usleep(50000);
             ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
         },
         0, "", ""},
        {"the run ending while a writer is there", true,
         [](const std::string& fifo, std::atomic<bool>& written, std::atomic<bool>& there) {
             // Reads and writes: a writer that is there before the open.
             const int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
             there = true;
             while (!written.load())
                 ::usleep(1000);
             if (fd >= 0 && ::write(fd, "kept\n", 5) == 5)
                 ::close(fd);
         },
         0, "", "kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fifo = folder.makeFifo("waited");
        const hosttest::ChildOutput end = hosttest::outputOfABoundedChild(
            [&]() {
                std::atomic<bool> written{false};
                std::atomic<bool> there{false};
                if (c.endingBefore)
                    zv::noteRunEnding();
                std::thread peer;
                if (c.peer) {
                    peer = std::thread([&] { c.peer(fifo, written, there); });
                    while (c.endingBefore && !there.load())
                        ::usleep(1000); // the writer is there first
                }
                std::string reason;
                errno = 0;
                const int fd = zv::openNamedFile(fifo, O_RDONLY, reason);
                const int error = fd < 0 ? errno : 0;
                written = true;
                std::string text;
                if (fd >= 0) {
                    if ((::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0)
                        text = "(non-blocking)";
                    char buffer[16];
                    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                        text.append(buffer, size_t(n));
                    ::close(fd);
                }
                if (peer.joinable())
                    peer.join();
                std::printf("%d|%s|%s", error, reason.c_str(), text.c_str());
            },
            30);
        EXPECT_EQ(0, end.exitCode) << end.err;
        EXPECT_EQ(std::to_string(c.error) + "|" + c.reason + "|" + c.read, end.out);
        ::unlink(fifo.c_str());
    }
}

// Each way to read an input opened here, from a FIFO or a pipe (as <(...)
// gives) whose writer has written a line and then writes nothing, holding
// it open: the reads give up once the run is ending, what was written read
// first, whether the run began to end before the read or while it waited.
// A regular file never waits, so it is read whole even then.
TEST(NamedFileOpen, AnInputsReadsGiveWayToTheEndOfTheRun)
{
    imagefiles::Folder folder;
    const std::string file = folder.make("whole.txt", 0);
    writeNamedFileText(file, "kept\nand the rest\n");
    enum class Source { fifo, pipe, file };
    enum class Reader { descriptor, stdioStream, inputStream, boundedText };
    const std::string cut = "Operation canceled (the run is ending, and the input has given nothing more to read)";
    const struct Case {
        const char* what;
        Source source;
        Reader reader;
        bool endingBefore; // the run ends before the first read, else while a read waits
        std::string outcome;
    } cases[] = {
        {"a FIFO's descriptor, the run ending while the read waits", Source::fifo, Reader::descriptor, false,
         "kept\n|" + std::to_string(ECANCELED)},
        {"a FIFO's descriptor, the run ending before", Source::fifo, Reader::descriptor, true,
         "kept\n|" + std::to_string(ECANCELED)},
        {"a FIFO's stdio stream", Source::fifo, Reader::stdioStream, false, "kept\n|error " + std::to_string(ECANCELED)},
        {"a pipe's stdio stream", Source::pipe, Reader::stdioStream, false, "kept\n|error " + std::to_string(ECANCELED)},
        {"a FIFO's input stream", Source::fifo, Reader::inputStream, false, "kept\n|bad " + std::to_string(ECANCELED)},
        {"a pipe's input stream, the run ending before", Source::pipe, Reader::inputStream, true,
         "kept\n|bad " + std::to_string(ECANCELED)},
        // A text cut short is no text: no line of it is given.
        {"a FIFO read as text", Source::fifo, Reader::boundedText, false, "|" + cut},
        {"a pipe read as text from a stdio stream", Source::pipe, Reader::boundedText, true, "|" + cut},
        {"a regular file, the run ending before", Source::file, Reader::inputStream, true,
         "kept\nand the rest\n|end"},
        {"a regular file's stdio stream, the run ending before", Source::file, Reader::stdioStream, true,
         "kept\nand the rest\n|end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fifo = folder.makeFifo("silent");
        const hosttest::ChildOutput end = hosttest::outputOfABoundedChild(
            [&]() {
                // The writer: there before the input's open, and silent after
                // its line, for as long as the child lives.
                std::string name = c.source == Source::file ? file : fifo;
                int writer = -1;
                if (c.source == Source::fifo) {
                    writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
                } else if (c.source == Source::pipe) {
                    int ends[2];
                    if (::pipe2(ends, O_CLOEXEC) != 0)
                        std::exit(3);
                    writer = ends[1];
                    name = "/dev/fd/" + std::to_string(ends[0]);
                }
                if (writer >= 0 && ::write(writer, "kept\n", 5) != 5)
                    std::exit(4);
                if (c.endingBefore)
                    zv::noteRunEnding();
                std::thread ending;
                if (!c.endingBefore)
                    ending = std::thread([] {
                        ::usleep(100000);
                        zv::noteRunEnding();
                    });
                std::string text;
                std::string outcome;
                std::string reason;
                if (c.reader == Reader::descriptor) {
                    const int fd = zv::openNamedFile(name, O_RDONLY, reason);
                    char buffer[16];
                    ssize_t n = 0;
                    while (fd >= 0 && (n = zv::readNamedFile(fd, buffer, sizeof buffer)) > 0)
                        text.append(buffer, size_t(n));
                    outcome = n < 0 ? std::to_string(errno) : "end";
                } else if (c.reader == Reader::stdioStream) {
                    std::FILE* stream = zv::openNamedStream(name, "rb", reason);
                    if (stream == nullptr)
                        std::exit(5);
                    for (int ch; (ch = std::getc(stream)) != EOF;)
                        text.push_back(char(ch));
                    const int error = errno;
                    outcome = std::ferror(stream) ? "error " + std::to_string(error) : "end";
                    std::fclose(stream);
                } else if (c.reader == Reader::inputStream) {
                    const std::unique_ptr<std::istream> in = zv::openNamedInputStream(name, reason);
                    if (!in)
                        std::exit(5);
                    // By the byte: a read that fails takes back nothing
                    // given before it.
                    for (int ch; (ch = in->get()) != std::char_traits<char>::eof();)
                        text.push_back(char(ch));
                    const int error = errno;
                    outcome = in->bad() ? "bad " + std::to_string(error) : "end";
                } else {
                    const auto readText = [&](zv::BoundedTextReader& reader) {
                        zv::BoundedTextReader::Status status;
                        std::string line;
                        while ((status = reader.readLine(line)) == zv::BoundedTextReader::Status::Text)
                            text += line;
                        outcome = status == zv::BoundedTextReader::Status::Failed ? reader.reason() : "end";
                    };
                    // A pipe's from a stdio stream, a FIFO's from an input stream.
                    if (c.source == Source::pipe) {
                        std::FILE* stream = zv::openNamedStream(name, "rb", reason);
                        if (stream == nullptr)
                            std::exit(5);
                        zv::BoundedTextReader reader(stream, 1024);
                        readText(reader);
                        std::fclose(stream);
                    } else {
                        const std::unique_ptr<std::istream> in = zv::openNamedInputStream(name, reason);
                        if (!in)
                            std::exit(5);
                        zv::BoundedTextReader reader(*in, 1024);
                        readText(reader);
                    }
                }
                if (ending.joinable())
                    ending.join();
                std::printf("%s|%s", text.c_str(), outcome.c_str());
            },
            30);
        EXPECT_EQ(0, end.exitCode) << end.err;
        EXPECT_FALSE(end.timedOut);
        EXPECT_EQ(c.outcome, end.out);
        ::unlink(fifo.c_str());
    }
}

// Every descriptor is close-on-exec and waits as usual once open, also one
// opened without waiting.
TEST(NamedFileOpen, DescriptorsAreCloseOnExecAndBlocking)
{
    imagefiles::Folder folder;
    const std::string plain = folder.make("plain.txt", 10, 10);
    for (const int flags : {O_RDONLY, O_RDONLY | O_NONBLOCK, O_WRONLY, O_RDWR}) {
        SCOPED_TRACE(flags);
        std::string reason;
        const int fd = zv::openNamedFile(plain, flags, reason);
        ASSERT_GE(fd, 0) << reason;
        EXPECT_NE(0, ::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_EQ(0, ::fcntl(fd, F_GETFL) & O_NONBLOCK);
        ::close(fd);
    }
    std::string reason;
    std::FILE* stream = zv::openNamedStream(plain, "ab", reason);
    ASSERT_NE(stream, nullptr) << reason;
    EXPECT_NE(0, ::fcntl(::fileno(stream), F_GETFD) & FD_CLOEXEC);
    std::fclose(stream);
}

TEST(NamedFileOpen, StreamsReadReplaceAndAppend)
{
    imagefiles::Folder folder;
    const std::string file = folder.make("text.txt", 0);
    std::string reason;
    for (const char* mode : {"wb", "ab"}) {
        std::FILE* out = zv::openNamedStream(file, mode, reason);
        ASSERT_NE(out, nullptr) << reason;
        std::fputs(mode, out);
        std::fclose(out);
    }
    EXPECT_EQ("wbab", namedFileContent(file));
    std::FILE* in = zv::openNamedStream(file, "rb", reason);
    ASSERT_NE(in, nullptr) << reason;
    char buffer[8] = {};
    EXPECT_EQ(4u, std::fread(buffer, 1, sizeof buffer, in));
    std::fclose(in);
    std::FILE* replaced = zv::openNamedStream(file, "wb", reason);
    ASSERT_NE(replaced, nullptr) << reason;
    std::fclose(replaced);
    EXPECT_EQ("", namedFileContent(file));

    EXPECT_EQ(nullptr, zv::openNamedStream(folder.makeDirectory("dir"), "rb", reason));
    EXPECT_EQ("Is a directory", reason);
}

// Data the system refuses is told with its reason wherever the stream
// meets the refusal: at a write too big for its buffer, at the flush, at
// the close. A full device and a file at its size limit (in a child, the
// signal ignored as the program ignores it).
TEST(NamedFileOpen, AStreamTellsWhyItsDataWasRefused)
{
    imagefiles::Folder folder;
    const std::string limited = folder.make("limited.txt", 0);
    enum Where { atTheWrite, atTheFlush, atTheClose };
    const struct {
        const char* what;
        std::string file;
        Where where;
        std::string reason;
    } cases[] = {
        {"a full device, a big write", "/dev/full", atTheWrite, "No space left on device"},
        {"a full device, flushed", "/dev/full", atTheFlush, "No space left on device"},
        {"a full device, closed", "/dev/full", atTheClose, "No space left on device"},
        {"past the size limit, a big write", limited, atTheWrite, "File too large"},
        {"past the size limit, flushed", limited, atTheFlush, "File too large"},
        {"past the size limit, closed", limited, atTheClose, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                if (!hosttest::limitFileSize(100))
                    ::_exit(10);
                std::string reason;
                std::FILE* stream = zv::openNamedStream(c.file, "wb", reason);
                if (stream == nullptr)
                    ::_exit(11);
                const std::string data(c.where == atTheWrite ? 1 << 20 : 200, 'x');
                const bool written = zv::writeNamedStream(stream, data.data(), data.size(), reason);
                if (written != (c.where != atTheWrite))
                    ::_exit(12);
                if (c.where == atTheFlush && zv::flushNamedStream(stream, reason))
                    ::_exit(13);
                std::string later;
                if (c.where == atTheClose ? zv::closeNamedStream(stream, reason)
                                          : (zv::closeNamedStream(stream, later), false))
                    ::_exit(14);
                if (reason != c.reason) {
                    std::fprintf(stderr, "reason: %s\n", reason.c_str());
                    ::_exit(15);
                }
            },
            10);
        EXPECT_EQ(0, code);
    }
    // What the stream took is all there.
    std::string reason;
    std::FILE* stream = zv::openNamedStream(limited, "wb", reason);
    ASSERT_NE(stream, nullptr) << reason;
    EXPECT_TRUE(zv::writeNamedStream(stream, "kept", 4, reason)) << reason;
    EXPECT_TRUE(zv::flushNamedStream(stream, reason)) << reason;
    EXPECT_TRUE(zv::closeNamedStream(stream, reason)) << reason;
    EXPECT_EQ("kept", namedFileContent(limited));
}

TEST(NamedFileOpen, AnInputStreamReadsToTheEndAndShowsAFailedRead)
{
    imagefiles::Folder folder;
    const std::string file = folder.make("lines.txt", 0);
    writeNamedFileText(file, "one\ntwo\n");
    std::string reason;
    std::unique_ptr<std::istream> in = zv::openNamedInputStream(file, reason);
    ASSERT_TRUE(in) << reason;
    std::string line, all;
    while (std::getline(*in, line))
        all += line + "|";
    EXPECT_EQ("one|two|", all);
    EXPECT_FALSE(in->bad());

    // Reading a process's memory at address 0 fails (EIO).
    in = zv::openNamedInputStream("/proc/self/mem", reason);
    ASSERT_TRUE(in) << reason;
    EXPECT_FALSE(std::getline(*in, line));
    EXPECT_TRUE(in->bad());

    EXPECT_FALSE(zv::openNamedInputStream(folder.makeDirectory("dir"), reason));
    EXPECT_EQ("Is a directory", reason);
}

// The folders another user's files and links are met in: a sticky folder
// anyone may write (as /tmp is), one anyone may write without the sticky
// bit, and a sticky one of the other user's.
struct SharedFolders {
    std::string sticky, open, others;

    void make(imagefiles::Folder& folder)
    {
        sticky = folder.makeDirectory("sticky");
        ASSERT_EQ(0, ::chmod(sticky.c_str(), 01777));
        open = folder.makeDirectory("open");
        ASSERT_EQ(0, ::chmod(open.c_str(), 0777));
        others = folder.makeDirectory("others");
        ASSERT_EQ(0, ::chmod(others.c_str(), 01777));
        ASSERT_EQ(0, ::chown(others.c_str(), hosttest::otherUser(), hosttest::otherUsersGroup()));
    }
};

// Links followed by hand: one in a sticky folder that anyone may write is
// followed only when it is the user's or the folder owner's, whatever the
// host's fs.protected_symlinks; every link of a chain is checked, dangling
// ones too, and a link to a folder on the way as well as one at the end.
// An open refuses what the search refuses. Only root can give a link to
// another user.
TEST(NamedFileOpen, LinksInStickyFoldersAreFollowedOnlyForTheirOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a link to another user";
    // No other user reaches the shared folders: what root gives there stays so.
    imagefiles::Folder folder(false);
    const std::string home = folder.makeDirectory("home");
    const std::string target = home + "/target.bin";
    writeNamedFileText(target, "root");
    SharedFolders shared;
    ASSERT_NO_FATAL_FAILURE(shared.make(folder));
    const std::string& sticky = shared.sticky;
    const std::string& open = shared.open;
    const std::string& others = shared.others;
    const uid_t nobody = hosttest::otherUser();
    std::vector<std::string> links;
    const auto link = [&](const std::string& at, const std::string& to, uid_t owner) {
        EXPECT_EQ(0, ::symlink(to.c_str(), at.c_str())) << at;
        EXPECT_EQ(0, ::lchown(at.c_str(), owner, owner)) << at;
        links.push_back(at);
        return at;
    };
    const auto refusing = [](const std::string& at) {
        return "Permission denied (the link '" + at +
               "' lies in a sticky folder anyone may write and belongs to another user)";
    };
    const struct Case {
        const char* what;
        std::string name;
        std::string reason; // empty: followed to the target
    } cases[] = {
        {"another user's link in a sticky shared folder", link(sticky + "/other", target, nobody),
         refusing(sticky + "/other")},
        {"the user's own link there", link(sticky + "/own", target, 0), ""},
        {"the folder owner's link", link(others + "/owner", target, nobody), ""},
        {"another user's link in a folder without the sticky bit", link(open + "/other", target, nobody), ""},
        {"a chain through another user's link", link(folder.missing("chain"), sticky + "/other", 0),
         refusing(sticky + "/other")},
        {"another user's dangling link", link(sticky + "/dangling", folder.missing("none"), nobody),
         refusing(sticky + "/dangling")},
        {"another user's link to a folder on the way", link(sticky + "/dir", home, nobody) + "/target.bin",
         refusing(sticky + "/dir")},
        {"another user's relative link to a folder on the way", link(sticky + "/up", "..", nobody) + "/home/target.bin",
         refusing(sticky + "/up")},
        {"the user's own link to a folder there", link(sticky + "/owndir", home, 0) + "/target.bin", ""},
        {"the folder owner's link to a folder", link(others + "/dir", home, nobody) + "/target.bin", ""},
        {"a chain of folders through another user's link", link(folder.missing("via"), sticky + "/dir", 0) +
                                                               "/target.bin",
         refusing(sticky + "/dir")},
        // The name given holds no control byte; the link met on the way,
        // named by the other user, is shown escaped.
        {"a chain to another user's link named with an escape",
         link(sticky + "/toclear", link(sticky + "/\x1b[2J\\x1b", target, nobody), 0),
         "Permission denied (the link '" + sticky +
             "/\\x1b[2J\\\\x1b' lies in a sticky folder anyone may write and belongs to another user)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv::NamedFileTarget found;
        std::string reason;
        const bool followed = zv::findNamedFileTarget(c.name, found, reason);
        EXPECT_EQ(c.reason.empty(), followed);
        if (c.reason.empty()) {
            EXPECT_EQ(target, found.path);
            EXPECT_TRUE(found.exists);
            EXPECT_EQ("root", textReadThroughTheHelper(c.name));
        } else {
            EXPECT_EQ(EACCES, errno);
            EXPECT_EQ(c.reason, reason);
            EXPECT_EQ("refused: " + c.reason, textReadThroughTheHelper(c.name));
            std::string why;
            EXPECT_EQ(-1, zv::openNamedFile(c.name, O_WRONLY | O_CREAT | O_TRUNC, why));
            EXPECT_EQ(c.reason, why);
        }
    }
    EXPECT_EQ("root", namedFileContent(target));
    EXPECT_EQ("", namedFileContent(folder.missing("none"))) << "nothing made through the dangling link";
    for (const std::string& made : links)
        ::unlink(made.c_str());
    ::unlink(target.c_str());
}

// A file or FIFO that another user made in a sticky folder anyone may
// write (as /tmp is), before the user's run, is not written: it would
// receive the run's output for that user to read. The rule is the
// kernel's fs.protected_regular and fs.protected_fifos, applied whatever
// the host's setting, to every writing open; reading is left alone, and so
// are the user's own files, the folder owner's and those of a folder
// without the sticky bit.
TEST(NamedFileOpen, AnotherUsersFileInAStickyFolderIsNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    // No other user reaches the shared folders: what root gives there stays so.
    imagefiles::Folder folder(false);
    const uid_t nobody = hosttest::otherUser();
    SharedFolders shared;
    ASSERT_NO_FATAL_FAILURE(shared.make(folder));
    const std::string& sticky = shared.sticky;
    const std::string& open = shared.open;
    const std::string& others = shared.others;
    std::vector<std::string> made;
    const auto file = [&](const std::string& at, uid_t owner) {
        writeNamedFileText(at, "theirs");
        EXPECT_EQ(0, ::chown(at.c_str(), owner, owner)) << at;
        EXPECT_EQ(0, ::chmod(at.c_str(), 0666)) << at;
        made.push_back(at);
        return at;
    };
    const auto fifo = [&](const std::string& at, uid_t owner) {
        EXPECT_EQ(0, ::mkfifo(at.c_str(), 0666)) << at;
        EXPECT_EQ(0, ::chown(at.c_str(), owner, owner)) << at;
        EXPECT_EQ(0, ::chmod(at.c_str(), 0666)) << at;
        made.push_back(at);
        return at;
    };
    const auto refusing = [](const std::string& at) {
        return "Permission denied (the file '" + at +
               "' lies in a sticky folder anyone may write and belongs to another user)";
    };
    const std::string theirs = file(sticky + "/theirs.txt", nobody);
    const std::string theirFifo = fifo(sticky + "/theirs.fifo", nobody);
    const std::string mine = sticky + "/mine.txt";
    ::symlink(theirs.c_str(), mine.c_str());
    made.push_back(mine);
    const struct Case {
        const char* what;
        std::string name;
        std::string reason; // empty: written
    } cases[] = {
        {"another user's file", theirs, refusing(theirs)},
        {"another user's FIFO", theirFifo, refusing(theirFifo)},
        {"another user's file through the user's own link", mine, refusing(theirs)},
        {"another user's file named with an escape", file(sticky + "/\x1b[2J", nobody),
         refusing(sticky + "/\\x1b[2J")},
        {"the user's own file", file(sticky + "/own.txt", 0), ""},
        {"the folder owner's file", file(others + "/owner.txt", nobody), ""},
        {"another user's file in a folder without the sticky bit", file(open + "/theirs.txt", nobody), ""},
    };
    const int writes[] = {O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_CREAT | O_APPEND, O_WRONLY, O_RDWR};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat before {};
        ASSERT_EQ(0, ::stat(c.name.c_str(), &before));
        const bool isFifo = S_ISFIFO(before.st_mode);
        for (const int flags : writes) {
            SCOPED_TRACE(flags);
            std::string reason;
            errno = 0;
            const int fd = zv::openNamedFile(c.name, flags | (isFifo ? O_NONBLOCK : 0), reason);
            if (c.reason.empty()) {
                EXPECT_GE(fd, 0) << reason;
            } else {
                EXPECT_EQ(-1, fd);
                EXPECT_EQ(EACCES, errno);
                EXPECT_EQ(c.reason, reason);
            }
            if (fd >= 0)
                ::close(fd);
        }
        for (const char* mode : {"wb", "ab"}) {
            SCOPED_TRACE(mode);
            if (isFifo)
                continue; // a stream to a FIFO nobody reads is refused for that alone
            std::string reason;
            std::FILE* stream = zv::openNamedStream(c.name, mode, reason);
            EXPECT_EQ(c.reason.empty(), stream != nullptr) << reason;
            if (stream != nullptr)
                std::fclose(stream);
            else
                EXPECT_EQ(c.reason, reason);
        }
        if (!isFifo && !c.reason.empty()) {
            EXPECT_EQ("theirs", namedFileContent(c.name)) << "read as it was";
            EXPECT_EQ("theirs", textReadThroughTheHelper(c.name));
        }
    }
    // The FIFO with a reader: refused all the same, and the reader gets
    // nothing.
    const int reader = ::open(theirFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string reason;
    EXPECT_EQ(nullptr, zv::openNamedStream(theirFifo, "wb", reason));
    EXPECT_EQ(refusing(theirFifo), reason);
    char byte = 0;
    EXPECT_EQ(0, ::read(reader, &byte, 1)) << "no writer came";
    ::close(reader);
    for (auto at = made.rbegin(); at != made.rend(); ++at)
        ::unlink(at->c_str());
}

TEST(NamedFileOpen, LinksAreFollowedToWhereTheyEnd)
{
    imagefiles::Folder folder;
    const std::string target = folder.make("target.bin", 4, 4);
    const std::string relative = folder.missing("relative");
    const std::string absolute = folder.missing("absolute");
    const std::string dangling = folder.missing("dangling");
    const std::string loop = folder.missing("loop");
    ASSERT_EQ(0, ::symlink("target.bin", relative.c_str()));
    ASSERT_EQ(0, ::symlink(relative.c_str(), absolute.c_str()));
    ASSERT_EQ(0, ::symlink("none", dangling.c_str()));
    ASSERT_EQ(0, ::symlink("loop", loop.c_str()));
    zv::NamedFileTarget found;
    std::string reason;
    ASSERT_TRUE(zv::findNamedFileTarget(absolute, found, reason)) << reason;
    EXPECT_EQ(target, found.path);
    EXPECT_TRUE(found.exists);
    ASSERT_TRUE(zv::findNamedFileTarget(dangling, found, reason)) << reason;
    EXPECT_EQ(folder.missing("none"), found.path);
    EXPECT_FALSE(found.exists);
    EXPECT_FALSE(zv::findNamedFileTarget(loop, found, reason));
    EXPECT_EQ("Too many levels of symbolic links", reason);
    for (const std::string& name : {relative, absolute, dangling, loop})
        ::unlink(name.c_str());
}

// Names are followed as the kernel follows them, relative ones from the
// current folder: ".." after a link to a folder leaves the folder the link
// names, a name ending in "/" is a folder, at most 40 links are followed.
TEST(NamedFileOpen, NamesAreFollowedAsTheKernelFollowsThem)
{
    imagefiles::Folder folder;
    const std::string sub = folder.missing("sub");
    const std::string inner = sub + "/inner";
    std::vector<std::string> made = {sub, inner, inner + "/deeper"};
    for (const std::string& dir : made)
        ASSERT_EQ(0, ::mkdir(dir.c_str(), 0755)) << dir;
    writeNamedFileText(sub + "/x", "sub");
    writeNamedFileText(inner + "/x", "inner");
    writeNamedFileText(folder.missing("plain"), "plain");
    made.insert(made.end(), {sub + "/x", inner + "/x", folder.missing("plain")});
    const auto link = [&](const std::string& at, const std::string& to) {
        EXPECT_EQ(0, ::symlink(to.c_str(), folder.missing(at).c_str())) << at;
        made.push_back(folder.missing(at));
    };
    link("down", "sub/inner/deeper");
    link("loop", "loop");
    link("l40", "plain");
    for (int i = 39; i >= 0; --i)
        link("l" + std::to_string(i), "l" + std::to_string(i + 1));
    const struct Case {
        const char* what;
        std::string name; // relative to the folder
        std::string text; // read, or "refused: " and the reason
    } cases[] = {
        {"a relative name", "plain", "plain"},
        {"\"..\" after a link to a folder", "down/../x", "inner"},
        {"\"..\" twice after it", "down/../../x", "sub"},
        {"a dot and doubled slashes", "./sub//./x", "sub"},
        {"a file as a folder", "plain/x", "refused: Not a directory"},
        {"a name ending in a slash", "sub/", "refused: Is a directory"},
        {"a file named as a folder", "plain/", "refused: Not a directory"},
        {"a link to itself", "loop/x", "refused: Too many levels of symbolic links"},
        {"forty links", "l1", "plain"},
        {"forty-one links", "l0", "refused: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                if (::chdir(folder.missing("").c_str()) != 0)
                    ::_exit(2);
                const std::string text = textReadThroughTheHelper(c.name);
                if (text != c.text) {
                    std::fprintf(stderr, "read: %s\n", text.c_str());
                    ::_exit(3);
                }
            },
            10);
        EXPECT_EQ(0, code);
    }
    for (auto at = made.rbegin(); at != made.rend(); ++at)
        if (::unlink(at->c_str()) != 0)
            ::rmdir(at->c_str());
}

// /proc's links name open descriptors (as <(...) gives) and may name no
// file in the tree (a pipe): the kernel follows them, for reading and for
// writing.
TEST(NamedFileOpen, DescriptorsNamedThroughProcAreOpened)
{
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    ASSERT_EQ(4, ::write(fds[1], "fed\n", 4));
    ::close(fds[1]);
    EXPECT_EQ("fed\n", textReadThroughTheHelper("/dev/fd/" + std::to_string(fds[0])));
    ::close(fds[0]);

    imagefiles::Folder folder;
    const std::string file = folder.make("out.txt", 0);
    const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    std::string reason;
    std::FILE* out = zv::openNamedStream("/proc/self/fd/" + std::to_string(held), "wb", reason);
    ASSERT_NE(out, nullptr) << reason;
    EXPECT_TRUE(zv::writeNamedStream(out, "through", 7, reason)) << reason;
    EXPECT_TRUE(zv::closeNamedStream(out, reason)) << reason;
    ::close(held);
    EXPECT_EQ("through", namedFileContent(file));
}

// A name of the process's own standard output or error, by any name (the
// file's own path, /dev/stdout, /dev/fd/1, /proc/self/fd/1, /dev/stderr),
// opened to write only, is that stream itself: the descriptor or stdio
// stream answered is 1 or 2 (stdout, stderr), nothing is truncated, the
// append stays, closing leaves it open, what stdout held is written first,
// and it is put in hand as any output is. Opened to read and write it is
// opened anew, as any file.
TEST(NamedFileOpen, ANameOfTheOwnStandardStreamIsThatStream)
{
    imagefiles::Folder folder;
    const std::string out = folder.make("out.txt", 0);
    const std::string err = folder.make("err.txt", 0);
    writeNamedFileText(out, "earlier\n");
    const int code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            const int to = ::open(out.c_str(), O_WRONLY | O_APPEND);
            const int errors = ::open(err.c_str(), O_WRONLY | O_TRUNC);
            if (to < 0 || errors < 0 || ::dup2(to, 1) < 0 || ::dup2(errors, 2) < 0)
                ::_exit(120);
            ::close(to);
            ::close(errors);
            std::string reason;
            for (const std::string& name : {out, std::string("/dev/stdout"), std::string("/dev/fd/1"),
                                            std::string("/proc/self/fd/1")}) {
                std::fputs("buffered\n", stdout);
                if (zv::openNamedFile(name, O_WRONLY | O_CREAT | O_TRUNC, reason) != STDOUT_FILENO)
                    ::_exit(2);
                if (zv::writeNamedFile(STDOUT_FILENO, "written\n", 8) != 0 || zv::closeNamedFile(STDOUT_FILENO) != 0 ||
                    ::fcntl(STDOUT_FILENO, F_GETFD) < 0)
                    ::_exit(3);
            }
            std::FILE* stream = zv::openNamedStream("/dev/stdout", "wb", reason);
            if (stream != stdout || !zv::writeNamedStream(stream, "stream\n", 7, reason) ||
                !zv::closeNamedStream(stream, reason) || std::fputs("after\n", stdout) < 0 || std::fflush(stdout) != 0)
                ::_exit(4);
            stream = zv::openNamedStream("/dev/stderr", "ab", reason);
            if (stream != stderr || !zv::writeAndCloseNamedStream(stream, "error\n", 6, "/dev/stderr", reason))
                ::_exit(5);
            {
                const zv::OutputInHand inHand(STDOUT_FILENO, "/dev/stdout");
                bool regular = false;
                char name[64];
                if (!zv::outputInHand(0, regular, name, sizeof name) || !regular ||
                    std::string(name) != "/dev/stdout" || !zv::descriptorInHand(STDOUT_FILENO))
                    ::_exit(6);
            }
            if (zv::descriptorInHand(STDOUT_FILENO))
                ::_exit(8);
            {
            }
            const int both = zv::openNamedFile(out, O_RDWR, reason);
            if (both <= STDERR_FILENO)
                ::_exit(7);
            ::close(both);
        },
        10);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(namedFileContent(out), "earlier\n" + std::string("buffered\nwritten\n") + "buffered\nwritten\n" +
                                         "buffered\nwritten\n" + "buffered\nwritten\n" + "stream\nafter\n");
    EXPECT_EQ(namedFileContent(err), "error\n");
}

// A standard stream open only to read (`1<file`, `2<file`) writes nothing:
// a name of its file, by its path or as /dev/stdout, is opened anew for
// writing, and the descriptor stays as it was.
TEST(NamedFileOpen, AStandardStreamOpenToReadIsNoOutputOfItsFile)
{
    struct read_end {
        int fd;
        const char* name; // "" for the file's own path
    };
    const read_end cases[] = {{1, ""}, {1, "/dev/stdout"}, {2, ""}, {2, "/dev/stderr"}, {1, "/dev/fd/1"}};
    for (const read_end& c : cases) {
        imagefiles::Folder folder;
        const std::string file = folder.make("f.txt", 0);
        writeNamedFileText(file, "earlier\n");
        const std::string name = c.name[0] != '\0' ? c.name : file;
        SCOPED_TRACE(std::to_string(c.fd) + "<f.txt, written as " + name);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                const int reading = ::open(file.c_str(), O_RDONLY);
                if (reading < 0 || ::dup2(reading, c.fd) < 0)
                    ::_exit(120);
                ::close(reading);
                std::string reason;
                const int fd = zv::openNamedFile(name, O_WRONLY | O_CREAT | O_TRUNC, reason);
                if (fd <= STDERR_FILENO)
                    ::_exit(2);
                if (zv::writeNamedFile(fd, "log\n", 4) != 0 || zv::closeNamedFile(fd) != 0)
                    ::_exit(3);
                std::FILE* stream = zv::openNamedStream(name, "ab", reason);
                if (stream == nullptr || stream == stdout || stream == stderr ||
                    !zv::writeAndCloseNamedStream(stream, "more\n", 5, name, reason))
                    ::_exit(4);
                if ((::fcntl(c.fd, F_GETFL) & O_ACCMODE) != O_RDONLY)
                    ::_exit(5);
            },
            10);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(namedFileContent(file), "log\nmore\n");
    }
}

// What the search found is what is opened: a change between the two (a
// link swapped in above all, as another user could in a shared folder) is
// refused instead of followed, nothing is made through such a link, and a
// folder swapped for a link leaves the open in the folder found. No race:
// each change is made between the search and the open.
TEST(NamedFileOpen, WhatTheSearchFoundIsWhatIsOpened)
{
    imagefiles::Folder folder;
    const std::string changedText =
        "refused: Resource temporarily unavailable (the file changed while it was opened)";
    struct Case {
        const char* what;
        bool fileBefore; // the file is there at the search
        std::function<void(const std::string& base)> change;
        int flags;
        std::string text; // then read through the open, or "refused: " and the reason
    };
    const auto replaceBy = [](const std::string& file, const std::string& text) {
        writeNamedFileText(file + ".new", text);
        EXPECT_EQ(0, ::rename((file + ".new").c_str(), file.c_str()));
    };
    const Case cases[] = {
        {"a file swapped for a link to another", true,
         [](const std::string& base) {
             EXPECT_EQ(0, ::unlink((base + "/dir/file").c_str()));
             EXPECT_EQ(0, ::symlink((base + "/secret").c_str(), (base + "/dir/file").c_str()));
         },
         O_WRONLY | O_TRUNC, changedText},
        {"a file replaced by another", true, [&](const std::string& base) { replaceBy(base + "/dir/file", "new"); },
         O_RDONLY, changedText},
        {"a file gone", true, [](const std::string& base) { ::unlink((base + "/dir/file").c_str()); },
         O_WRONLY | O_CREAT | O_TRUNC, changedText},
        {"a link to a missing file put where none was", false,
         [](const std::string& base) {
             EXPECT_EQ(0, ::symlink((base + "/made").c_str(), (base + "/dir/file").c_str()));
         },
         O_WRONLY | O_CREAT, changedText},
        {"a link to a file put where none was", false,
         [](const std::string& base) {
             EXPECT_EQ(0, ::symlink((base + "/secret").c_str(), (base + "/dir/file").c_str()));
         },
         O_RDONLY, changedText},
        {"a file made where none was", false,
         [](const std::string& base) { writeNamedFileText(base + "/dir/file", "new"); }, O_WRONLY | O_CREAT,
         changedText},
        {"the folder swapped for a link to another", true,
         [](const std::string& base) {
             EXPECT_EQ(0, ::rename((base + "/dir").c_str(), (base + "/moved").c_str()));
             EXPECT_EQ(0, ::symlink((base + "/other").c_str(), (base + "/dir").c_str()));
         },
         O_RDONLY, "mine"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = folder.makeDirectory("case" + std::to_string(++number));
        for (const char* sub : {"/dir", "/other"})
            ASSERT_EQ(0, ::mkdir((base + sub).c_str(), 0755));
        writeNamedFileText(base + "/secret", "secret");
        writeNamedFileText(base + "/other/file", "theirs");
        if (c.fileBefore)
            writeNamedFileText(base + "/dir/file", "mine");
        zv::NamedFileTarget found;
        std::string reason;
        ASSERT_TRUE(zv::findNamedFileTarget(base + "/dir/file", found, reason)) << reason;
        EXPECT_EQ(c.fileBefore, found.exists);
        c.change(base);
        const int fd = zv::openNamedFileTarget(found, c.flags, reason);
        std::string text = "refused: " + reason;
        if (fd >= 0) {
            text.clear();
            char buffer[64];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                text.append(buffer, size_t(n));
            ::close(fd);
        } else {
            EXPECT_EQ(EAGAIN, errno);
        }
        EXPECT_EQ(c.text, text);
        EXPECT_EQ("secret", namedFileContent(base + "/secret"));
        EXPECT_EQ("theirs", namedFileContent(base + "/other/file"));
        EXPECT_NE(0, ::access((base + "/made").c_str(), F_OK)) << "nothing made through the link";
        for (const char* name : {"/dir/file", "/dir", "/moved/file", "/moved", "/other/file", "/other", "/secret"})
            if (::unlink((base + name).c_str()) != 0)
                ::rmdir((base + name).c_str());
    }
}

// A file found, then moved away or removed before the open: the open,
// which keeps O_CREAT for the host's protections of shared folders, is
// refused as changed and leaves no file of its own at the name, whatever
// else it asked; the file moved away, and one put at the name meanwhile,
// stay as they were.
TEST(NamedFileOpen, AFileGoneBeforeTheOpenLeavesNoFileItMade)
{
    imagefiles::Folder folder;
    enum class found { file, fifo };
    enum class then { removed, moved_away, replaced };
    struct Case {
        const char* what;
        found kind;
        then change;
        int flags;
    };
    const Case cases[] = {
        {"a file removed, opened to write", found::file, then::removed, O_WRONLY | O_CREAT},
        {"a file removed, opened to replace", found::file, then::removed, O_WRONLY | O_CREAT | O_TRUNC},
        {"a file moved away, opened to read and append", found::file, then::moved_away,
         O_RDWR | O_CREAT | O_APPEND},
        {"a FIFO removed, opened to write", found::fifo, then::removed, O_WRONLY | O_CREAT},
        {"a file replaced by another, opened to write", found::file, then::replaced, O_WRONLY | O_CREAT},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = folder.makeDirectory("gone" + std::to_string(++number));
        const std::string file = base + "/file";
        if (c.kind == found::fifo) {
            ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600));
        } else {
            writeNamedFileText(file, "mine");
        }
        zv::NamedFileTarget target;
        std::string reason;
        ASSERT_TRUE(zv::findNamedFileTarget(file, target, reason)) << reason;
        ASSERT_TRUE(target.exists);
        if (c.change == then::removed) {
            ASSERT_EQ(0, ::unlink(file.c_str()));
        } else {
            ASSERT_EQ(0, ::rename(file.c_str(), (base + "/moved").c_str()));
        }
        if (c.change == then::replaced)
            writeNamedFileText(file, "theirs");
        errno = 0;
        EXPECT_EQ(-1, zv::openNamedFileTarget(target, c.flags, reason));
        EXPECT_EQ(EAGAIN, errno);
        EXPECT_EQ("Resource temporarily unavailable (the file changed while it was opened)", reason);
        struct stat left {};
        if (c.change == then::replaced) {
            EXPECT_EQ("theirs", namedFileContent(file)) << "the file put there changed";
        } else {
            EXPECT_NE(0, ::lstat(file.c_str(), &left)) << "the open left a file at the name";
        }
        if (c.change != then::removed) {
            EXPECT_EQ("mine", namedFileContent(base + "/moved")) << "the file moved away changed";
        }
    }
}

// A file is removed through what was found only while it is still the
// file that was opened, and one made through a link is removed where it
// was made, the link kept.
TEST(NamedFileOpen, ARemovalLeavesAFileThatTookThePlace)
{
    imagefiles::Folder folder;
    const std::string file = folder.missing("made.txt");
    zv::NamedFileTarget found;
    std::string reason;
    const int fd = zv::openNamedFile(file, O_WRONLY | O_CREAT, reason, 0666, &found);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_FALSE(found.exists) << "made by the open";
    struct stat opened {};
    ASSERT_EQ(0, ::fstat(fd, &opened));
    ::close(fd);
    writeNamedFileText(file + ".new", "theirs");
    ASSERT_EQ(0, ::rename((file + ".new").c_str(), file.c_str()));
    EXPECT_FALSE(zv::removeNamedFileTarget(found, opened));
    EXPECT_EQ("theirs", namedFileContent(file));
    ASSERT_EQ(0, ::unlink(file.c_str()));

    const std::string link = folder.missing("link");
    ASSERT_EQ(0, ::symlink("made.txt", link.c_str()));
    const int through = zv::openNamedFile(link, O_WRONLY | O_CREAT, reason, 0666, &found);
    ASSERT_GE(through, 0) << reason;
    EXPECT_FALSE(found.exists) << "made by the open";
    ASSERT_EQ(0, ::fstat(through, &opened));
    ::close(through);
    EXPECT_TRUE(zv::removeNamedFileTarget(found, opened));
    EXPECT_NE(0, ::access(file.c_str(), F_OK));
    struct stat kept {};
    EXPECT_EQ(0, ::lstat(link.c_str(), &kept));
    ::unlink(link.c_str());
}

// A look at a name tells what it holds now against the file in hand (the
// one the walk found, by its status): that file while it is there, a free
// name where it was moved away or removed, another file where one took its
// place, a link to it too (a link there is not followed); with no file in
// hand, any file there is another. A look that cannot be made says so.
TEST(NamedFileOpen, ALookAtTheNameTellsWhatItHoldsAgainstTheFileInHand)
{
    imagefiles::Folder folder;
    enum class then { kept, removed, moved_away, replaced, linked };
    struct Case {
        const char* what;
        then change;
        bool inHand;
        zv::NameHolds holds;
    };
    const Case cases[] = {
        {"the file found, still there", then::kept, true, zv::NameHolds::theFile},
        {"the file found, removed", then::removed, true, zv::NameHolds::free},
        {"the file found, moved away", then::moved_away, true, zv::NameHolds::free},
        {"the file found, another renamed over it", then::replaced, true, zv::NameHolds::anotherFile},
        {"the file found moved away, a link to it in its place", then::linked, true, zv::NameHolds::anotherFile},
        {"none in hand, a file there", then::kept, false, zv::NameHolds::anotherFile},
        {"none in hand, the name free", then::removed, false, zv::NameHolds::free},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = folder.makeDirectory("look" + std::to_string(++number));
        const std::string file = base + "/file";
        const std::string moved = base + "/moved";
        writeNamedFileText(file, "mine");
        zv::NamedFileTarget target;
        std::string reason;
        ASSERT_TRUE(zv::findNamedFileTarget(file, target, reason)) << reason;
        ASSERT_TRUE(target.exists);
        switch (c.change) {
        case then::kept: break;
        case then::removed: ASSERT_EQ(0, ::unlink(file.c_str())); break;
        case then::moved_away: ASSERT_EQ(0, ::rename(file.c_str(), moved.c_str())); break;
        case then::replaced:
            writeNamedFileText(moved, "theirs");
            ASSERT_EQ(0, ::rename(moved.c_str(), file.c_str()));
            break;
        case then::linked:
            ASSERT_EQ(0, ::rename(file.c_str(), moved.c_str()));
            ASSERT_EQ(0, ::symlink(moved.c_str(), file.c_str()));
            break;
        }
        zv::NameHolds holds = c.holds == zv::NameHolds::free ? zv::NameHolds::theFile : zv::NameHolds::free;
        ASSERT_TRUE(zv::lookAtTheName(target, c.inHand ? &target.status : nullptr, holds)) << std::strerror(errno);
        EXPECT_EQ(c.holds, holds);
    }
    const zv::NamedFileTarget none;
    zv::NameHolds holds = zv::NameHolds::free;
    errno = 0;
    EXPECT_FALSE(zv::lookAtTheName(none, nullptr, holds));
    EXPECT_EQ(EBADF, errno);
}

} // namespace
