// The real program's outputs as a user names them: the report log, standard
// output, the UART's files and the recorder's file; each one that cannot be
// written is said so, and none of them waits for a FIFO's reader.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_outputs_program = VELMORA_PROGRAM;

bool outputs_contain(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string outputs_file_text(const std::string& path)
{
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

bool outputs_file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The program with its standard output on `out` (a file or a device) and
// its standard error in `err`, in a bounded child: its exit code, or -1
// when it did not exit within a minute.
int run_with_output_to(const std::string& out, const std::string& err, const std::vector<std::string>& arguments)
{
    return hosttest::exitCodeOfABoundedChild(
        [&]() {
            const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (to < 0 || errors < 0 || ::dup2(to, 1) < 0 || ::dup2(errors, 2) < 0)
                ::_exit(120);
            programtest::exec_program(k_outputs_program, arguments);
        },
        60);
}

const char k_outputs_first_report[] = "sc_main(): 0 errors returned by the simulation, exitcode set to 0";

// The log holds this run's reports only: an older run's go when the run
// starts, also when this run reports nothing (headless, the run ends at
// the end of simulated time without a report).
TEST(ProgramOutputs, AReusedLogHoldsThisRunsReportsOnly)
{
    flashimages::Folder folder;
    const std::string log = folder / "reused.log";
    const struct {
        const char* what;
        std::vector<std::string> environment;
        bool reports;
    } cases[] = {
        {"a run with reports", {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ZM_VYT_VERBOSITY_LEVEL=500"},
         true},
        {"a run without any", {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.plain("reused.log", flashimages::Bytes{'o', 'l', 'd', '\n'});
        const program_result r = run_program(k_outputs_program, {"--log", log}, c.environment);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string logged = outputs_file_text(log);
        EXPECT_FALSE(outputs_contain(logged, "old\n")) << logged;
        EXPECT_EQ(outputs_contain(logged, k_outputs_first_report), c.reports) << logged;
    }
}

// A run that never starts (refused on its command line, help, a listing,
// the version) leaves no log file that it made, also one made through a
// link that named no file yet (the link stays), and an existing one as it
// was.
TEST(ProgramOutputs, ARunThatNeverStartsLeavesNoLogItMade)
{
    flashimages::Folder folder;
    const std::string made = folder / "made.log";
    const std::string kept = folder / "kept.log";
    folder.plain("kept.log", flashimages::Bytes{'o', 'l', 'd', '\n'});
    const std::string dangling = folder / "dangling.log";
    ASSERT_EQ(0, ::symlink("linked.log", dangling.c_str()));
    const struct {
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {{"-C", "nosuch.x=1"}, 1},
        {{"--help"}, 0},
        {{"--list-instances"}, 0},
        {{"-f", folder / "missing.cfg"}, 1},
        {{"-Q"}, 1}, // a valued option without its value, read before the export layer sees anything
        {{"--version"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        for (const std::string& log : {made, kept, dangling}) {
            std::vector<std::string> args = {"--log", log};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const program_result r = run_program(k_outputs_program, args);
            EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        }
        EXPECT_FALSE(outputs_file_exists(made));
        EXPECT_EQ(outputs_file_text(kept), "old\n");
        EXPECT_FALSE(outputs_file_exists(folder / "linked.log"));
        struct stat link {};
        EXPECT_EQ(0, ::lstat(dangling.c_str(), &link));
    }
    // A log named before another one is not the run's log.
    const program_result r =
        run_program(k_outputs_program, {"--log", made, "--log", folder / "second.log", "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(outputs_file_exists(made));
    EXPECT_TRUE(outputs_file_exists(folder / "second.log"));
}

// Output that cannot be written is named on standard error with the
// system's reason, and the run fails: standard output on a full device
// loses the --stat figures, a log on it every report, and a log past the
// file-size limit (the signal it would send at its default) the rest.
TEST(ProgramOutputs, OutputThatCannotBeWrittenFailsTheRun)
{
    flashimages::Folder folder;
    const std::string err = folder / "err.txt";
    const std::string out = folder / "out.txt";
    const struct {
        const char* what;
        std::string output;
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {"standard output", "/dev/full", {"--simlimit", "0.001", "--stat"},
         "ERROR: cannot write standard output: No space left on device\n"},
        {"the log", out, {"--simlimit", "0.001", "--log", "/dev/full"},
         "ERROR: option '--log': cannot write log file '/dev/full': No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_with_output_to(c.output, err, c.args), 1);
        EXPECT_TRUE(outputs_contain(outputs_file_text(err), c.error)) << outputs_file_text(err);
    }

    const std::string log = folder / "limited.log";
    const program_result limited =
        run_program("/usr/bin/env",
                    {"--default-signal=XFSZ", "prlimit", "--fsize=200", k_outputs_program, "--log", log, "--simlimit",
                     "0.001", "--stat"},
                    {"ZM_VYT_VERBOSITY_LEVEL=500"});
    EXPECT_EQ(limited.exit_code, 1) << "signal " << limited.signal;
    EXPECT_EQ(limited.err, "ERROR: option '--log': cannot write log file '" + log + "': File too large\n");
    EXPECT_TRUE(outputs_contain(limited.out, "--- statistics ---\n")) << limited.out;
    EXPECT_LE(outputs_file_text(log).size(), 200u);
}

// Every way the program ends after writing to standard output checks it as
// the end of a run does: help, the version, the listings, and a command
// line refused after the banner went out. Into a file each ends as before.
TEST(ProgramOutputs, EveryEndChecksStandardOutput)
{
    flashimages::Folder folder;
    const std::string err = folder / "err.txt";
    const std::string out = folder / "out.txt";
    const struct {
        std::vector<std::string> args;
        int exit_code; // with standard output in a file
    } cases[] = {
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"-l"}, 0},
        {{"--list-params"}, 0},
        {{"--list-instances"}, 0},
        {{"--version", "-C", "nosuch.x=1"}, 1},
    };
    const std::string lost = "ERROR: cannot write standard output: No space left on device\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run_with_output_to(out, err, c.args), c.exit_code) << outputs_file_text(err);
        EXPECT_FALSE(outputs_file_text(out).empty());
        EXPECT_FALSE(outputs_contain(outputs_file_text(err), lost)) << outputs_file_text(err);

        EXPECT_EQ(run_with_output_to("/dev/full", err, c.args), 1);
        EXPECT_TRUE(outputs_contain(outputs_file_text(err), lost)) << outputs_file_text(err);
    }
}

// A file the run writes that takes no data (a full device; past the
// file-size limit, its signal at the default) is an error of the run: the
// writer's own error line with the reason, exit code 1. The recorder's
// file, the parameter log; the UART, which writes only what the target
// sends, is tested with its component.
TEST(ProgramOutputs, AFileThatTakesNoDataFailsTheRun)
{
    flashimages::Folder folder;
    const std::string limited = folder / "limited.txt";
    const std::vector<std::string> prlimit = {"--default-signal=XFSZ", "prlimit", "--fsize=200"};
    const std::string recording = "vis_dashboard.recorder.recordingFileName=";
    const struct {
        const char* what;
        std::vector<std::string> limit; // the command the program runs under
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string error;
    } cases[] = {
        {"a recording on a full device", {}, {"-C", recording + "/dev/full"}, {},
         "ERROR: recorder: appendToFile(): error while writing file '/dev/full' for mode 'wb': No space left on "
         "device, disabling recording\n"},
        {"a recording past the limit", prlimit, {"-C", recording + limited}, {},
         "ERROR: recorder: appendToFile(): error while writing file '" + limited +
             "' for mode 'ab': File too large, disabling recording\n"},
        {"a parameter log on a full device", {}, {}, {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=/dev/full"},
         "ParamsLogger: Unable to write file '/dev/full': No space left on device\n"},
        {"a parameter log past the limit", prlimit, {}, {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + limited},
         "ParamsLogger: Unable to write file '" + limited + "': File too large\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.limit;
        if (!args.empty())
            args.push_back(k_outputs_program);
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--simlimit", "0.001"});
        std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const program_result r =
            run_program(c.limit.empty() ? k_outputs_program : "/usr/bin/env", args, environment);
        EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << "\n" << r.err;
        EXPECT_TRUE(outputs_contain(r.out + r.err, c.error)) << r.out << r.err;
    }
}

// An output FIFO nobody reads is refused at once with the component's own
// error line (the run goes on without the file and fails at its end); a
// folder as the UART's input is refused as a missing file is.
TEST(ProgramOutputs, ComponentFilesThatCannotBeUsedAreRefusedAtOnce)
{
    flashimages::Folder folder;
    const std::string fifo = folder / "nobody.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string dir = folder / "dir";
    ASSERT_EQ(0, ::mkdir(dir.c_str(), 0755));
    const struct {
        std::string parameter;
        std::string error;
    } cases[] = {
        {"host.uart0.out_file=" + fifo, "ERROR: uart0: could not open output file <" + fifo +
                                            "> for writing: No such device or address (nobody reads the FIFO)\n"},
        {"vis_dashboard.recorder.recordingFileName=" + fifo,
         "ERROR: recorder: appendToFile(): error while opening file '" + fifo +
             "' for mode 'wb': No such device or address (nobody reads the FIFO), disabling recording\n"},
        {"host.uart0.in_file=" + dir,
         "ERROR: uart0: could not open input file <" + dir + "> for reading: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        programtest::program_run run(k_outputs_program, {"-C", c.parameter, "--simlimit", "0.001"},
                                     {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
        const program_result r = run.finish(20000);
        EXPECT_EQ(r.exit_code, 1) << "killed after 20 s: " << r.signal;
        EXPECT_TRUE(outputs_contain(r.out, c.error)) << r.out;
    }
}

} // namespace
