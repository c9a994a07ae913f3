// Messages of the real program that show a user's text: each shows it
// through the one echo, which escapes control characters, so that a name or
// value a user gives cannot drive the terminal that shows the output; and
// files the program cannot open are reported once, with the system's
// reason.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/image_files.h"
#include "tests/host/other_user.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_messages_program = VELMORA_PROGRAM;

// No window, whatever the desktop the tests run on.
const std::vector<std::string> k_no_display = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

std::size_t messages_count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A text that clears the screen: a control character, an escape sequence,
// and U+009B (the one-byte control sequence introducer) as UTF-8.
const std::string k_clearing = "x\x01\x1b[2J\xc2\x9by";
const std::string k_clearing_shown = "x\\x01\\x1b[2J\\xc2\\x9by";

// Every message that shows a user's text, given `k_clearing` in a
// parameter, an environment variable, an option or a file: the output holds
// the text escaped, and none of its control bytes.
TEST(ProgramMessages, AUsersTextIsShownEscaped)
{
    imagefiles::Folder folder;
    const std::string missing = "/no/such/" + k_clearing;
    const std::string application = folder.make(k_clearing, 16, 16);
    const std::string configuration = folder.missing("clearing.cfg");
    std::ofstream(configuration, std::ios::binary) << "diagnostics=0\n" << k_clearing << "=1\n";
    // A library that loads but holds no registry: the loader's words name it.
    const std::string library = folder.missing(k_clearing + ".so");
    {
        const std::string beside = k_messages_program.substr(0, k_messages_program.rfind('/') + 1);
        std::ifstream from(beside + "libqorctmodel.so", std::ios::binary);
        std::ofstream(library, std::ios::binary) << from.rdbuf();
    }
    const auto usernet = [](const std::string& parameter) {
        return std::vector<std::string>{"-C", "board.smsc_91c111.enabled=true", "-C",
                                        "board.hostbridge.userNetworking=true", "-C", parameter};
    };
    const std::string regions = "host.zic_adaptor.Zicv3_reserved_regions.";
    struct message_case {
        std::string what;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        // The program keeps its singletons in the user's table in /dev/shm.
        bool without_the_registry = false;
    };
    const message_case cases[] = {
        {"ZOLVAR_BUS_SLAVE_UNALIGNED", {}, {"ZOLVAR_BUS_SLAVE_UNALIGNED=" + k_clearing}},
        {"ZOLVAR_SMSC_INTERFACE", {"-C", "board.smsc_91c111.enabled=true"}, {"ZOLVAR_SMSC_INTERFACE=" + k_clearing}},
        {"ZOLVAR_LOGPARAMS_FILE", {}, {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + missing}},
        {"ZOLVAR_SINGLETON_REGISTRY", {}, {"ZOLVAR_SINGLETON_REGISTRY=" + missing}, true},
        {"ZOLVAR_SINGLETON_REGISTRY without the registry", {}, {"ZOLVAR_SINGLETON_REGISTRY=" + library}, true},
        {"ZOLVAR_FASTRAM", {}, {"ZOLVAR_FASTRAM=" + missing}},
        {"--log", {"--log", missing}, {}},
        {"-a", {"-a", "host.cluster0.cpu0=" + application}, {}},
        {"-f", {"-f", configuration}, {}},
        {"uart revision", {"-C", "host.uart0.revision=" + k_clearing}, {}},
        {"uart output file", {"-C", "host.uart0.out_file=" + missing}, {}},
        {"uart input file", {"-C", "host.uart0.in_file=" + missing}, {}},
        {"terminal address", {"-C", "host.host_terminal_0.listen_address=" + k_clearing}, {}},
        {"firewall list", {"-C", "host.firewall.MA_SPT=" + k_clearing}, {}},
        {"peripheral ID", {"-C", regions + "periphid_24=" + k_clearing}, {}},
        {"generic peripheral ID", {"-C", regions + "periphid_generic=" + k_clearing}, {}},
        {"card type", {"-C", "board.msd_mmc.card_type=" + k_clearing}, {}},
        {"card image", {"-C", "board.msd_mmc.p_mmc_file=" + missing}, {}},
        {"flash image", {"-C", "board.flashloader0.fname=" + missing}, {}},
        {"flash image written", {"-C", "board.flashloader0.fnameWrite=" + missing}, {}},
        {"recording", {"-C", "vis_dashboard.recorder.recordingFileName=" + missing}, {}},
        {"playback", {"-C", "vis_dashboard.recorder.playbackFileName=" + missing}, {}},
        {"user network subnet", usernet("board.hostbridge.userNetSubnet=" + k_clearing), {}},
        {"user network ports", usernet("board.hostbridge.userNetPorts=" + k_clearing), {}},
    };
    const auto shows_it_escaped = [&](const message_case& c) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--simlimit", "0.001"});
        std::vector<std::string> environment = k_no_display;
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        programtest::program_run run(k_messages_program, args, environment);
        const program_result r = run.finish(20000);
        const std::string output = r.out + r.err;
        EXPECT_NE(output.find(k_clearing_shown), std::string::npos) << output;
        EXPECT_EQ(output.find_first_of("\x01\x1b"), std::string::npos) << output;
        EXPECT_EQ(output.find("\xc2\x9b"), std::string::npos) << output;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Its table goes with a /dev/shm of the row's own.
        if (c.without_the_registry)
            hosttest::withAPrivateSharedMemoryFolder([&] { shows_it_escaped(c); });
        else
            shows_it_escaped(c);
    }
}

