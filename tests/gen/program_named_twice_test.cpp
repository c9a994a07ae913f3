// A file the real program's run names for more than one use: an output on
// the file of an input, or of another output, would destroy it, so the run
// is refused before anything is written (one line naming both uses, exit
// code 1); what may share a file (devices, pipes, two inputs, a persistent
// flash) runs as before.
#include "another_user.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/other_user.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_twice_program = VELMORA_PROGRAM;
const std::vector<std::string> k_twice_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
const std::string k_twice_refused = "': the run does not start and writes nothing\n";

// What each entry of `folder` is: a file's bytes, a link's target, or
// what else it is (another user's folder: nothing there is followed or
// waited on).
std::map<std::string, std::string> twice_snapshot(const hosttest::LentFolder& folder)
{
    std::map<std::string, std::string> entries;
    for (const std::string& name : folder.names()) {
        std::string target;
        struct stat status {};
        const hosttest::CheckedRead file = folder.read(name);
        entries[name] = folder.readLink(name, target) ? "link " + target
                        : file.read                   ? file.bytes
                        : folder.status(name, status) ? "mode " + std::to_string(status.st_mode)
                                                      : "gone";
    }
    return entries;
}

// The files the cases name: a 1 MiB card image, a flash image and a cut
// one, a configuration file, an application, a UART input, a fast-memory
// configuration, and a link and a hard link to the card image.
struct twice_files {
    twice_files()
    {
        folder.plain("card.img", flashimages::pattern(1 << 20, 7));
        folder.gzip("image.gz", flashimages::pattern(1 << 20, 9));
        const flashimages::Bytes whole = folder.raw("image.gz");
        folder.plain("cut.gz", flashimages::Bytes(whole.begin(), whole.begin() + whole.size() / 2));
        const std::string setting = "host.uart0.baud_rate=9600\n";
        folder.plain("run.cfg", flashimages::Bytes(setting.begin(), setting.end()));
        folder.plain("app.elf", flashimages::pattern(4096, 1));
        folder.plain("input.txt", flashimages::Bytes{'h', 'i', '\n'});
        folder.plain("fast.cfg", flashimages::Bytes());
        EXPECT_EQ(0, ::symlink("card.img", (folder / "card.link").c_str()));
        EXPECT_EQ(0, ::link((folder / "card.img").c_str(), (folder / "card.hard").c_str()));
    }
    std::string operator/(const std::string& name) const { return folder / name; }

    flashimages::Folder folder;
};

