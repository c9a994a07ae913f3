// The probe that finds the cases that depend on who runs them, preloaded
// into a small case: a stand-in test program that asks who it is, and the
// real tools it runs. Which calls it records, for which case, and that
// each call still does what it did.
#include "tests/gen/program_runner.h"
#include "tests/host/real_tools.h"
#include "tests/host/program_folder.h"
#include "tests/user_side/who_runs_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace whorunstest {

const std::string k_probe = VELMORA_WHO_RUNS_PROBE;
const std::string k_subject = VELMORA_WHO_RUNS_SUBJECT;
const char k_probeName[] = "libvelmora_who_runs.so";

std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WhoRunsProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!folder_.unavailable().empty())
            GTEST_SKIP() << folder_.unavailable();
        std::ofstream(record()).flush();
        std::ofstream(folder_ / "file").flush();
        // The probe preloaded by its name from a copy in the case's folder
        // (LD_LIBRARY_PATH): LD_PRELOAD would split a path at a space (a
        // clone in "my projects").
        std::ofstream(folder_ / k_probeName, std::ios::binary) << textOf(k_probe);
        subject_ = subjectIn("stand-in");
        ASSERT_FALSE(subject_.empty());
    }
    std::string record() const { return folder_ / "record"; }

    // `words` run with the probe preloaded, the record named unless
    // `named` is false; what a run around this one preloaded or named is
    // not theirs.
    programtest::program_result run(const std::vector<std::string>& words, bool named = true)
    {
        return programtest::run_program(words.front(), std::vector<std::string>(words.begin() + 1, words.end()),
                                        {"LD_PRELOAD=" + std::string(k_probeName), "LD_LIBRARY_PATH=" + folder_.path(),
                                         "VELMORA_WHO_RUNS_RECORD=" + (named ? record() : std::string()),
                                         "VELMORA_WHO_RUNS_CASE=", "VELMORA_WHO_RUNS_PROGRAM=",
                                         "SUBJECT=" + subject_, "FILE=" + (folder_ / "file")});
    }
    // A copy of the stand-in in the new folder `folder` of the case's own.
    std::string subjectIn(const std::string& folder) const
    {
        const std::string path = folder_ / folder;
        if (::mkdir(path.c_str(), 0755) != 0)
            return std::string();
        std::ofstream(path + "/subject", std::ios::binary) << textOf(k_subject);
        ::chmod((path + "/subject").c_str(), 0755);
        return path + "/subject";
    }

    // The probe and the stand-ins load and run from there, its folder on
    // LD_LIBRARY_PATH.
    hosttest::ProgramFolder folder_{"who_runs", false, true};
    std::string subject_;
};

