/*
 * Feeds command lines to the option pre-parser and checks both the settings it fills in and the
 * arguments it leaves behind. Every case but the exit code one goes through preparse, which builds
 * a writable argv, calls the parser once and gathers the results. Some effects lie outside those
 * results, in the environment, the report handler or the end of the process, and their cases look
 * there. The last two cases check the conversions of ticks to simulated time and of exit codes to
 * a process status.
 */
#include "gen/program/vyt_main_options.h"
#include "gen/program/vyt_report_log.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>
#include <systemc>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

struct preparsed {
    std::vector<std::string> kept;
    // Counts the program name, which kept leaves out.
    int argc;
    // True as well when nothing was removed, as there are no freed slots to look at.
    bool nulls_behind;
    vyt::vyt_start_settings settings;
};

preparsed preparse(std::vector<std::string> args)
{
    args.insert(args.begin(), "IoT_Velmora");
    std::vector<char*> argv;
    // The pointers are taken after the insert, which may move the strings. An empty argument still
    // gets a valid pointer, to its terminator.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    const int total = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    preparsed result;
    result.argc = total;
    vyt::vyt_preparse_options(result.argc, argv.data(), result.settings);
    for (int i = 1; i < result.argc; ++i)
        result.kept.push_back(argv[i]);
    result.nulls_behind = true;
    // For a, -Q, 5, b the total is 5 and the new count 3, so slots 3 and 4 must be null.
    for (int i = result.argc; i < total; ++i)
        result.nulls_behind = result.nulls_behind && argv[i] == nullptr;
    return result;
}

TEST(MainOptions, QuantumAndLatencyInEveryForm)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-Q", "2500", "-M", "7"}, {"-Q=2500", "-M=7"}, {"--quantum", "2500", "--min-sync-latency", "7"},
             {"--quantum=2500", "--min-sync-latency=7"}}) {
        SCOPED_TRACE(args[0]);
        const preparsed p = preparse(args);
        EXPECT_EQ(p.settings.quantum_ticks, 2500.0);
        EXPECT_EQ(p.settings.min_sync_latency_ticks, 7.0);
        EXPECT_TRUE(p.kept.empty());
    }
    const preparsed defaults = preparse({});
    EXPECT_EQ(defaults.settings.quantum_ticks, 10000.0);
    EXPECT_EQ(defaults.settings.min_sync_latency_ticks, 100.0);
    EXPECT_TRUE(defaults.settings.model_exitcodes);
    EXPECT_FALSE(defaults.settings.version_requested);
}

