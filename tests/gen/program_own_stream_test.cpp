// An output of the real program named as its own standard output or error
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1, /dev/stderr, or the file the
// shell opened by its own path) is that stream: what the shell's `>>` holds
// stays, a `>` gets no hole of NUL bytes, a pipe gets it all, and the
// writer's output is there whole, in order among the program's own lines.
// Each writer that opens a user's name: the report log, a UART's output
// file, the flash save and the parameter log.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>


#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace own_stream {

const std::string k_own_program = VELMORA_PROGRAM;
const int k_own_limit_ms = 180000; // for one run on a busy machine
const std::string k_own_earlier = "an earlier line\nand another\n";
const size_t k_own_flash_size = 64u << 20;

enum class writer { log, uart, flash, parameter_log };
enum class shell_open { append, replace, pipe };

struct own_case {
    writer who;
    shell_open how;
};

void PrintTo(const own_case& c, std::ostream* out)
{
    const char* const writers[] = {"the log", "a UART's output", "the flash save", "the parameter log"};
    const char* const opens[] = {"on >>", "on >", "on a pipe"};
    *out << writers[int(c.who)] << " " << opens[int(c.how)];
}

// A name of the stream, and the stream: "" names the shell's file itself.
struct own_name {
    const char* name;
    int stream;
};
const own_name k_own_names[] = {
    {"/dev/stdout", 1}, {"/dev/fd/1", 1}, {"/proc/self/fd/1", 1}, {"/dev/stderr", 2}, {"", 1},
};

const std::vector<std::string> k_own_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// The writer's arguments and environment for the output `name`.
void own_writer_setting(writer who, const std::string& name, std::vector<std::string>& arguments,
                        std::vector<std::string>& environment)
{
    arguments = {"--simlimit", "0.001", "--stat"};
    environment = k_own_headless;
    switch (who) {
    case writer::log:
        arguments.insert(arguments.begin(), {"--log", name});
        environment.push_back("ZM_VYT_VERBOSITY_LEVEL=500");
        break;
    case writer::uart: arguments.insert(arguments.begin(), {"-C", "host.uart0.out_file=" + name}); break;
    case writer::flash: arguments.insert(arguments.begin(), {"-C", "board.flashloader0.fnameWrite=" + name}); break;
    case writer::parameter_log:
        environment.insert(environment.end(), {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + name});
        break;
    }
}

