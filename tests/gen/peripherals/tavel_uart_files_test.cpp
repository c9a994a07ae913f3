// The UART's output and input files, the prompt-waiting input directive,
// the end-of-transmission and shutdown-tag checks and the line buffer.
#include "gen/peripherals/tavel_uart_files.h"
#include "gen/peripherals/tavel_uart_line_buffer.h"

#include "host/run_ending.h"
#include "tests/host/bounded_child.h"
#include "tests/host/file_size_limit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace IoT_Velmora_NMS {
namespace {

// Errors and notes are kept apart because a file left unopened when the run ends must arrive as a
// note and not as an error. Ends are counted, since one sequence of characters can ask for more
// than one.
class RecordingFilesHost : public TavelUartFiles::Host {
public:
    void filesError(const std::string& text) override { errors.push_back(text); }
    void filesNote(const std::string& text) override { notes.push_back(text); }
    void filesEndSimulation() override { ++ends; }
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    int ends = 0;
};

class UartFiles : public ::testing::Test {
protected:
    UartFiles()
    {
        // mkdtemp writes the chosen name into its argument, so this must be a writable array and
        // not a pointer to a literal. Each test gets a folder of its own.
        char pattern[] = "/tmp/uart_files_XXXXXX";
        dir_ = mkdtemp(pattern);
        files.init();
    }
    ~UartFiles() override
    {
        // The files are closed before their folder is removed. The error_code form of remove_all
        // reports a failure without throwing, which matters in a destructor.
        files.closeFiles();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name)
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Sends buffered, with the end-of-transmission check off and an empty shutdown tag. Text sent
    // this way may not be in the file until it is closed.
    void send(const std::string& text)
    {
        for (char c : text)
            files.outputCharacter(static_cast<uint8_t>(c), false, false, std::string());
    }
    // Every character the input gives until it gives none.
    std::string drain()
    {
        // The loop has two ways out: no input is available, or input exists but is held back for a
        // prompt and the read gives kNoCharacter. That value is tested before the cast to char,
        // which could not represent it separately.
        std::string got;
        while (files.inputAvailable()) {
            const uint16_t c = files.readInputCharacter("##");
            if (c == TavelUartFiles::kNoCharacter)
                break;
            got.push_back(static_cast<char>(c));
        }
        return got;
    }

    std::string dir_;
    RecordingFilesHost host;
    TavelUartFiles files{host};
};

TEST_F(UartFiles, OutputFileGetsEveryCharacterAndNulAsText)
{
    files.openFiles("uart0", path("out.txt"), "");
    ASSERT_TRUE(files.hasOutputFile());
    files.outputCharacter('a', false, false, "");
    files.outputCharacter(0, false, false, "");
    // The unbuffered character also brings out the two buffered ones before it, so the file is
    // complete while still open. Reading again after the close shows that nothing is written
    // twice.
    files.outputCharacter('b', true, false, "");
    EXPECT_EQ(read("out.txt"), "a<NUL>b");
    files.closeFiles();
    EXPECT_EQ(read("out.txt"), "a<NUL>b");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(UartFiles, FirstOpeningReplacesLaterOnesAppend)
{
    write("out.txt", "old run\n");
    // The first opening discards what an earlier run left in the file. The second, on the same
    // object, appends, so both halves of this run survive.
    files.openFiles("uart0", path("out.txt"), "");
    send("before reset\n");
    // A reset the target causes: the log written so far stays.
    files.openFiles("uart0", path("out.txt"), "");
    send("after\n");
    files.closeFiles();
    EXPECT_EQ(read("out.txt"), "before reset\nafter\n");
}

TEST_F(UartFiles, StandardOutputIsNeverClosed)
{
    testing::internal::CaptureStdout();
    files.openFiles("uart0", "-", "");
    send("x");
    files.outputCharacter(0, false, false, "");
    files.closeFiles();
    files.openFiles("uart0", "-", "");
    send("y");
    files.closeFiles();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "x<NUL>y");
    // Closing the UART's files twice must leave stdout usable for the rest of the process.
    EXPECT_NE(std::fputs("", stdout), EOF);
}

// A missing folder or file, a folder (which stdio would open and read as
// empty) and an output FIFO nobody reads (which would wait for ever) are
// each reported by name, and the UART runs without that file. The opening
// runs in a bounded child, so a wait fails the case.
TEST_F(UartFiles, UnopenableFilesAreReportedByName)
{
    ASSERT_EQ(0, ::mkdir(path("folder").c_str(), 0755));
    ASSERT_EQ(0, ::mkfifo(path("pipe").c_str(), 0600));
    // Each case names the reason expected for the output and for the input. In the FIFO case only
    // the output is the pipe; the input is again a missing file.
    const struct Case {
        const char* what;
        std::string out;
        std::string in;
        const char* outReason;
        const char* inReason;
    } cases[] = {
        {"missing", path("no/such/dir/out.txt"), path("missing.txt"), "No such file or directory",
         "No such file or directory"},
        {"folders", path("folder"), path("folder"), "Is a directory", "Is a directory"},
        {"a FIFO nobody reads as the output", path("pipe"), path("missing.txt"),
         "No such device or address (nobody reads the FIFO)", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The child works on its own copy of the fixture, so host.errors starts empty in each
        // case. It leaves through _exit, which runs no destructors; otherwise the child would
        // remove the folder the parent is still using.
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                files.openFiles("uart0", c.out, c.in);
                const std::vector<std::string> expected = {
                    "uart0: could not open output file <" + c.out + "> for writing: " + c.outReason + "\n",
                    "uart0: could not open input file <" + c.in + "> for reading: " + c.inReason + "\n"};
                // The output file is reported before the input file. Exit code 2 means the
                // messages differ, 3 that a file counts as open in spite of them.
                if (host.errors != expected) {
                    for (const std::string& e : host.errors)
                        std::fprintf(stderr, "%s", e.c_str());
                    ::_exit(2);
                }
                ::_exit(files.hasOutputFile() || files.inputAvailable() ? 3 : 0);
            },
            10);
        EXPECT_EQ(0, code);
    }
}

