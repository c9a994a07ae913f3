// The probe that finds the cases that depend on who runs them, preloaded
// into a small case of real tools: which calls it records, for which case,
// and that each call still does what it did.
#include "tests/gen/program_runner.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace whorunstest {

const std::string k_probe = VELMORA_WHO_RUNS_PROBE;

std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The record's lines, each "<case>\t<call>\t<program>".
struct recorded {
    std::string theCase, call, program;
    bool operator<(const recorded& o) const
    {
        return theCase != o.theCase ? theCase < o.theCase : call != o.call ? call < o.call : program < o.program;
    }
};

std::vector<recorded> linesOf(const std::string& text)
{
    std::vector<recorded> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

class WhoRunsProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_EQ(0, ::mkdir((folder_ / "own").c_str(), 0755));
        // A program of "the build": a copy of id, which asks who it is.
        const std::string id = textOf("/usr/bin/id");
        ASSERT_FALSE(id.empty()) << "no /usr/bin/id";
        std::ofstream(folder_ / "own/id", std::ios::binary) << id;
        ASSERT_EQ(0, ::chmod((folder_ / "own/id").c_str(), 0755));
        std::ofstream(record()).flush();
        std::ofstream(folder_ / "file").flush();
    }
    std::string record() const { return folder_ / "record"; }

    // sh runs `script` with `arguments` after it ($1 ...), the probe
    // preloaded.
    programtest::program_result run(const std::string& script, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> words = {"-c", script, "sh"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return programtest::run_program("/bin/sh", words,
                                        {"LD_PRELOAD=" + k_probe, "VELMORA_WHO_RUNS_RECORD=" + record(),
                                         "VELMORA_WHO_RUNS_OWN=" + (folder_ / "own"), "OWN=" + (folder_ / "own"),
                                         "FILE=" + (folder_ / "file"), "VELMORA_WHO_RUNS_CASE="});
    }

    hosttest::ScratchFolder folder_{"who_runs"};
};

// A case's own program asking who it is and a tool changing a file's
// owner are recorded under the case's command line, as ctest prints it,
// each kind once for each process; the shell's and the tool's own asking
// is not. A process that runs a test program again with a filter of its
// own still belongs to the outer case. Each call answers as without the
// probe.
TEST_F(WhoRunsProbe, RecordsWhatACaseAsksAndChangesUnderItsCommandLine)
{
    const std::string script = "\"$OWN/id\" -u; \"$OWN/id\" -u >/dev/null; chown \"$(id -u):$(id -g)\" \"$FILE\"; "
                               "sh -c '\"$OWN/id\" -u' inner --gtest_filter=Inner.Case";
    const programtest::program_result r = run(script, {"--gtest_filter=Suite.Case", "a word"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(::geteuid()) + "\n" + std::to_string(::geteuid()) + "\n");
    struct stat file {};
    ASSERT_EQ(0, ::stat((folder_ / "file").c_str(), &file));
    EXPECT_EQ(file.st_uid, ::getuid());

    const std::string theCase = "/bin/sh \"-c\" \"" + script + "\" \"sh\" \"--gtest_filter=Suite.Case\" \"a word\"";
    const std::vector<recorded> lines = linesOf(textOf(record()));
    std::multiset<std::string> calls;
    std::set<std::string> programs;
    for (const recorded& line : lines) {
        EXPECT_EQ(line.theCase, theCase);
        calls.insert(line.call);
        programs.insert(line.program);
    }
    // id asks for the effective user once in each of its three runs; chown
    // changes an owner, through one call or another.
    EXPECT_EQ(calls.count("geteuid"), 3u) << textOf(record());
    EXPECT_EQ(calls.count("fchownat") + calls.count("chown") + calls.count("lchown"), 1u) << textOf(record());
    for (const std::string& program : programs)
        EXPECT_TRUE(program == folder_ / "own/id" || program.find("chown") != std::string::npos) << program;
}

// A process that belongs to no case (no test program's filter on the way)
// and one without the record's name record nothing, and run as before.
TEST_F(WhoRunsProbe, OutsideACaseNothingIsRecorded)
{
    EXPECT_EQ(run("\"$OWN/id\" -u; chown \"$(id -u)\" \"$FILE\"", {}).exit_code, 0);
    EXPECT_EQ(textOf(record()), "");
    const programtest::program_result r = programtest::run_program(
        "/bin/sh", {"-c", "\"$0\" -u", folder_ / "own/id", "--gtest_filter=Suite.Case"},
        {"LD_PRELOAD=" + k_probe, "VELMORA_WHO_RUNS_RECORD=", "VELMORA_WHO_RUNS_CASE=",
         "VELMORA_WHO_RUNS_OWN=" + (folder_ / "own")});
    EXPECT_EQ(r.out, std::to_string(::getuid()) + "\n");
    EXPECT_EQ(textOf(record()), "");
}

// A case that runs a program under a low file size limit: the record,
// larger than that, takes no line from it, and the limit's signal never
// ends a process that only asked who it is.
TEST_F(WhoRunsProbe, AProcessUnderAFileSizeLimitIsNotEndedByTheRecord)
{
    const std::string earlier(200, 'x');
    std::ofstream(record(), std::ios::binary) << earlier << "\n";
    const programtest::program_result r =
        run("exec prlimit --fsize=100 \"$OWN/id\" -u", {"--gtest_filter=Suite.Case"});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(::geteuid()) + "\n");
    EXPECT_EQ(textOf(record()), earlier + "\n");
}

} // namespace whorunstest
