// What the UART does with the characters it moves: its output and input
// files, the line buffer and its traces, the shutdown checks, the toggle
// parameter and the in-band commands carried by DC4.
#include "tests/gen/peripherals/tavel_uart_rig.h"

#include "framework/trace/toggle_zul_config.h"
#include "framework/trace/toggle_zul_interface.h"
#include "tests/bus/trace_capture.h"
#include "tests/framework/trace/toggle_unit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace uarttest;

// Counts the shutdowns the UART asks for. The port keeps the recorder's address, so the object
// must stay alive and in place while the UART can still ask. A shutdown that comes during reset is
// counted only if the recorder was bound before that reset.
struct ShutdownRecorder {
    explicit ShutdownRecorder(Uart& uart)
    {
        uart.getDebugProtocolPort().simShutdown.bind<&ShutdownRecorder::onShutdown>(this);
    }
    void onShutdown() { ++calls; }
    int calls = 0;
};

// Gives a test a directory of its own and removes it with all its contents at the end of the
// scope. The tests declare it before the rig, so the rig, which may still have a file open there,
// is destroyed first.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/uart_lines_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing,
        // which a destructor must not do. A failed clean-up therefore does not fail the test.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const
    {
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // when write() returns. Opening it this way also drops what the file held before.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream all;
        // Inserting an empty buffer sets the fail bit of the string stream but leaves its text
        // empty. A missing file and an empty one thus both read as "".
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string path_;
};