// Each output named on the file of another use: refused before the run,
// the line naming both, every file as it was and none made.
TEST(ProgramNamedTwice, AnOutputOnTheFileOfAnotherUseIsRefusedAndNothingIsWritten)
{
    const twice_files f;
    const std::string card = f / "card.img";
    const std::string cut = f / "cut.gz";
    const std::string image = f / "image.gz";
    const std::string config = f / "run.cfg";
    const std::string app = f / "app.elf";
    const std::string fresh = f / "new.gz";
    const std::string freshLog = f / "new.log";
    const std::string input = f / "input.txt";
    const auto writes = [](const std::string& output, const std::string& file) {
        return "ERROR: " + output + " writes '" + file + "', the file that ";
    };
    const auto parameter = [](const std::string& name) { return "parameter '" + name + "'"; };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string refusal;
    };
    const Case cases[] = {
        {"a card image as a UART's output",
         {"-C", "board.msd_mmc.p_mmc_file=" + card, "-C", "host.uart0.out_file=" + card},
         {},
         writes(parameter("host.uart0.out_file"), card) + parameter("board.msd_mmc.p_mmc_file") + " reads as '" +
             card + k_twice_refused},
        {"the card image by a link and by a hard link",
         {"-C", "board.msd_mmc.p_mmc_file=" + (f / "card.hard"), "-C", "host.uart1.out_file=" + (f / "card.link")},
         {},
         writes(parameter("host.uart1.out_file"), f / "card.link") + parameter("board.msd_mmc.p_mmc_file") +
             " reads as '" + (f / "card.hard") + k_twice_refused},
        {"the configuration file as the log",
         {"-f", config, "--log", config},
         {},
         writes("option '--log'", config) + "option '-f' reads as '" + config + k_twice_refused},
        {"the configuration file as the log, with the start's reports",
         {"-f", config, "--log", config},
         {"ZM_VYT_VERBOSITY_LEVEL=500"},
         writes("option '--log'", config) + "option '-f' reads as '" + config + k_twice_refused},
        {"the application as the log",
         {"--application", app, "--log", app},
         {},
         writes("option '--log'", app) + "option '--application' reads as '" + app + k_twice_refused},
        {"a flash image as the log",
         {"-C", "board.flashloader0.fname=" + image, "--log", image},
         {},
         writes("option '--log'", image) + parameter("board.flashloader0.fname") + " reads as '" + image +
             k_twice_refused},
        {"a cut flash image saved back, and by the other loader",
         {"-C", "board.flashloader0.fname=" + cut, "-C", "board.flashloader0.fnameWrite=" + cut, "-C",
          "extsys_harness0.extsys_flashloader.fnameWrite=" + cut},
         {},
         writes(parameter("extsys_harness0.extsys_flashloader.fnameWrite"), cut) +
             parameter("board.flashloader0.fname") + " reads as '" + cut + k_twice_refused},
        {"a persistent flash image as the recording",
         {"-C", "board.flashloader0.fname=" + image, "-C", "board.flashloader0.fnameWrite=" + image, "-C",
          "vis_dashboard.recorder.recordingFileName=" + image},
         {},
         writes(parameter("vis_dashboard.recorder.recordingFileName"), image) +
             parameter("board.flashloader0.fname") + " reads as '" + image + k_twice_refused},
        {"two outputs on a new file, by two names",
         {"-C", "board.flashloader0.fnameWrite=" + fresh, "-C",
          "vis_dashboard.recorder.recordingFileName=" + f.folder.path() + "/./new.gz"},
         {},
         writes(parameter("board.flashloader0.fnameWrite"), fresh) +
             parameter("vis_dashboard.recorder.recordingFileName") + " writes as '" + f.folder.path() +
             "/./new.gz" + k_twice_refused},
        {"the log it would make as a UART's output",
         {"--log", freshLog, "-C", "host.uart0.out_file=" + freshLog},
         {},
         writes("option '--log'", freshLog) + parameter("host.uart0.out_file") + " writes as '" + freshLog +
             k_twice_refused},
        {"a UART's input as its output",
         {"-C", "host.uart0.in_file=" + input, "-C", "host.uart0.out_file=" + input},
         {},
         writes(parameter("host.uart0.out_file"), input) + parameter("host.uart0.in_file") + " reads as '" + input +
             k_twice_refused},
        {"the configuration file as the parameter log",
         {"-f", config},
         {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + config},
         writes("environment variable 'ZOLVAR_LOGPARAMS_FILE'", config) + "option '-f' reads as '" + config +
             k_twice_refused},
        {"the fast-memory configuration as a UART's output",
         {"-C", "se.uart0.out_file=" + (f / "fast.cfg")},
         {"ZOLVAR_FASTRAM=" + (f / "fast.cfg")},
         writes(parameter("se.uart0.out_file"), f / "fast.cfg") + "environment variable 'ZOLVAR_FASTRAM' reads as '" +
             (f / "fast.cfg") + k_twice_refused},
    };
    const std::map<std::string, std::string> before = twice_snapshot(f.folder.entries());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--simlimit", "0.001"});
        std::vector<std::string> environment = k_twice_headless;
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const program_result r = run_program(k_twice_program, args, environment);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_EQ(r.err, c.refusal);
        EXPECT_TRUE(twice_snapshot(f.folder.entries()) == before) << "a file changed, or one was made";
    }
}