// An input FIFO: its reset waits for the writer, and the UART reads what
// that writes once it writes (a writer that opens at once and writes only
// later too). A FIFO nobody writes before the run is to end is left
// unopened, said as a note: no error of the run. In bounded children.
TEST_F(UartFiles, AnInputFifoIsReadOnceItsWriterComesOrLeftWhenTheRunEnds)
{
    ASSERT_EQ(0, ::mkfifo(path("in.fifo").c_str(), 0600));
    const std::string fifo = path("in.fifo");
    int code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            // The writer holds its text back until openFiles has returned. An opening that waited
            // for data and not just for the writer would therefore never finish, and the time
            // limit would end the child.
            std::atomic<bool> opened{false};
            std::thread writer([&] {
                // Opening a FIFO for writing blocks until a reader opens it, so the two threads
                // meet here. Closing it after the write gives the reader its end of file.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
                while (!opened.load())
                    ::usleep(1000);
                if (fd >= 0 && ::write(fd, "typed\n", 6) == 6)
                    ::close(fd);
            });
            files.openFiles("uart0", "", fifo);
            opened = true;
            const std::string got = drain();
            writer.join();
            ::_exit(got == "typed\n" && host.errors.empty() && host.notes.empty() ? 0 : 2);
        },
        30);
    EXPECT_EQ(0, code);
    code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            // Nobody opens this FIFO to write, so only the ending of the run can release
            // openFiles. Announcing it inside the child keeps it away from the other tests of this
            // process.
            std::thread ending([] {
                ::usleep(50000); // before the open waits, or while it does: the same
                zv::noteRunEnding();
            });
            files.openFiles("uart0", "", fifo);
            ending.join();
            const std::vector<std::string> expected = {
                "uart0: could not open input file <" + fifo +
                "> for reading: Operation canceled (the run is ending, and nobody has opened the FIFO to write)\n"};
            ::_exit(host.notes == expected && host.errors.empty() && !files.inputAvailable() ? 0 : 3);
        },
        30);
    EXPECT_EQ(0, code);
}

