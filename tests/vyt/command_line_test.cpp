/*
 * Feeds argument lists to the command-line parser and checks the options it fills in, or the exact
 * text of the error it raises. Each test goes through parse, which puts the program's name in
 * front as argv[0], or through parse_error, which turns a raised error into its message. Most
 * cases sit in tables that a loop runs under SCOPED_TRACE, so a failure names the arguments it
 * came from. The tests share no state; those that need a configuration file write a temporary one
 * that goes away with its object.
 */
#include "vyt/vyt_command_line.h"

#include "tests/vyt/command_line_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vyttest;

// Runs one set of options through four spellings: short and long names, each with the value as the
// next argument or after '='. A single block of expectations serves them all, so a spelling that
// parses differently fails there.
TEST(VytCommandLine, EveryOptionInEveryForm)
{
    // In "-C=board.x=1" the first '=' ends the option and the second splits name from value,
    // giving "board.x" and "1". The two limits have no short name, so they are spelled long in the
    // short rows too.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-C", "board.x=1", "-f", "/dev/null", "-a", "f.elf", "-l", "--simlimit", "2.5", "--timelimit", "3"},
             {"--parameter", "board.x=1", "--config-file", "/dev/null", "--application", "f.elf", "--list-params",
              "--simlimit", "2.5", "--timelimit", "3"},
             {"--parameter=board.x=1", "--config-file=/dev/null", "--application=f.elf", "--list-params",
              "--simlimit=2.5", "--timelimit=3"},
             {"-C=board.x=1", "-f=/dev/null", "-a=f.elf", "-l", "--simlimit=2.5", "--timelimit=3"},
         }) {
        SCOPED_TRACE(args[0]);
        const vyt::vyt_options o = parse(args);
        // ASSERT rather than EXPECT, because the lines below index element 0, which would be
        // undefined on an empty vector.
        ASSERT_EQ(o.parameters.size(), 1u);
        EXPECT_EQ(o.parameters[0].name, "board.x");
        EXPECT_EQ(o.parameters[0].value, "1");
        ASSERT_EQ(o.applications.size(), 1u);
        EXPECT_EQ(o.applications[0].instance, "");
        EXPECT_EQ(o.applications[0].file, "f.elf");
        EXPECT_TRUE(o.list_params);
        EXPECT_TRUE(o.has_simlimit);
        EXPECT_DOUBLE_EQ(o.simlimit_seconds, 2.5);
        EXPECT_TRUE(o.has_timelimit);
        EXPECT_DOUBLE_EQ(o.timelimit_seconds, 3.0);
        // Options that were not given must stay off, so a flag set by a neighbour's parsing shows
        // up here.
        EXPECT_FALSE(o.help || o.list_instances || o.stat);
    }
    const vyt::vyt_options flags = parse({"-h", "--list-instances", "--stat"});
    EXPECT_TRUE(flags.help && flags.list_instances && flags.stat);
    EXPECT_TRUE(parse({"--help"}).help);
    // The has_ flag is what tells no limit from a limit of 0, which is itself accepted as a value.
    EXPECT_FALSE(parse({}).has_simlimit);
}

