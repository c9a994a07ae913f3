// The UART's output and input files, the prompt-waiting input directive,
// the end-of-transmission and shutdown-tag checks and the line buffer.
#include "gen/peripherals/tavel_uart_files.h"
#include "gen/peripherals/tavel_uart_line_buffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace IoT_Velmora_NMS {
namespace {

class RecordingFilesHost : public TavelUartFiles::Host {
public:
    void filesError(const std::string& text) override { errors.push_back(text); }
    void filesEndSimulation() override { ++ends; }
    std::vector<std::string> errors;
    int ends = 0;
};

class UartFiles : public ::testing::Test {
protected:
    UartFiles()
    {
        char pattern[] = "/tmp/uart_files_XXXXXX";
        dir_ = mkdtemp(pattern);
        files.init();
    }
    ~UartFiles() override
    {
        files.closeFiles();
        std::system(("rm -rf " + dir_).c_str());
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
    void send(const std::string& text)
    {
        for (char c : text)
            files.outputCharacter(static_cast<uint8_t>(c), false, false, std::string());
    }
    // Every character the input gives until it gives none.
    std::string drain()
    {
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
    files.outputCharacter('b', true, false, "");
    EXPECT_EQ(read("out.txt"), "a<NUL>b");
    files.closeFiles();
    EXPECT_EQ(read("out.txt"), "a<NUL>b");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(UartFiles, FirstOpeningReplacesLaterOnesAppend)
{
    write("out.txt", "old run\n");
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
    EXPECT_NE(std::fputs("", stdout), EOF);
}

TEST_F(UartFiles, UnopenableFilesAreReportedByName)
{
    files.openFiles("uart0", path("no/such/dir/out.txt"), path("missing.txt"));
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_EQ(host.errors[0], "uart0: could not open output file <" + path("no/such/dir/out.txt") + "> for writing\n");
    EXPECT_EQ(host.errors[1], "uart0: could not open input file <" + path("missing.txt") + "> for reading\n");
    EXPECT_FALSE(files.hasOutputFile());
    EXPECT_FALSE(files.inputAvailable());
}

TEST_F(UartFiles, WaitForPromptHoldsTheInputUntilThePromptWasSent)
{
    write("in.txt", "## WaitForPrompt login: \nroot\n");
    files.openFiles("uart0", "", path("in.txt"));
    EXPECT_EQ(files.readInputCharacter("##"), TavelUartFiles::kNoCharacter);
    EXPECT_EQ(files.readerState(), TavelUartFiles::AwaitingPrompt);
    EXPECT_EQ(files.prompt(), "login: ");
    EXPECT_EQ(drain(), "");
    send("login");
    EXPECT_EQ(drain(), "");
    // A mismatch starts the prompt again.
    send("x login:");
    EXPECT_EQ(drain(), "");
    send(" ");
    EXPECT_EQ(files.readerState(), TavelUartFiles::LineStart);
    EXPECT_EQ(drain(), "root\n");
}

TEST_F(UartFiles, DirectiveLineEndsWithLineFeedOrCarriageReturnLineFeed)
{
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
        files.init();
        files.openFiles("uart0", "", path("in.txt"));
        EXPECT_EQ(drain(), c.delivered) << c.text;
    }
}

TEST_F(UartFiles, LongPromptsComplete)
{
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
    files.outputCharacter(4, false, true, "");
    EXPECT_EQ(host.ends, 1);
    EXPECT_EQ(read("out.txt"), "z\x04");
    files.outputCharacter(4, false, false, "");
    EXPECT_EQ(host.ends, 1);
}

TEST_F(UartFiles, ShutdownTagRestartsWithoutComparingTheFirstCharacterAgain)
{
    const struct {
        const char* sent;
        int ends;
    } cases[] = {{"xxyz", 0}, {"axyz", 1}, {"xyxyz", 0}, {"xyzxyz", 2}, {"xy", 0}};
    for (const auto& c : cases) {
        host.ends = 0;
        files.resetTag();
        for (const char* p = c.sent; *p; ++p)
            files.outputCharacter(static_cast<uint8_t>(*p), false, false, "xyz");
        EXPECT_EQ(host.ends, c.ends) << c.sent;
    }
}

TEST(TavelUartLineBuffer, KeepsPrintableCharactersAndTabs)
{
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
        EXPECT_EQ(cut.size() >= 3 && cut.compare(cut.size() - 3, 3, "...") == 0, c.dots) << c.length;
    }
}

TEST(TavelUartLineBuffer, KeepsAtMost64KiB)
{
    TavelUartLineBuffer line;
    for (size_t i = 0; i < TavelUartLineBuffer::kKeptLength + 1000; ++i)
        line.append('x');
    EXPECT_EQ(line.text().size(), TavelUartLineBuffer::kKeptLength);
    EXPECT_EQ(line.cutLine(), std::string(256, 'x') + "...");
    line.clear();
    EXPECT_TRUE(line.empty());
}

} // namespace
} // namespace IoT_Velmora_NMS