TEST(TavelUartFiles, StandardOutputGetsEveryCharacterAndNulAsText)
{
    // The capture starts before the rig exists, and the inner scope destroys the rig before the
    // text is fetched, so output written as late as the destructor is still counted.
    testing::internal::CaptureStdout();
    {
        UartRig r(uartParams({{"uart_enable", "1"}, {"out_file", "-"}}));
        // The explicit length keeps the NUL: built from the literal alone, the string would end
        // after "ok". Four characters go in, and the third comes out as the five characters <NUL>.
        r.send(std::string("ok\0!", 4));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok<NUL>!");
}

TEST(TavelUartFiles, OutputFileIsReplacedAtTheFirstResetAndAppendedAtLaterOnes)
{
    TempDir dir;
    // Old content makes the two ways of opening distinguishable: if the first reset appended, the
    // result would begin with "stale".
    dir.write("out.txt", "stale");
    UartRig r(uartParams({{"uart_enable", "1"}, {"out_file", dir.file("out.txt").c_str()}}));
    r.send("one\n");
    // The rig has already reset the UART once while it was built, so this is the second reset.
    // Replacing the file here would lose "one\n".
    r.control->port.reset(0);
    r.send("two\n");
    // The file is read after terminate, so the check does not depend on when buffered text reaches
    // the disk.
    r.control->port.terminate();
    EXPECT_EQ(dir.read("out.txt"), "one\ntwo\n");
}

TEST(TavelUartFiles, UnopenableOutputFileIsAnErrorAndTheUartRunsOn)
{
    UartRig r(uartParams({{"uart_enable", "1"}, {"out_file", "/nonexistent/dir/out.txt"}}));
    EXPECT_EQ(r.messages(KelvorComponent::Error),
              (std::vector<std::string>{"uart0: could not open output file </nonexistent/dir/out.txt> for writing: "
                                        "No such file or directory\n"}));
    r.send("x");
    EXPECT_EQ(r.sink.sent, "x");
}

// A file that takes no data is an error of the run, as one that does not
// open is, and the UART runs on.
TEST(TavelUartFiles, AnOutputFileThatTakesNoDataIsAnErrorAndTheUartRunsOn)
{
    // /dev/full can be opened but fails each write with "No space left on device". Unbuffered
    // output brings that failure out at the write of a character, not at some later flush.
    UartRig r(uartParams({{"uart_enable", "1"}, {"out_file", "/dev/full"}, {"unbuffered_output", "1"}}));
    r.send("xy");
    // Two characters are sent but one message is expected, so the failure is reported once and not
    // again for 'y'.
    EXPECT_EQ(r.messages(KelvorComponent::Error),
              (std::vector<std::string>{"uart0: could not write output file </dev/full>: No space left on device\n"}));
    EXPECT_EQ(r.sink.sent, "xy");
}

TEST(TavelUartFiles, InputWaitsForThePromptThenComesOnePerReceiveStep)
{
    TempDir dir;
    dir.write("in.txt", "## WaitForPrompt login: \nroot\n");
    UartRig r(uartParams({{"uart_enable", "1"}, {"untimed_fifos", "0"}, {"in_file", dir.file("in.txt").c_str()}}));
    // The FIFOs have to be on for the input file to be read; the next test shows the same set-up
    // with them off. The field value 3 selects eight data bits.
    r.write(Uart::UARTLCR_H, Uart::LCR_FEN | (3u << 5));
    for (int i = 0; i < 5; ++i)
        r.tick();
    EXPECT_TRUE(r.uart->getReceiveFifo().empty());
    EXPECT_EQ(r.sink.receives, 0) << "the file is open: the peer is not asked";
    r.send("login: ");
    // With timed FIFOs one character leaves per tick, so the seven characters of the prompt, its
    // trailing space included, need seven ticks. Input starts on the tick after them: were 'r'
    // taken earlier, the first count below would be 2.
    for (int i = 0; i < 7; ++i)
        r.tick();
    EXPECT_EQ(r.sink.sent, "login: ");
    std::string got;
    for (int i = 0; i < 5; ++i) {
        r.tick();
        ASSERT_EQ(r.uart->getReceiveFifo().count(), 1u) << i;
        // Reading the character back empties the FIFO again, so a count of 1 in the next round
        // means that exactly one character came with that tick.
        got.push_back(static_cast<char>(r.read(Uart::UARTDR)));
        EXPECT_EQ(r.read(Uart::UARTFR) & 0x7u, 0x7u) << "the modem bits are set";
    }
    EXPECT_EQ(got, "root\n");
    r.tick();
    EXPECT_EQ(r.sink.receives, 1) << "at the end of the file the peer takes over";
}

TEST(TavelUartFiles, WithFifosOffTheInputFileIsNotRead)
{
    TempDir dir;
    dir.write("in.txt", "abc\n");
    UartRig r(uartParams({{"uart_enable", "1"}, {"untimed_fifos", "0"}, {"in_file", dir.file("in.txt").c_str()}}));
    // The peer offers 'P' while the file begins with 'a', so the character read back tells which
    // source was used.
    r.sink.queue("P");
    r.tick();
    EXPECT_EQ(r.read(Uart::UARTDR), uint32_t('P'));
}

TEST(TavelUartFiles, EndOfTransmissionIsSentAndWrittenBeforeTheShutdown)
{
    TempDir dir;
    UartRig r(uartParams({{"uart_enable", "1"}, {"shutdown_on_eot", "1"}, {"out_file", dir.file("o").c_str()}}));
    ShutdownRecorder shutdown(*r.uart);
    r.send("a");
    EXPECT_EQ(shutdown.calls, 0);
    r.send("\x04");
    EXPECT_EQ(shutdown.calls, 1);
    EXPECT_EQ(r.sink.sent, "a\x04");
    // The file is read while the UART is still alive and without unbuffered_output, so both
    // characters must already have been flushed when the shutdown was asked for.
    EXPECT_EQ(dir.read("o"), "a\x04");
}

TEST(TavelUartFiles, ShutdownTagCanChangeAtRunTime)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    ShutdownRecorder shutdown(*r.uart);
    const std::string tag = "xyz";
    // The tag is changed after the rig's reset, so the UART has to take it up at once and not at
    // the next reset.
    r.uart->parameter_write_string_func(r.uart->parameterIdFromName("shutdown_tag"), &tag);
    // The second x breaks the match begun by the first and is not itself taken as a new beginning,
    // so the y and z after it complete nothing.
    r.send("xxyz");
    EXPECT_EQ(shutdown.calls, 0);
    // The hyphen leaves no partial match open, so x, y and z then match in turn.
    r.send("-xyz");
    EXPECT_EQ(shutdown.calls, 1);
}

// ---- lines and traces ----