// The time limit keeps its exact count of the host clock's nanoseconds, up
// to the longest it holds; blanks around a limit are read alike before and
// after it.
TEST(VytCommandLine, LimitsAreDecimalSecondsWithBlanksAroundThemAlike)
{
    // Rows for --simlimit leave nanoseconds at 0, which is not compared for them. The time limit
    // is also checked as an integer because a double near 9223372036 has steps of about 1.9
    // microseconds and cannot hold the last digits of 9223372036.854775807, which is 2^63-1
    // nanoseconds. A limit of 1e-10 is a tenth of a nanosecond: it counts as given, with a count
    // of 0.
    const struct {
        std::vector<std::string> args;
        double seconds;
        uint64_t nanoseconds; // of --timelimit
    } cases[] = {
        {{"--simlimit", " 2.5"}, 2.5, 0},
        {{"--simlimit", "2.5 "}, 2.5, 0},
        {{"--simlimit=\t2.5\t"}, 2.5, 0},
        {{"--simlimit", "0"}, 0.0, 0},
        {{"--simlimit", "0.000000000001"}, 1e-12, 0},
        {{"--timelimit", "3"}, 3.0, 3000000000u},
        {{"--timelimit", " 3 "}, 3.0, 3000000000u},
        {{"--timelimit", "1.000000001"}, 1.000000001, 1000000001u},
        {{"--timelimit", "9223372036.854775807"}, 9223372036.854775807, 9223372036854775807u},
        {{"--timelimit", "1e-10"}, 1e-10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const vyt::vyt_options o = parse(c.args);
        // rfind with position 0 tests for a prefix, so this takes both "--simlimit" and the joined
        // form "--simlimit=\t2.5\t".
        if (c.args[0].rfind("--simlimit", 0) == 0) {
            EXPECT_TRUE(o.has_simlimit);
            EXPECT_DOUBLE_EQ(o.simlimit_seconds, c.seconds);
        } else {
            EXPECT_TRUE(o.has_timelimit);
            EXPECT_DOUBLE_EQ(o.timelimit_seconds, c.seconds);
            EXPECT_EQ(o.timelimit_nanoseconds, c.nanoseconds);
        }
    }
}

// Checks that a file's assignments land where its -f stands among the -C options, not before or
// after them all.
TEST(VytCommandLine, ParametersKeepTheirOrderAndValuesTheirText)
{
    // Six lines, each with its own trap: a comment, a blank line, blanks and a carriage return
    // around "top.a = 1", a '#' inside a value, a leading tab and an empty value. In "b=x#y #
    // trailing comment" the '#' within x#y stays, while the one after a blank starts a comment.
    temp_file cfg("# a comment\n\n  top.a = 1  \r\nb=x#y # trailing comment\n\tc = two words\nd=\n");
    const vyt::vyt_options o = parse({"-C", "c=0", "-f", cfg.path(), "-C", " a = 2 ", "-C", "v=a=b"});
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& p : o.parameters)
        got.emplace_back(p.name, p.value);
    // The name c appears twice because its values differ: "0" from the command line, then "two
    // words" from the file. "v=a=b" splits at its first '=', leaving "a=b" as the value.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"c", "0"}, {"top.a", "1"}, {"b", "x#y"}, {"c", "two words"}, {"d", ""}, {"a", "2"}, {"v", "a=b"}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(o.parameters[0].origin, "option '-C'");
    EXPECT_EQ(o.parameters[1].origin, cfg.path() + ":3");
    EXPECT_EQ(o.parameters[4].origin, cfg.path() + ":6");
}

// Text before the '=' becomes the instance and the rest the file; with no '=', the instance is
// empty and the whole text is the file.
TEST(VytCommandLine, ApplicationsNameTheirInstance)
{
    const vyt::vyt_options o = parse({"-a", "board.flash=img.bin", "--application", "x.elf"});
    ASSERT_EQ(o.applications.size(), 2u);
    EXPECT_EQ(o.applications[0].instance, "board.flash");
    EXPECT_EQ(o.applications[0].file, "img.bin");
    EXPECT_EQ(o.applications[1].instance, "");
    EXPECT_EQ(o.applications[1].file, "x.elf");
}