TEST(MainOptions, ValuesReadAsTheirLeadingNumber)
{
    // Text without a leading number counts as 0, and numbers beyond the 32-bit range stop at its
    // ends.
    const struct {
        const char* text;
        double ticks;
    } cases[] = {{"abc", 0}, {"12abc", 12}, {"-40", -40}, {"", 0}, {"99999999999", 2147483647},
                 {"-99999999999", -2147483648.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(preparse({"-Q", c.text}).settings.quantum_ticks, c.ticks);
    }
    // A later value wins; the value is taken whatever it looks like.
    EXPECT_EQ(preparse({"-Q", "1", "--quantum=2"}).settings.quantum_ticks, 2.0);
    // Here --log is the value of -Q and reads as 0. Taken as an option it would end the program,
    // since no value follows it.
    const preparsed swallowed = preparse({"-Q", "--log"});
    EXPECT_EQ(swallowed.settings.quantum_ticks, 0.0);
    EXPECT_TRUE(swallowed.kept.empty());
}

TEST(MainOptions, OtherArgumentsStayInOrderAndFreedSlotsAreNulled)
{
    const preparsed p = preparse({"a", "-Q", "5", "b"});
    EXPECT_EQ(p.kept, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.argc, 3);
    EXPECT_TRUE(p.nulls_behind);
    // Near misses stay: a short option takes its value as a separate argument or after an equals
    // sign, and --version takes none. Only --disable-model-exitcode is recognised here and
    // removed.
    const preparsed q = preparse({"-Qx", "-M5", "--version=1", "--quantumX", "--disable-model-exitcode", "-C", "x=1"});
    EXPECT_EQ(q.kept, (std::vector<std::string>{"-Qx", "-M5", "--version=1", "--quantumX", "-C", "x=1"}));
    EXPECT_FALSE(q.settings.model_exitcodes);
}

TEST(MainOptions, VersionShowsTheBannerThroughTheEnvironment)
{
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    const preparsed p = preparse({"--version"});
    EXPECT_TRUE(p.settings.version_requested);
    // The variable was set above, so its absence shows that the parser removed it.
    EXPECT_EQ(std::getenv("ZM_VYT_DISABLE_BANNER"), nullptr);
}

TEST(MainOptions, LogSendsReportsToTheFileInsteadOfTheConsole)
{
    const std::string file = hosttest::scratchPath("main_options_test.log");
    // sc_main forces the display before the options are read.
    sc_core::sc_report_handler::force(sc_core::SC_DISPLAY);
    preparse({"--log=" + file});
    ::testing::internal::CaptureStdout();
    // Issued after the options are read but before the log starts, when it may reach neither the
    // console nor the file.
    SC_REPORT_WARNING("main_options_test", "into the log");
    std::cout << std::flush;
    const std::string console = ::testing::internal::GetCapturedStdout();
    const auto logged = [&file] {
        FILE* log = std::fopen(file.c_str(), "r");
        char buffer[512] = {};
        // A missing file and an empty one both give an empty string, so the first check holds
        // whether or not the file exists yet.
        const size_t n = log != nullptr ? std::fread(buffer, 1, sizeof buffer - 1, log) : 0;
        if (log != nullptr)
            std::fclose(log);
        return std::string(buffer, n);
    };
    // Held till the run starts, so that the file is not written before the
    // run's files are known not to clash.
    EXPECT_EQ(logged(), "");
    // The warning came before this call, so finding it in the file afterwards shows that held
    // reports are passed on and not dropped.
    vyt::vyt_report_log_start();
    sc_core::sc_report_handler::set_log_file_name(nullptr); // closes the log
    EXPECT_EQ(console.find("into the log"), std::string::npos) << console;
    EXPECT_NE(logged().find("into the log"), std::string::npos);
    std::remove(file.c_str());
}

TEST(MainOptions, AValuedOptionWithoutValueEndsTheProgram)
{
    for (const char* option : {"-Q", "--quantum", "-M", "--min-sync-latency", "--log"}) {
        SCOPED_TRACE(option);
        // The option comes last, so nothing can serve as its value. The exit happens in a child
        // process, whose error output is matched against the text.
        EXPECT_EXIT(preparse({"x", option}), ::testing::ExitedWithCode(1),
                    std::string("^IoT_Velmora: option '") + option + "' requires an argument\n$");
    }
}

TEST(MainOptions, QuantumInTicksOfTenNanoseconds)
{
    // 2500 ticks of 10 ns are 25 us; the default of 10000 gives 100 us. A negative count becomes
    // zero time.
    EXPECT_EQ(vyt::vyt_quantum_time(preparse({"--quantum", "2500"}).settings.quantum_ticks),
              sc_core::sc_time(25, sc_core::SC_US));
    EXPECT_EQ(vyt::vyt_quantum_time(10000), sc_core::sc_time(100, sc_core::SC_US));
    EXPECT_EQ(vyt::vyt_quantum_time(0), sc_core::SC_ZERO_TIME);
    EXPECT_EQ(vyt::vyt_quantum_time(preparse({"-Q", "-5"}).settings.quantum_ticks), sc_core::SC_ZERO_TIME);
}

TEST(MainOptions, ExitCodesAboveAByteReadAsFailure)
{
    // A process status keeps only the low byte, so 256 passed on as it is would read as 0, a
    // success. Codes outside 0 to 255 therefore become 255.
    const struct {
        int code;
        int os;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {255, 255}, {256, 255}, {300, 255}, {-5, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(vyt::vyt_exit_status_for_os(c.code), c.os) << c.code;
}

} // namespace