// An output file whose data the system refuses (a full device, a file at
// its size limit) is reported once, with the reason, when the refusal
// shows: at the first character unbuffered, at the next reset's close
// buffered. The UART writes it no more in this run, also after a reset;
// what the file took stays. In a bounded child, for the limit.
TEST_F(UartFiles, AnOutputFileThatRefusesDataIsReportedOnceAndGivenUp)
{
    const std::string limited = path("limited.txt");
    const struct Case {
        const char* what;
        std::string out;
        bool unbuffered;
        std::string reason;
    } cases[] = {
        {"a full device, buffered", "/dev/full", false, "No space left on device"},
        {"a full device, unbuffered", "/dev/full", true, "No space left on device"},
        {"a file past its size limit, buffered", limited, false, "File too large"},
        {"a file past its size limit, unbuffered", limited, true, "File too large"},
    };
    // Twice the limit of 100 bytes set in the child, so that part of the text is accepted and part
    // refused.
    const std::string sent(200, 'u');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                // The limit applies to the whole process, which is why it is set in the child and
                // not in the test itself.
                if (!hosttest::limitFileSize(100))
                    ::_exit(10);
                files.openFiles("uart0", c.out, "");
                for (char character : sent)
                    files.outputCharacter(static_cast<uint8_t>(character), c.unbuffered, false, "");
                // Unbuffered, the refusal has shown by now: one error, and the file is dropped.
                // Buffered, the 200 characters still wait in memory, so there must be no error yet
                // and the file must still be open.
                if (host.errors.size() != (c.unbuffered ? 1u : 0u) || files.hasOutputFile() == c.unbuffered)
                    ::_exit(11);
                // Reopening closes the file first, which flushes the buffer and brings out the
                // refusal in the buffered cases. After that the file stays given up, so "more"
                // goes nowhere.
                files.openFiles("uart0", c.out, ""); // a reset
                send("more");
                files.closeFiles();
                const std::vector<std::string> expected = {"uart0: could not write output file <" + c.out +
                                                           ">: " + c.reason + "\n"};
                // The message must be there exactly once over both openings. Code 12 means it is
                // not, or the file is in use again; 13 means the limited file does not hold
                // exactly the first 100 characters.
                if (host.errors != expected || files.hasOutputFile()) {
                    for (const std::string& e : host.errors)
                        std::fprintf(stderr, "%s", e.c_str());
                    ::_exit(12);
                }
                ::_exit(c.out == limited && read("limited.txt") != sent.substr(0, 100) ? 13 : 0);
            },
            10);
        EXPECT_EQ(0, code);
    }
}

TEST_F(UartFiles, WaitForPromptHoldsTheInputUntilThePromptWasSent)
{
    write("in.txt", "## WaitForPrompt login: \nroot\n");
    files.openFiles("uart0", "", path("in.txt"));
    // The first read consumes the whole directive line and delivers none of it. The prompt keeps
    // its trailing blank, so "login:" alone does not complete it.
    EXPECT_EQ(files.readInputCharacter("##"), TavelUartFiles::kNoCharacter);
    EXPECT_EQ(files.readerState(), TavelUartFiles::AwaitingPrompt);
    EXPECT_EQ(files.prompt(), "login: ");
    EXPECT_EQ(drain(), "");
    send("login");
    EXPECT_EQ(drain(), "");
    // A mismatch starts the prompt again.
    send("x login:");
    EXPECT_EQ(drain(), "");
    // The blank completes the prompt, and the reader changes state during the output call, before
    // anyone reads input again.
    send(" ");
    EXPECT_EQ(files.readerState(), TavelUartFiles::LineStart);
    EXPECT_EQ(drain(), "root\n");
}

TEST_F(UartFiles, DirectiveLineEndsWithLineFeedOrCarriageReturnLineFeed)
{
    // A directive needs a prompt text and a line end of "\n" or "\r\n"; the blank after "##" is
    // optional. A line that turns out not to be one, such as one with a lone "\r" or cut off by
    // the end of the file, is delivered whole, including the characters already examined.
    const struct {
        const char* text;
        const char* delivered; // before any prompt was sent
    } cases[] = {
        {"## WaitForPrompt $\r\nls\n", ""},
        {"## WaitForPrompt $\rls\n", "## WaitForPrompt $\rls\n"},
        {"## WaitForPrompt $", "## WaitForPrompt $"},
        {"##WaitForPrompt $\n", ""},
        {"## WaitForPrompt\n", "## WaitForPrompt\n"},
        {"# WaitForPrompt $\n", "# WaitForPrompt $\n"},
        {"plain\n## WaitForPrompt $\nafter\n", "plain\n"},
    };
    for (const auto& c : cases) {
        write("in.txt", c.text);
        // The case before may have left the reader waiting for its prompt, so each one starts
        // again from init().
        files.init();
        files.openFiles("uart0", "", path("in.txt"));
        EXPECT_EQ(drain(), c.delivered) << c.text;
    }
}