TEST(TavelUartTraces, TheThreeSourcesAsDeclared)
{
    UartRig r;
    // Trace tools find sources and fields by these texts, so they are compared exactly, down to
    // the double blanks and the blanks at the end of a description.
    const struct {
        ke::EventSourceBase* source;
        const char* name;
        const char* description;
        std::vector<std::vector<std::string>> fields; // name, description
    } sources[] = {
        {&r.uart->traceCharacterIn, "tavel_character_in", "A character was received.",
         {{"tick", "The count of ticks from simulation start that the UART has received."},
          {"char", "The character received."},
          {"fifo_overflow", "If true, then the character was lost as the fifo was full."}}},
        {&r.uart->traceCharacterOut, "tavel_character_out", "A character was written to the UART to output.",
         {{"tick", "The count of ticks from simulation start that the UART has received."},
          {"char", "The output character."},
          {"fifo_overflow", "If true, then the character was lost as the fifo was full."}}},
        {&r.uart->traceLineBufferedOut, "tavel_line_buffered_out",
         "The buffered output of character_out.  The buffer is flushed when any control character is received.  "
         "The control characters do not form part of the buffer.  The buffer's size is limited to 255 characters "
         "and truncation is indicated by an appended '...'  ",
         {{"tick", "The count of ticks from simulation start that the UART has received at the point at which it "
                   "receives the control character that flushes the buffer."},
          {"buffer", "The line buffer."}}},
    };
    for (const auto& s : sources) {
        EXPECT_STREQ(s.source->getName(), s.name);
        EXPECT_STREQ(s.source->getDescription(), s.description);
        // A wrong count ends the test here, before the loop asks the source for a field it does
        // not have.
        ASSERT_EQ(s.source->getFieldCount(), static_cast<int32_t>(s.fields.size())) << s.name;
        for (size_t i = 0; i < s.fields.size(); ++i) {
            const ke::KEEventFieldType* field = s.source->getField(static_cast<uint32_t>(i));
            EXPECT_STREQ(field->getName(), s.fields[i][0].c_str()) << s.name;
            EXPECT_STREQ(field->getDescription(), s.fields[i][1].c_str()) << s.name;
        }
    }
    const ke::KEEventFieldType* tick = r.uart->traceCharacterIn.getField(0);
    EXPECT_EQ(tick->getType(), 0);
    EXPECT_EQ(tick->getSize(), 8u);
    EXPECT_EQ(r.uart->traceCharacterIn.getField(2)->getType(), 2);
    const ke::KEEventFieldType* buffer = r.uart->traceLineBufferedOut.getField(1);
    EXPECT_EQ(buffer->getType(), 5);
    // 260 bytes just hold the longest text the next test records: 256 characters, the three dots
    // and the terminating NUL.
    EXPECT_EQ(buffer->getMaxSize(), 260u);
}

TEST(TavelUartTraces, LongLinesAreTracedCutAndControlCharactersEndThem)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    TraceCapture lines(&r.uart->traceLineBufferedOut);
    TraceCapture out(&r.uart->traceCharacterOut);
    const std::string longLine(300, 'L');
    const std::string exact(256, 'E');
    // Only three of the control characters end a line with text in it: the first \n, the \r and
    // the first \x14. The \n after \r and the second \x14 find the buffer empty and trace nothing.
    // Tab and DEL do not flush; they stay in the line.
    r.send(longLine + "\n" + exact + "\r\n" + "a\tb\x7F" + "\x14" + "\x14");
    // The recorded text carries its terminating NUL.
    ASSERT_EQ(lines.events.size(), 3u);
    EXPECT_EQ(lines.events[0].bytes["buffer"], std::string(256, 'L') + "..." + '\0');
    // A line of exactly 256 characters also gets the dots, although nothing of it was cut: the
    // mark depends on the buffer being full, not on a character being lost.
    EXPECT_EQ(lines.events[1].bytes["buffer"], exact + "..." + '\0');
    EXPECT_EQ(lines.events[2].bytes["buffer"], std::string("a\tb\x7F") + '\0');
    // The character trace has no such limit. It shows all 300 L, the \n, 256 E, the \r\n, four
    // characters of the short line and two \x14, 565 in all.
    EXPECT_EQ(out.events.size(), 300u + 1 + 256 + 2 + 4 + 2);
    EXPECT_EQ(out.events[0]["char"], uint64_t('L'));
    EXPECT_EQ(out.events[0]["fifo_overflow"], 0u);
}

