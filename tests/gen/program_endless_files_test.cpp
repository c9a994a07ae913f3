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
        r.out, "ERROR: Velmora_FW.json: unable to read file: larger than 16 MiB, more than any region file holds\n"))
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