TEST_F(UartFiles, LongPromptsComplete)
{
    // The input stays held while nothing has been sent, and sending exactly these 400 characters
    // is enough to release it.
    const std::string prompt(400, 'p');
    write("in.txt", "## WaitForPrompt " + prompt + "\nok\n");
    files.openFiles("uart0", "", path("in.txt"));
    EXPECT_EQ(drain(), "");
    send(prompt);
    EXPECT_EQ(drain(), "ok\n");
}

TEST_F(UartFiles, EndOfTransmissionIsWrittenBeforeTheEnd)
{
    files.openFiles("uart0", path("out.txt"), "");
    files.outputCharacter('z', false, true, "");
    EXPECT_EQ(host.ends, 0);
    // Character 4 is ASCII end of transmission. It is sent buffered, yet the file holds it as soon
    // as the call returns, so the data is written out when the end is requested.
    files.outputCharacter(4, false, true, "");
    EXPECT_EQ(host.ends, 1);
    EXPECT_EQ(read("out.txt"), "z\x04");
    // Without the flag the same character is ordinary output, and the count stays at 1.
    files.outputCharacter(4, false, false, "");
    EXPECT_EQ(host.ends, 1);
}

TEST_F(UartFiles, ShutdownTagRestartsWithoutComparingTheFirstCharacterAgain)
{
    // A character that breaks a partial match is not tried as the start of a new one. In "xxyz"
    // the second x only resets the match, so y and z find nothing; in "axyz" the a costs nothing.
    // A completed tag starts over, so "xyzxyz" ends twice.
    const struct {
        const char* sent;
        int ends;
    } cases[] = {{"xxyz", 0}, {"axyz", 1}, {"xyxyz", 0}, {"xyzxyz", 2}, {"xy", 0}};
    for (const auto& c : cases) {
        host.ends = 0;
        // Clears a partial match so that it cannot run on into the next case. No file is open in
        // this test: the tag is checked even without an output file.
        files.resetTag();
        for (const char* p = c.sent; *p; ++p)
            files.outputCharacter(static_cast<uint8_t>(*p), false, false, "xyz");
        EXPECT_EQ(host.ends, c.ends) << c.sent;
    }
}

TEST(TavelUartLineBuffer, KeepsPrintableCharactersAndTabs)
{
    // Control characters below 0x20 are dropped, except the tab. Everything from 0x20 up is kept,
    // including 0x7F and the bytes with the top bit set.
    const struct {
        uint8_t c;
        bool kept;
    } cases[] = {{'a', true}, {' ', true}, {'\t', true}, {0x7F, true}, {0x80, true}, {0xFF, true},
                 {'\r', false}, {'\n', false}, {0x14, false}, {0, false}, {0x1F, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TavelUartLineBuffer::isLineCharacter(c.c), c.kept) << int(c.c);
}

TEST(TavelUartLineBuffer, LongLinesAreTracedAsTheirFirst256AndDots)
{
    TavelUartLineBuffer line;
    // The dots begin at a length of 256, not 257: a line of exactly 256 is traced in full and
    // still gets them, while 255 does not.
    const struct {
        size_t length;
        size_t traced;
        bool dots;
    } cases[] = {{255, 255, false}, {256, 256, true}, {300, 256, true}, {1, 1, false}};
    for (const auto& c : cases) {
        line.clear();
        for (size_t i = 0; i < c.length; ++i)
            line.append(static_cast<uint8_t>('a' + i % 26));
        const std::string cut = line.cutLine();
        EXPECT_EQ(cut.size(), c.traced + (c.dots ? 3 : 0)) << c.length;
        EXPECT_EQ(cut.compare(0, c.traced, line.text(), 0, c.traced), 0);
        // The size is tested first because size() - 3 would wrap around for the one-character
        // line.
        EXPECT_EQ(cut.size() >= 3 && cut.compare(cut.size() - 3, 3, "...") == 0, c.dots) << c.length;
    }
}

TEST(TavelUartLineBuffer, KeepsAtMost64KiB)
{
    TavelUartLineBuffer line;
    // Characters past the kept length are dropped without growing the text, so an endless line
    // cannot use up memory. The traced form is the same as for any other long line.
    for (size_t i = 0; i < TavelUartLineBuffer::kKeptLength + 1000; ++i)
        line.append('x');
    EXPECT_EQ(line.text().size(), TavelUartLineBuffer::kKeptLength);
    EXPECT_EQ(line.cutLine(), std::string(256, 'x') + "...");
    line.clear();
    EXPECT_TRUE(line.empty());
}

} // namespace
} // namespace IoT_Velmora_NMS