TEST(TavelUartTraces, FullFifosShowInTheTraces)
{
    // The UART is not enabled and the FIFOs are timed, so 'a' stays in the one-character holding
    // register and 'b' finds it full. The lost character is traced all the same.
    UartRig r(uartParams({{"untimed_fifos", "0"}}));
    TraceCapture out(&r.uart->traceCharacterOut);
    r.send("ab");
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[0]["fifo_overflow"], 0u);
    EXPECT_EQ(out.events[1]["fifo_overflow"], 1u) << "the holding register was full";

    UartRig in(uartParams({{"uart_enable", "1"}, {"untimed_fifos", "0"}}));
    TraceCapture received(&in.uart->traceCharacterIn);
    in.sink.queue("cd");
    in.tick();
    // Nobody reads UARTDR between the two ticks, so 'c' still occupies the register when 'd'
    // arrives at tick 2.
    in.tick();
    ASSERT_EQ(received.events.size(), 2u);
    EXPECT_EQ(received.events[0]["char"], uint64_t('c'));
    EXPECT_EQ(received.events[0]["tick"], 1u);
    EXPECT_EQ(received.events[1]["fifo_overflow"], 1u);
    EXPECT_EQ(received.events[1]["tick"], 2u);
}

using ToggleUnit = toggletest::CountingUnit;

TEST(TavelUartToggle, HelpPrintsTheHelpAndShutsDown)
{
    // The false keeps the rig from resetting the UART. The help is printed during reset, so the
    // recorder has to be bound before the test resets it.
    UartRig r(uartParams({{"toggle_zul", "help"}}), false);
    ShutdownRecorder shutdown(*r.uart);
    r.control->port.reset(0);
    EXPECT_EQ(r.messages(KelvorComponent::Info),
              (std::vector<std::string>{"top.uart0" + ToggleInterface::ToggleZULConfig::helpText() +
                                        "Shutting simulation down as parameter top.uart0.toggle_zul == help\n\n"}));
    EXPECT_EQ(shutdown.calls, 1);
}

