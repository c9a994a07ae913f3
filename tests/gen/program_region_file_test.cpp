// The firewall's region file (the working folder's Velmora_FW.json) through
// the real program: a small file whose keys look like an element's path is
// refused with the region file's error, in memory far below what the
// numbers in those keys would count.
#include "program_runner.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using programtest::program_result;

const std::string k_region_file_program = VELMORA_PROGRAM;

TEST(ProgramRegionFile, AKeyHoldingAnElementsPathIsARegionFileError)
{
    const struct {
        const char* what;
        std::string text;
        std::string message; // in the output
    } cases[] = {
        {"an index past 64 bits", "{\"FirewallComponents/123456789012345678901\": 1}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"an index of 300 million", "{\"FirewallComponents/300000000\": 1}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"an index past 32 bits", "{\"FirewallComponents/4294967296\": 1}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"an index as a member of an object", "{\"FirewallComponents\": {\"300000000\": 1}}",
         "ERROR: Velmora_FW.json:1: Ill-formatted input file: \"FirewallComponents\" is not an array\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        imagefiles::Folder folder;
        std::ofstream(folder.missing("Velmora_FW.json"), std::ios::binary) << c.text;
        programtest::program_run run("/usr/bin/env", {"--chdir=" + folder.path(), k_region_file_program,
                                                      "--simlimit", "0.001"});
        const program_result r = run.finish(20000);
        EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << "\n" << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("uncaught exception"), std::string::npos) << r.out << r.err;
        EXPECT_LT(r.peak_memory_kib, 400L * 1024);
    }
}

} // namespace