// The region file the host's firewall finds by its fixed name in the
// working folder, named for an output: the refusal names the firewall, not
// a parameter no user may set or list.
TEST(ProgramNamedTwice, TheFirewallsRegionFileIsNamedAsTheFirewallsOwn)
{
    flashimages::Folder folder;
    const std::string regions = "{\"FirewallComponents\": []}\n";
    folder.plain("Velmora_FW.json", flashimages::Bytes(regions.begin(), regions.end()));
    const std::map<std::string, std::string> before = twice_snapshot(folder.entries());
    const program_result r = run_program(
        "/usr/bin/env",
        {"--chdir=" + folder.path(), k_twice_program, "-C", "host.uart0.out_file=Velmora_FW.json", "--simlimit", "0.001"},
        k_twice_headless);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "ERROR: parameter 'host.uart0.out_file' writes 'Velmora_FW.json', the file that the firewall "
                     "'host.firewall', for its region file, reads as 'Velmora_FW.json" +
                         k_twice_refused);
    EXPECT_TRUE(twice_snapshot(folder.entries()) == before) << "a file changed, or one was made";
}

// What may share a file runs as before: the same image loaded and saved
// back by its loader (a persistent flash), two inputs on one file, and
// devices and pipes named for several outputs. The recorder's own pair
// is refused by the recorder, as ever.
TEST(ProgramNamedTwice, WhatMayShareAFileRunsAsBefore)
{
    const twice_files f;
    const std::string image = f / "image.gz";
    const std::string recording = f / "run.cfg";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::string said; // on standard output
    };
    const Case cases[] = {
        {"a persistent flash",
         {"-C", "board.flashloader0.fname=" + image, "-C", "board.flashloader0.fnameWrite=" + image},
         0,
         "INFO: IoT_Velmora.board.flashloader0: FlashLoader: Saved 64MB to file '" + image + "'\n"},
        {"two inputs on one file",
         {"-C", "board.flashloader0.fname=" + image, "-C", "extsys_harness0.extsys_flashloader.fname=" + image, "-C",
          "host.uart0.in_file=" + image},
         0,
         "INFO: IoT_Velmora.extsys_harness0.extsys_flashloader: FlashLoader: Loaded "},
        {"devices and a pipe for several outputs",
         {"-C", "host.uart0.out_file=/dev/stdout", "-C", "host.uart1.out_file=/dev/stdout", "-C",
          "se.trustedBootROMloader.fnameWrite=/dev/null", "-C", "extsys0.uart0.out_file=/dev/null", "-C",
          "se.uart0.in_file=/dev/null", "--log", "/dev/null"},
         0,
         "INFO: IoT_Velmora.se.trustedBootROMloader: FlashLoader: Saved 0MB to file '/dev/null'\n"},
        {"the recorder's own pair",
         {"-C", "vis_dashboard.recorder.recordingFileName=" + recording, "-C",
          "vis_dashboard.recorder.playbackFileName=" + recording},
         1,
         "ERROR: recorder: recordingFileName and playbackFileName name the same file '" + recording +
             "', disabling recording\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--simlimit", "0.001"});
        const program_result r = run_program(k_twice_program, args, k_twice_headless);
        EXPECT_EQ(r.exit_code, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
}

// As a user who is not root: the refusal does not rest on root's
// permissions, and the image that user owns stays as it was.
TEST(ProgramNamedTwice, TheRefusalHoldsForAnotherUser)
{
    const programtest::another_user nobody(k_twice_program);
    const twice_files f;
    const std::string unavailable = nobody.unavailable_for(f.folder.path());
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string card = f / "card.img";
    ASSERT_TRUE(f.folder.entries().changeOwner("card.img", hosttest::otherUser(), hosttest::otherUsersGroup()));
    ASSERT_TRUE(f.folder.lend(hosttest::otherUser(), hosttest::otherUsersGroup()));
    const std::map<std::string, std::string> before = twice_snapshot(f.folder.entries());
    programtest::program_run run(
        nobody.setpriv(),
        nobody.arguments({"-C", "board.msd_mmc.p_mmc_file=" + card, "-C", "host.uart0.out_file=" + f.folder.path() +
                                                                              "/card.link",
                          "--simlimit", "0.001"}),
        k_twice_headless, nobody.started());
    const program_result r = run.finish(60000);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "ERROR: parameter 'host.uart0.out_file' writes '" + f.folder.path() +
                         "/card.link', the file that parameter 'board.msd_mmc.p_mmc_file' reads as '" + card +
                         k_twice_refused);
    EXPECT_TRUE(twice_snapshot(f.folder.entries()) == before) << "a file changed, or one was made";
}

} // namespace