// The test program's asking, in it and in a copy of it that a process of
// the case starts with a filter of its own, and a tool's change of an
// owner are recorded under the case's command line as ctest prints it,
// each kind once for each process; the shell's and the tools' own asking
// is not. Each call answers as without the probe.
TEST_F(WhoRunsProbe, RecordsWhatACaseAsksAndChangesUnderItsCommandLine)
{
    const std::string script =
        "id -u; chown \"$(id -u):$(id -g)\" \"$FILE\"; \"$SUBJECT\" --gtest_filter=Inner.Case -- true";
    const programtest::program_result r =
        run({subject_, "--gtest_filter=Suite.Case", "a word", "--", "/bin/sh", "-c", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(::geteuid()) + "\n");
    struct stat file {};
    ASSERT_EQ(0, ::stat((folder_ / "file").c_str(), &file));
    EXPECT_EQ(file.st_uid, ::geteuid());

    const std::string theCase =
        asCtestShowsAProgram(subject_) + " \"--gtest_filter=Suite.Case\" \"a word\" \"--\" \"/bin/sh\" \"-c\" \"" +
        script + "\"";
    std::multiset<std::string> calls;
    for (const recorded& line : linesOf(textOf(record()))) {
        EXPECT_EQ(line.theCase, theCase);
        calls.insert(line.call);
        if (line.call == "geteuid" || line.call == "getgroups") {
            EXPECT_EQ(line.program, subject_);
        } else {
            EXPECT_NE(line.program.find("chown"), std::string::npos) << line.call << " by " << line.program;
        }
    }
    EXPECT_EQ(calls.count("geteuid"), 2u) << textOf(record());
    EXPECT_EQ(calls.count("getgroups"), 2u) << textOf(record());
    EXPECT_EQ(calls.count("fchownat") + calls.count("chown") + calls.count("lchown"), 1u) << textOf(record());
    EXPECT_EQ(calls.size(), 5u) << textOf(record());
}

// The case is the command line exactly as ctest prints it, which
// the user side looks for: also where the test program's path holds a
// space, which ctest escapes. Run by the real ctest, from a test file of
// its own.
TEST_F(WhoRunsProbe, TheCaseIsTheCommandLineAsCtestPrintsIt)
{
    REQUIRE_REAL_TOOLS("ctest");
    for (const std::string folder : {"plain", "with a space"}) {
        SCOPED_TRACE(folder);
        const std::string subject = subjectIn(folder);
        ASSERT_FALSE(subject.empty());
        std::ofstream(folder_ / (folder + "/CTestTestfile.cmake"))
            << "add_test([=[case]=] \"" << subject << "\" \"--gtest_filter=Suite.Case\" \"a word\")\n";
        const programtest::program_result listed =
            programtest::run_program(hosttest::realToolPath("ctest"), {"--test-dir", folder_ / folder, "-N", "-V"});
        const std::string shown = "1: Test command: ";
        const size_t at = listed.out.find(shown);
        ASSERT_NE(at, std::string::npos) << listed.out << listed.err;
        const std::string command = listed.out.substr(at + shown.size(), listed.out.find('\n', at) - at - shown.size());

        std::ofstream(record()).flush();
        const programtest::program_result r = run({hosttest::realToolPath("ctest"), "--test-dir", folder_ / folder});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::vector<recorded> lines = linesOf(textOf(record()));
        EXPECT_EQ(lines.size(), 2u) << textOf(record());
        for (const recorded& line : lines) {
            EXPECT_EQ(line.theCase, command);
            EXPECT_EQ(line.program, subject);
        }
    }
}

// Outside a case (no test program's filter on the way) nothing is
// recorded, nor without the record's name; the calls answer as before.
TEST_F(WhoRunsProbe, OutsideACaseNothingIsRecorded)
{
    const programtest::program_result outside =
        run({subject_, "--", "/bin/sh", "-c", "id -u; chown \"$(id -u)\" \"$FILE\""});
    EXPECT_EQ(outside.exit_code, 0) << outside.err;
    EXPECT_EQ(outside.out, std::to_string(::geteuid()) + "\n");
    const programtest::program_result unnamed =
        run({subject_, "--gtest_filter=Suite.Case", "--", "chown", std::to_string(::geteuid()), folder_ / "file"},
            false);
    EXPECT_EQ(unnamed.exit_code, 0) << unnamed.err;
    EXPECT_EQ(textOf(record()), "");
}

// The probe writes only into a record that is a regular file at its name:
// a link there is not followed (the file it names keeps what it held), and
// a FIFO no one reads neither takes a line nor holds the case up.
TEST_F(WhoRunsProbe, ARecordThatIsNoFileAtItsNameTakesNothing)
{
    const std::string other = folder_ / "other";
    struct row {
        const char* what;
        std::function<int()> make;
    };
    const std::vector<row> rows = {
        {"a link to another file", [&] { return ::symlink(other.c_str(), record().c_str()); }},
        {"a FIFO no one reads", [&] { return ::mkfifo(record().c_str(), 0600); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::ofstream(other) << "kept\n";
        ::unlink(record().c_str());
        ASSERT_EQ(0, r.make());
        const programtest::program_result asked =
            run({subject_, "--gtest_filter=Suite.Case", "--", "/bin/sh", "-c", "id -u"});
        EXPECT_EQ(asked.exit_code, 0) << asked.err;
        EXPECT_EQ(asked.out, std::to_string(::geteuid()) + "\n");
        EXPECT_EQ(textOf(other), "kept\n");
    }
}

// A case that runs its program under a low file size limit: the record,
// larger than that, takes no line from it, and the limit's signal never
// ends a process that only asked who it is.
TEST_F(WhoRunsProbe, AProcessUnderAFileSizeLimitIsNotEndedByTheRecord)
{
    // The test program's own lines first, then the record at its size.
    const programtest::program_result r = run({subject_, "--gtest_filter=Suite.Case", "--", "/bin/sh", "-c",
                                              "exec prlimit --fsize=100 \"$SUBJECT\" -- id -u"});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(::geteuid()) + "\n");
    // The outer program's two lines, none of the one under the limit.
    EXPECT_EQ(linesOf(textOf(record())).size(), 2u) << textOf(record());
}

} // namespace whorunstest
