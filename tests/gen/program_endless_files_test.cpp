// Files a user names that never end, or that an editor saved with a
// byte-order mark, through the real program: each read ends at once with an
// error naming the file, within a memory cap a user's service might set.
#include "program_runner.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_endless_program = VELMORA_PROGRAM;

bool endless_contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The program in `folder` under `prlimit --as=4000000000`, through env,
// which finds prlimit on PATH (both exec, so the child is the program);
// killed after ten seconds, so that one which never ends, or floods its
// output, fails its test instead of hanging it.
program_result run_capped(const std::string& folder, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {})
{
    std::vector<std::string> args = {"--chdir=" + folder, "prlimit", "--as=4000000000", k_endless_program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    programtest::program_run run("/usr/bin/env", args, environment);
    return run.finish(10000);
}

const long k_peak_kib = 600 * 1024;

TEST(ProgramEndlessFiles, AConfigurationFileThatNeverEndsIsRefusedAtOnce)
{
    imagefiles::Folder folder;
    const program_result r = run_capped(folder.missing(""), {"-f", "/dev/zero"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err, "ERROR: /dev/zero:1: line too long (more than 65536 bytes)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_LT(r.peak_memory_kib, k_peak_kib);
}

// The firewall reads Velmora_FW.json from the working folder.
TEST(ProgramEndlessFiles, ARegionFileLinkedToDevZeroIsRefusedAtOnce)
{
    imagefiles::Folder folder;
    const std::string link = folder.missing("Velmora_FW.json");
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    const program_result r = run_capped(folder.missing(""), {"--simlimit", "0.001"});
    ::unlink(link.c_str());
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_TRUE(endless_contains(
        r.out, "ERROR: Velmora_FW.json: unable to read file: larger than 4 MiB, more than any region file holds\n"))
        << r.out;
    EXPECT_LT(r.peak_memory_kib, k_peak_kib);
}

TEST(ProgramEndlessFiles, AFastRamConfigurationThatNeverEndsEndsWithTwoLines)
{
    imagefiles::Folder folder;
    const program_result r =
        run_capped(folder.missing(""), {"--simlimit", "0.001"}, {"ZOLVAR_FASTRAM=/dev/zero"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_LT(r.err.size(), 5u << 20);
    EXPECT_EQ(r.err.substr(0, 4096), "FastRAM: ERROR - Line 1, line too long (more than 65536 characters)\n"
                                     "FastRAM: ERROR - exit because of configuration failure in '/dev/zero'\n");
}

TEST(ProgramEndlessFiles, APlaybackFileThatNeverEndsDisablesPlayback)
{
    imagefiles::Folder folder;
    const program_result r = run_capped(
        folder.missing(""), {"--simlimit", "0.001", "-C", "vis_dashboard.recorder.playbackFileName=/dev/zero"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_TRUE(endless_contains(
        r.out, "ERROR: /dev/zero:1: line too long (more than 65536 characters), disabling playback\n"))
        << r.out.substr(0, 4096);
}

// The program in `folder` under `prlimit --as=2000000000`, started by bash
// so that /dev/fd/3 reads what `feed` writes, as <(feed) would give it
// (/dev/null without a feed). Its output goes through `head -c 200000`, so
// a program that floods it ends by SIGPIPE instead of filling this test's
// memory; killed after twenty seconds.
program_result run_fed(const std::string& folder, const std::string& feed, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment)
{
    const std::string opened = feed.empty() ? "exec 3</dev/null" : "exec 3< <(exec " + feed + " 2>/dev/null)";
    const std::string script = opened + " && cd \"$1\" && shift"
                               " && exec > >(exec head -c 200000) 2> >(exec head -c 200000 >&2)"
                               " && exec prlimit --as=2000000000 \"$@\"";
    std::vector<std::string> args = {"-c", script, "bash", folder, k_endless_program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    programtest::program_run run("/bin/bash", args, environment);
    return run.finish(20000);
}

// Every reader of a file a user names, given a source that never ends
// (/dev/urandom, or the endless short lines of <(yes ...)) or a file only
// big: each ends at once with exit code 1 and an error that names the file
// and the bound it passed, its output small and its memory far from the
// cap. The region file is the working folder's Velmora_FW.json.
TEST(ProgramEndlessFiles, EveryReaderEndsAnEndlessOrBigFileAtItsBound)
{
    imagefiles::Folder folder;
    const std::string numbers = folder.missing("numbers.json");
    {
        std::ofstream file(numbers, std::ios::binary);
        file << '[';
        for (std::size_t i = 0; i < (16u << 20) / 2 - 2; ++i) // a byte under 16 MiB
            file << "0,";
        file << "0]";
    }
    const std::string objects = folder.missing("objects.json");
    {
        std::ofstream file(objects, std::ios::binary);
        const std::string head = "{\"FirewallComponents\": [";
        file << head;
        for (std::size_t size = head.size(); size + 3 + 3 <= (4u << 20); size += 3)
            file << "{},";
        file << "{}]}";
    }
    const std::string fed = "/dev/fd/3";
    const std::string playback = "vis_dashboard.recorder.playbackFileName=";
    const std::string record = "E 0 0 KEYDOWN 0x1c 0 0 0 0 0 NULL";
    const struct {
        std::string what;
        std::string feed;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string regions; // what Velmora_FW.json links to
        std::string message; // in the output
    } cases[] = {
        {"-f /dev/urandom", "", {"-f", "/dev/urandom"}, {}, "", "ERROR: /dev/urandom:"},
        {"-f <(yes diagnostics=0)", "yes diagnostics=0", {"-f", fed}, {}, "",
         "ERROR: " + fed + ": larger than 1 MiB, more than any configuration file holds\n"},
        {"ZOLVAR_FASTRAM=/dev/urandom", "", {"--simlimit", "0.001"}, {"ZOLVAR_FASTRAM=/dev/urandom"}, "",
         "FastRAM: ERROR - '/dev/urandom' is larger than 1024 KiB, more than any configuration holds\n"},
        {"ZOLVAR_FASTRAM=<(yes A)", "yes A", {"--simlimit", "0.001"}, {"ZOLVAR_FASTRAM=" + fed}, "",
         "FastRAM: ERROR - '" + fed + "' is larger than 1024 KiB, more than any configuration holds\n"},
        {"Velmora_FW.json as /dev/urandom", "", {"--simlimit", "0.001"}, {}, "/dev/urandom",
         "ERROR: Velmora_FW.json: unable to read file: larger than 4 MiB, more than any region file holds\n"},
        {"Velmora_FW.json as <(yes 0,)", "yes 0,", {"--simlimit", "0.001"}, {}, fed,
         "ERROR: Velmora_FW.json: unable to read file: larger than 4 MiB, more than any region file holds\n"},
        {"Velmora_FW.json of nearly 16 MiB of numbers", "", {"--simlimit", "0.001"}, {}, numbers,
         "ERROR: Velmora_FW.json: unable to read file: larger than 4 MiB, more than any region file holds\n"},
        {"Velmora_FW.json of 4 MiB of empty objects", "", {"--simlimit", "0.001"}, {}, objects,
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: FirewallComponents[0].ComponentID is missing\n"},
        {"playback of /dev/urandom", "", {"--simlimit", "0.001", "-C", playback + "/dev/urandom"}, {}, "",
         "ERROR: /dev/urandom:"},
        {"playback of <(yes E)", "yes E", {"--simlimit", "0.001", "-C", playback + fed}, {}, "",
         "ERROR: " + fed +
             ":33: 33 lines are no record of a recording, more than 32 and more than the 0 records before them, "
             "disabling playback\n"},
        {"playback of <(yes " + record + ")", "yes '" + record + "'", {"--simlimit", "0.001", "-C", playback + fed},
         {}, "", "ERROR: " + fed + ": larger than 64 MiB, more than any recording holds, disabling playback\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = folder.missing("Velmora_FW.json");
        if (!c.regions.empty()) {
            ASSERT_EQ(::symlink(c.regions.c_str(), link.c_str()), 0);
        }
        const program_result r = run_fed(folder.missing(""), c.feed, c.args, c.environment);
        ::unlink(link.c_str());
        EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << "\n" << r.err.substr(0, 2000);
        EXPECT_LT(r.out.size() + r.err.size(), 100u * 1024);
        EXPECT_LT(r.peak_memory_kib, k_peak_kib);
        EXPECT_TRUE(endless_contains(r.out + r.err, c.message)) << r.out.substr(0, 2000) << r.err.substr(0, 2000);
    }
    ::unlink(numbers.c_str());
    ::unlink(objects.c_str());
}

// As some editors save it: the mark is no part of the first name. Other
// control characters are shown escaped.
TEST(ProgramEndlessFiles, AConfigurationFileWithAByteOrderMarkIsRead)
{
    imagefiles::Folder folder;
    const std::string bom = folder.missing("bom.cfg");
    std::ofstream(bom, std::ios::binary) << "\xEF\xBB\xBFhost.HostSysId.NUM_HOST_CPU=2\n";
    const std::string control = folder.missing("control.cfg");
    std::ofstream(control, std::ios::binary) << "host.HostSysId.NUM_HOST_CPU=2\n\x1ahost.x=1\n";
    program_result r = programtest::run_program(k_endless_program, {"-f", bom, "--version"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = programtest::run_program(k_endless_program, {"-f", control, "--version"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "ERROR: " + control + ":2: unknown parameter '\\x1ahost.x' (see --list-params)\n");
    ::unlink(bom.c_str());
    ::unlink(control.c_str());
}

} // namespace