TEST(TavelUartToggle, WarningsAndErrorsAreReportedWithTheParameterName)
{
    const std::string ignored = "While errors exist the parameter top.uart0.toggle_zul will be ignored.";
    // In the first row start and start_x both give a start token to one group, which is a warning,
    // and the unit named Missing is not registered, which is an error. In the second the unknown
    // key begin is an error and leaves the profile with no token at all, hence the warning. The
    // third is valid.
    const struct {
        const char* value;
        std::vector<std::string> warnings;
        std::vector<std::string> errors;
    } cases[] = {
        {"[{\"start\":\"A\",\"start_x\":\"B\"},{\"start\":\"C\",\"units\":[\"Missing\"]}]",
         {"top.uart0.toggle_zul:\n"
          "Detect multiple occurrences of start which may only appear once in a group.\n"
          "Ignoring the additional occurrence.\n"},
         {"top.uart0.toggle_zul:\n"
          "Missing trace plugin: Missing. If this was intended then add the argument in the JSON: "
          "\"required\" : false\n\n" +
          ignored}},
        {"{\"begin\":\"A\"}",
         {"top.uart0.toggle_zul:\n"
          "At index: 0 of JSON. An empty start token and empty stop token are not allowed at the same time.\n"
          "Skipping this profile.\n"},
         {"top.uart0.toggle_zul:\n"
          "Parameter begin is not a valid parameter. Use the 'help' argument to see a list of valid parameters\n" +
          ignored}},
        {"{\"start\":\"A\"}", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        UartRig r(uartParams({{"toggle_zul", c.value}}), false);
        ToggleUnit unit;
        // A profile that names no units switches this component. It has to be registered before
        // the reset, which is when the parameter is read and its units are looked up.
        r.env.registry.components["ToggleZULInterfaceInstrTrace"] = &unit;
        ShutdownRecorder shutdown(*r.uart);
        r.control->port.reset(0);
        EXPECT_EQ(r.messages(KelvorComponent::Warning), c.warnings);
        EXPECT_EQ(r.messages(KelvorComponent::Error), c.errors);
        EXPECT_EQ(shutdown.calls, 0);
    }
}

TEST(TavelUartToggle, UnreadableJsonIsAnError)
{
    UartRig r(uartParams({{"toggle_zul", "[{"}}), false);
    r.control->port.reset(0);
    const std::vector<std::string> errors = r.messages(KelvorComponent::Error);
    ASSERT_EQ(errors.size(), 1u);
    // 22 is the length of "top.uart0.toggle_zul:\n". The reader's own wording after it is left
    // unchecked.
    EXPECT_EQ(errors[0].compare(0, 22, "top.uart0.toggle_zul:\n"), 0);
    // The reader's message ends with one line end, then the notice follows.
    const std::string ending = "\nWhile errors exist the parameter top.uart0.toggle_zul will be ignored.";
    // Requires some text between prefix and ending. It is fatal because the subtractions below
    // would wrap around on a shorter message.
    ASSERT_GT(errors[0].size(), ending.size() + 22);
    EXPECT_EQ(errors[0].substr(errors[0].size() - ending.size()), ending);
    EXPECT_NE(errors[0][errors[0].size() - ending.size() - 1], '\n');
}

TEST(TavelUartToggle, TransmittedLinesSwitchTheUnits)
{
    UartRig r(uartParams({{"uart_enable", "1"}, {"toggle_zul", "{\"start\":\"go\",\"stop_substr\":\"end\"}"}}),
              false);
    ToggleUnit unit;
    r.env.registry.components["ToggleZULInterfaceInstrTrace"] = &unit;
    r.control->port.reset(0);
    EXPECT_TRUE(r.messages(KelvorComponent::Warning).empty());
    EXPECT_TRUE(r.messages(KelvorComponent::Error).empty());
    EXPECT_EQ(unit.disabled, 1) << "off until the start token";
    // start is compared with the whole line, so "going" does not switch the unit on and "go" does.
    // The \r ends that line, and the \n after it does not enable the unit a second time.
    r.send("going\ngo\r\n");
    EXPECT_EQ(unit.enabled, 1);
    r.send("the end\n");
    // One disable comes from the reset and one from this line, where stop_substr finds "end"
    // inside "the end".
    EXPECT_EQ(unit.disabled, 2);
}

// ---- in-band commands ----

TEST(TavelUartCommands, DC4RunsTheLineInsideTheWrite)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    r.send("print:hello\x14");
    // The command runs before its DC4 is passed on: the peer gets the typed text, a line end, the
    // reply with its line end, and the DC4 last. The reply also goes to the Info log.
    EXPECT_EQ(r.sink.sent, "print:hello\r\nhello\r\n\x14");
    EXPECT_EQ(r.messages(KelvorComponent::Info), (std::vector<std::string>{"\n", "hello\n"}));
    // The line is emptied once it has run, so the next command does not begin with this one's
    // text.
    EXPECT_EQ(r.uart->getLineBuffer(), "");
}

TEST(TavelUartCommands, DC4OnAnEmptyLineOrWithTheParameterOffRunsNothing)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    r.send("\x14");
    EXPECT_TRUE(r.messages(KelvorComponent::Info).empty());
    const int64_t off = 0;
    // The switch works without a reset. With it off, DC4 is an ordinary character: the peer still
    // gets it, but the line before it is not run.
    r.uart->parameter_write_func(r.uart->parameterIdFromName("enable_dc4"), &off);
    r.send("print:x\x14");
    EXPECT_TRUE(r.messages(KelvorComponent::Info).empty());
    EXPECT_EQ(r.sink.sent, "\x14print:x\x14");
}

TEST(TavelUartCommands, TheOutputModeIsNineAfterInitAndKeptOverResets)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    EXPECT_EQ(r.uart->getCommandChannel().getOutputMode(), 9u);
    // Sets a mode other than the initial 9. If reset set the mode again as init does, the check
    // after it would find 9 and not 2.
    r.send("output:2\x14");
    r.control->port.reset(0);
    EXPECT_EQ(r.uart->getCommandChannel().getOutputMode(), 2u);
}

} // namespace