std::string own_text(const flashimages::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What the writer writes to a file of its own: the log's lines, the
// parameter log's text.
std::string own_reference(writer who, const flashimages::Folder& folder)
{
    if (who != writer::log && who != writer::parameter_log)
        return std::string();
    const std::string file = folder / "reference.txt";
    std::vector<std::string> arguments, environment;
    own_writer_setting(who, file, arguments, environment);
    programtest::program_run run(k_own_program, arguments, environment);
    const programtest::program_result r = run.finish(k_own_limit_ms);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string text = own_text(folder.raw("reference.txt"));
    EXPECT_FALSE(text.empty()) << "the writer wrote nothing to a file of its own";
    return text;
}

// The board's flash saved unloaded: its fill words throughout.
bool own_is_the_unloaded_flash(const std::string& image)
{
    return flashimages::isSavedImage(image.data(), image.size(), {}, k_own_flash_size);
}

// `lines` appear in `text` whole and in their order (other lines between).
bool own_lines_in_order(const std::string& text, const std::string& lines)
{
    std::istringstream wanted(lines);
    size_t at = 0;
    for (std::string line; std::getline(wanted, line);) {
        const size_t found = text.find(line + "\n", at);
        if (found == std::string::npos || (found != 0 && text[found - 1] != '\n'))
            return false;
        at = found + line.size() + 1;
    }
    return true;
}

std::string own_case_name(const testing::TestParamInfo<own_case>& info)
{
    const char* const writers[] = {"Log", "UartOutput", "FlashSave", "ParameterLog"};
    const char* const opens[] = {"Appended", "Replaced", "Piped"};
    return std::string(writers[int(info.param.who)]) + opens[int(info.param.how)];
}

class ProgramOwnStream : public testing::TestWithParam<own_case> {};

TEST_P(ProgramOwnStream, TheOutputWritesThroughTheStreamAndKeepsWhatItHolds)
{
    const own_case c = GetParam();
    const flashimages::Folder folder;
    const std::string reference = own_reference(c.who, folder);
    for (const own_name& n : k_own_names) {
        // A pipe has no name of its own.
        if (c.how == shell_open::pipe && n.name[0] == '\0')
            continue;
        const std::string file = folder / "run.txt";
        const std::string name = n.name[0] != '\0' ? n.name : file;
        SCOPED_TRACE(name);
        std::vector<std::string> arguments, environment;
        own_writer_setting(c.who, name, arguments, environment);
        std::string program = k_own_program;
        if (c.how != shell_open::pipe) {
            // The shell opens the stream, as `IoT_Velmora ... >> run.txt` does.
            folder.plain("run.txt", flashimages::Bytes(k_own_earlier.begin(), k_own_earlier.end()));
            const std::string redirect = std::string(n.stream == 2 ? "2" : "") +
                                         (c.how == shell_open::append ? ">>" : ">") + "\"$f\"";
            arguments.insert(arguments.begin(), {"-c", "f=$1; shift; exec \"$@\" " + redirect, "sh", file, program});
            program = "/bin/sh";
        }
        programtest::program_run run(program, arguments, environment);
        const programtest::program_result r = run.finish(k_own_limit_ms);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string text = c.how != shell_open::pipe ? own_text(folder.raw("run.txt"))
                                 : n.stream == 1           ? r.out
                                                           : r.err;
        const std::string earlier = c.how == shell_open::append ? k_own_earlier : std::string();
        if (text.compare(0, earlier.size(), earlier) != 0) {
            ADD_FAILURE() << "the lines the file held are gone:\n" << text.substr(0, 200);
            continue;
        }
        // The image is the only binary part: the text around it is whole.
        std::string lines = text.substr(earlier.size());
        if (c.who == writer::flash) {
            const size_t at = lines.find("\x1f\x8b");
            if (at == std::string::npos) {
                ADD_FAILURE() << "no image in the stream";
                continue;
            }
            size_t end = 0;
            EXPECT_TRUE(own_is_the_unloaded_flash(flashimages::gunzipMember(lines, at, end))) << "the image is not whole";
            // Said once it is written.
            const std::string saved = "FlashLoader: Saved 64MB to file '" + name + "'\n";
            const size_t said = n.stream == 1 ? lines.find(saved, end) : r.out.find(saved);
            EXPECT_NE(said, std::string::npos) << (n.stream == 1 ? lines.substr(end) : r.out);
            lines = lines.substr(0, at) + lines.substr(end);
        }
        EXPECT_EQ(lines.find('\0'), std::string::npos) << "a NUL byte at " << lines.find('\0');
        if (c.who == writer::log) {
            EXPECT_TRUE(own_lines_in_order(lines, reference)) << "the log is not whole:\n" << lines;
        }
        if (c.who == writer::parameter_log) {
            EXPECT_NE(lines.find(reference), std::string::npos) << "the parameter log is not whole";
        }
        // The program's own first and last lines there too.
        const std::string& own = n.stream == 1 ? lines : r.out;
        EXPECT_NE(own.find("Listening for serial connection on port "), std::string::npos) << own;
        EXPECT_NE(own.find("--- statistics ---\n"), std::string::npos) << own;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriterAndOpen, ProgramOwnStream,
    testing::Values(own_case{writer::log, shell_open::append}, own_case{writer::log, shell_open::replace},
                    own_case{writer::log, shell_open::pipe}, own_case{writer::uart, shell_open::append},
                    own_case{writer::uart, shell_open::replace}, own_case{writer::uart, shell_open::pipe},
                    own_case{writer::flash, shell_open::append}, own_case{writer::flash, shell_open::replace},
                    own_case{writer::flash, shell_open::pipe}, own_case{writer::parameter_log, shell_open::append},
                    own_case{writer::parameter_log, shell_open::replace},
                    own_case{writer::parameter_log, shell_open::pipe}),
    own_case_name);

// Two outputs named as the shell's file both write through standard
// output: no file of the run is replaced, so the run is not refused as one
// naming a file twice, and the earlier lines stay.
TEST(ProgramOwnStreamTwice, TwoOutputsOnTheShellsFileAreOneStream)
{
    const flashimages::Folder folder;
    const std::string file = folder.plain("run.txt", flashimages::Bytes(k_own_earlier.begin(), k_own_earlier.end()));
    std::vector<std::string> environment = k_own_headless;
    environment.push_back("ZM_VYT_VERBOSITY_LEVEL=500");
    programtest::program_run run("/bin/sh",
                                 {"-c", "f=$1; shift; exec \"$@\" >>\"$f\"", "sh", file, k_own_program, "--log", file,
                                  "-C", "host.uart0.out_file=" + file, "-C", "host.uart1.out_file=/dev/stdout",
                                  "--simlimit", "0.001"},
                                 environment);
    const programtest::program_result r = run.finish(k_own_limit_ms);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string text = own_text(folder.raw("run.txt"));
    EXPECT_EQ(text.compare(0, k_own_earlier.size(), k_own_earlier), 0) << text;
    EXPECT_NE(text.find("Info: SimulationEngine: sc_main(): 0 errors returned by the simulation"), std::string::npos)
        << text;
}

// A standard stream open only to read (`1<f.txt`, `2<f.txt`) writes
// nothing: an output named as its file, by its path or as /dev/stdout or
// /dev/stderr, is that file opened anew, and the writer's output is there.
TEST(ProgramOwnStreamReadOnly, AnOutputOnTheFileAStandardStreamReadsIsWritten)
{
    struct read_only_case {
        writer who;
        const char* name; // "" for the file's own path
        int stream;
    };
    const read_only_case cases[] = {
        {writer::log, "", 1},           {writer::log, "/dev/stdout", 1},           {writer::log, "", 2},
        {writer::flash, "", 1},         {writer::flash, "/dev/stderr", 2},         {writer::parameter_log, "", 1},
        {writer::parameter_log, "/dev/stdout", 1},
    };
    for (const read_only_case& c : cases) {
        const flashimages::Folder folder;
        const std::string reference = own_reference(c.who, folder);
        const std::string file = folder.plain("f.txt", flashimages::Bytes(k_own_earlier.begin(), k_own_earlier.end()));
        const std::string name = c.name[0] != '\0' ? c.name : file;
        std::vector<std::string> arguments, environment;
        own_writer_setting(c.who, name, arguments, environment);
        const std::string redirect = std::to_string(c.stream) + "<\"$f\"";
        SCOPED_TRACE(std::string(c.who == writer::log ? "--log " : c.who == writer::flash ? "fnameWrite=" : "ZOLVAR_LOGPARAMS_FILE=") +
                     name + " " + redirect);
        arguments.insert(arguments.begin(), {"-c", "f=$1; shift; exec \"$@\" " + redirect, "sh", file, k_own_program});
        programtest::program_run run("/bin/sh", arguments, environment);
        const programtest::program_result r = run.finish(k_own_limit_ms);
        // Only the program's own lines on a standard output open to read
        // fail, and are said to.
        std::istringstream said(r.out + r.err);
        for (std::string line; std::getline(said, line);) {
            if (line.find("Bad file descriptor") != std::string::npos) {
                EXPECT_EQ(line, "ERROR: cannot write standard output: Bad file descriptor");
            }
        }
        const std::string text = own_text(folder.raw("f.txt"));
        if (c.who == writer::log) {
            EXPECT_TRUE(own_lines_in_order(text, reference)) << "the log is not there:\n" << text;
        } else if (c.who == writer::parameter_log) {
            EXPECT_NE(text.find(reference), std::string::npos) << "the parameter log is not there";
        } else {
            size_t end = 0;
            EXPECT_TRUE(own_is_the_unloaded_flash(flashimages::gunzipMember(text, 0, end))) << "the image is not there";
        }
    }
}

} // namespace own_stream