// A name that holds the four characters \x1b (a backslash, x, 1, b) is
// shown with its backslash doubled, so that it does not read as a name
// holding ESC.
TEST(ProgramMessages, ABackslashIsShownDoubled)
{
    programtest::program_run run(k_messages_program, {"-f", "no\\x1bsuch", "--simlimit", "0.001"}, k_no_display);
    const program_result r = run.finish(20000);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string output = r.out + r.err;
    EXPECT_NE(output.find("ERROR: option '-f': cannot read configuration file 'no\\\\x1bsuch': "
                          "No such file or directory\n"),
              std::string::npos)
        << output;
}

// A ZOLVAR_FASTRAM name longer than the 260 characters a name may have ends
// the run with exit code 1, as a FastRAM file that cannot be opened does,
// instead of running without the configuration it names.
TEST(ProgramMessages, AFastRAMNameTooLongEndsTheRun)
{
    const std::string name = "/tmp/" + std::string(295, 'f');
    std::vector<std::string> environment = k_no_display;
    environment.push_back("ZOLVAR_FASTRAM=" + name);
    programtest::program_run run(k_messages_program, {"--simlimit", "0.001"}, environment);
    const program_result r = run.finish(20000);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(messages_count(r.err, "FastRAM: ERROR - ZOLVAR_FASTRAM names a file of 300 characters, more than the "
                                    "260 allowed\n"),
              1u)
        << r.err;
}

// A recording that cannot be opened is reported once, with the reason, and
// the run fails at its end.
TEST(ProgramMessages, ARecordingThatCannotBeOpenedIsReportedOnceWithItsReason)
{
    const std::string file = "/no/such/folder/events.txt";
    programtest::program_run run(
        k_messages_program, {"-C", "vis_dashboard.recorder.recordingFileName=" + file, "--simlimit", "0.001"},
        k_no_display);
    const program_result r = run.finish(20000);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(messages_count(r.out + r.err, "disabling recording"), 1u) << r.out << r.err;
    EXPECT_EQ(messages_count(r.out, "ERROR: recorder: appendToFile(): error while opening file '" + file +
                                        "' for mode 'wb': No such file or directory, disabling recording\n"),
              1u)
        << r.out;
}

// As a user without root's overriding permissions, in a folder whose
// Velmora_FW.json that user may not read: the file is there, so it is
// refused with the system's reason, not taken for missing.
TEST(ProgramMessages, ARegionFileThatCannotBeReadSaysWhy)
{
    const programtest::another_user nobody(k_messages_program);
    if (!nobody.unavailable().empty())
        GTEST_SKIP() << nobody.unavailable();
    imagefiles::Folder folder;
    const std::string closed = programtest::closed_folder_on_the_way(folder.missing(""));
    if (!closed.empty())
        GTEST_SKIP() << hosttest::otherUserText() << " cannot reach " << folder.missing("") << " (" << closed << ")";
    folder.make("Velmora_FW.json", 0, 0, 0000);
    std::vector<std::string> args = {"--chdir=" + folder.missing("")};
    const std::vector<std::string> command = nobody.command({"--simlimit", "0.001"});
    args.insert(args.end(), command.begin(), command.end());
    programtest::program_run run("/usr/bin/env", args, k_no_display);
    const program_result r = run.finish(20000);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(messages_count(r.out, "ERROR: Velmora_FW.json: unable to read file: Permission denied\n"), 1u)
        << r.out;
}

} // namespace