// Compares whole messages, so any change to the parser's wording has to be made in this table too.
TEST(VytCommandLine, ErrorsNameTheOptionTheValueOrTheFileAndLine)
{
    temp_file bad("ok=1\n\nnot an assignment\n");
    // The largest --simlimit is 2^64-1 ticks of a picosecond, and the row ending in 616 is one
    // tick more. Doubles of that size lie about 3.7 nanoseconds apart, so the two cannot be told
    // apart once converted. Likewise 1e-400 underflows to 0 as a double, yet must be refused as a
    // positive limit below one tick, not taken as the accepted 0.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-Qx"}, "unknown option '-Qx'"},
        {{"-M5"}, "unknown option '-M5'"},
        {{"--version=1"}, "unknown option '--version=1'"},
        {{"--stats"}, "unknown option '--stats'"},
        {{"-"}, "unexpected argument '-'"},
        {{"image.elf"}, "unexpected argument 'image.elf'"},
        {{"-C"}, "option '-C' requires a value"},
        {{"--parameter"}, "option '--parameter' requires a value"},
        {{"-a"}, "option '-a' requires a value"},
        {{"--stat=1"}, "option '--stat' takes no value"},
        {{"-C", "x"}, "option '-C' expects INST.PARAM=VALUE, got 'x'"},
        {{"-C", "=1"}, "option '-C' expects INST.PARAM=VALUE, got '=1'"},
        {{"-a", "sub="}, "option '-a' expects [INST=]FILE, got 'sub='"},
        {{"-a", "=f"}, "option '-a' expects [INST=]FILE, got '=f'"},
        {{"--simlimit", "abc"}, "option '--simlimit' expects a number of seconds, got 'abc'"},
        {{"--simlimit", "-1"}, "option '--simlimit' expects a number of seconds, got '-1'"},
        {{"--simlimit", "18446744.073709551616"},
         "option '--simlimit' expects at most 18446744.073709551615 seconds, the end of simulated time, got "
         "'18446744.073709551616'"},
        {{"--simlimit=1e8"},
         "option '--simlimit' expects at most 18446744.073709551615 seconds, the end of simulated time, got '1e8'"},
        // Decimal seconds, as the option's help reads.
        {{"--simlimit", "0x10"}, "option '--simlimit' expects a number of seconds, got '0x10'"},
        {{"--simlimit", "0x1p4"}, "option '--simlimit' expects a number of seconds, got '0x1p4'"},
        {{"--simlimit", "inf"}, "option '--simlimit' expects a number of seconds, got 'inf'"},
        {{"--simlimit", "1 2"}, "option '--simlimit' expects a number of seconds, got '1 2'"},
        // A positive limit that would become no time at all.
        {{"--simlimit", "1e-13"},
         "option '--simlimit' expects 0 or at least 0.000000000001 seconds, one tick of simulated time, got "
         "'1e-13'"},
        {{"--simlimit=0.0000000000009"},
         "option '--simlimit' expects 0 or at least 0.000000000001 seconds, one tick of simulated time, got "
         "'0.0000000000009'"},
        {{"--simlimit", "1e-400"},
         "option '--simlimit' expects 0 or at least 0.000000000001 seconds, one tick of simulated time, got "
         "'1e-400'"},
        {{"--timelimit", "1s"}, "option '--timelimit' expects a number of seconds, got '1s'"},
        {{"--timelimit="}, "option '--timelimit' expects a number of seconds, got ''"},
        {{"--timelimit", "0x10"}, "option '--timelimit' expects a number of seconds, got '0x10'"},
        {{"--timelimit", "-1"}, "option '--timelimit' expects a number of seconds, got '-1'"},
        // Past the host clock's signed count of nanoseconds.
        {{"--timelimit", "1e300"},
         "option '--timelimit' expects at most 9223372036.854775807 seconds, the longest time the host clock "
         "holds, got '1e300'"},
        {{"--timelimit=9223372036.854775808"},
         "option '--timelimit' expects at most 9223372036.854775807 seconds, the longest time the host clock "
         "holds, got '9223372036.854775808'"},
        {{"-f", "/no/such.cfg"}, "option '-f': cannot read configuration file '/no/such.cfg': No such file or directory"},
        {{"-f", "/tmp"}, "option '-f': cannot read configuration file '/tmp': Is a directory"},
        {{"-f", bad.path()}, bad.path() + ":3: expected INST.PARAM=VALUE, got 'not an assignment'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // An argument list that parses after all yields "(no error)", so it fails as a plain
        // mismatch and the loop goes on to the next case.
        EXPECT_EQ(parse_error(c.args), c.error);
    }
}

// Looks for fragments of the help text independently of each other, so it fixes their wording and
// columns but not their order.
TEST(VytCommandLine, UsageListsEveryOptionInTheProgramsColumns)
{
    const std::string usage = vyt::vyt_command_line_usage("IoT_Velmora");
    EXPECT_EQ(usage.rfind("Usage: IoT_Velmora [options]\n\n", 0), 0u);
    // Descriptions start after 29 characters. "-C, --parameter INST.PARAM=VALUE" takes 32 and "-a,
    // --application [INST=]FILE" exactly 29, which leaves no room for a space, so both end their
    // line and the description moves to the next.
    for (const char* line : {"-h, --help                   Print this help and exit\n",
                             "-C, --parameter INST.PARAM=VALUE\n                             Set a parameter",
                             "-f, --config-file FILE       Read INST.PARAM=VALUE lines from FILE",
                             "-a, --application [INST=]FILE\n",
                             "-l, --list-params            List the parameters",
                             "    --list-instances         List the component instances and exit\n",
                             "    --simlimit SECONDS       Stop after SECONDS of simulated time\n",
                             "    --timelimit SECONDS      Stop after SECONDS of host time, or earlier: no run\n"
                             "                             goes on past the end of simulated time\n",
                             "    --stat                   Print simulated time, host time"}) {
        // Streams the fragment into the failure, since the trace does not say which one is
        // missing.
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    }
}

} // namespace
