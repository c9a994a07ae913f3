#include "framework/global_data.h"
#include "framework/params.h"
#include "framework/params_logger.h"
#include "tests/host/bounded_child.h"
#include "tests/host/file_size_limit.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using ke::GlobalData;

namespace {

// The log is the process's and outlives each case, and the other cases of
// the binary run in the same process: a case sets the switches it needs
// and puts them back, and names the instances it logs afresh each time.
class GlobalDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("ZOLVAR_LOGPARAMS_FILE");
        ::setenv("ZOLVAR_LOGPARAMS", "1", 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZOLVAR_LOGPARAMS_FILE");
        ::unsetenv("ZOLVAR_LOGPARAMS");
    }

    // An instance name not logged before in this process.
    static std::string fresh(const std::string& name)
    {
        static int runs = 0;
        return name + "#" + std::to_string(++runs);
    }

    const GlobalData::ParameterValues& logged(const std::string& instance)
    {
        return GlobalData::instance().parameterLog().at(instance);
    }
};

TEST_F(GlobalDataTest, SwitchFollowsTheVariable)
{
    struct Case {
        const char* value; // null: absent
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true},
                 {"00", true},     {"false", true}, {"no", true}};
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("ZOLVAR_LOGPARAMS", c.value, 1);
        else
            ::unsetenv("ZOLVAR_LOGPARAMS");
        EXPECT_EQ(c.on, GlobalData::isLoggingEnabled()) << (c.value ? c.value : "(absent)");
        std::string instance = std::string("i") + (c.value ? c.value : "-absent");
        GlobalData::instance().logParameter(instance, "p", "v");
        EXPECT_EQ(c.on ? 1u : 0u, GlobalData::instance().parameterLog().count(instance));
    }
}

TEST_F(GlobalDataTest, ValuesKeepTheirHistory)
{
    GlobalData& data = GlobalData::instance();
    const std::string uart = fresh("uart0");
    ke::Params params;
    params["baud_rate"] = "115200";
    params["enabled"] = "true";
    data.logParameters(uart, params);
    data.logParameters(uart, params);
    EXPECT_EQ("115200 -> 115200", logged(uart).at("baud_rate"));
    EXPECT_EQ("true -> true", logged(uart).at("enabled"));

    const std::string c = fresh("c");
    data.logParameter(c, "empty-first", "");
    data.logParameter(c, "empty-first", "x");
    data.logParameter(c, "empty-later", "x");
    data.logParameter(c, "empty-later", "");
    EXPECT_EQ("x", logged(c).at("empty-first"));
    EXPECT_EQ("x", logged(c).at("empty-later"));
    EXPECT_EQ(&data, &GlobalData::instance());
}

TEST_F(GlobalDataTest, LogPrintsOnStandardOutput)
{
    GlobalData data;
    data.logParameter("uart0", "baud_rate", "115200");
    data.logParameter("uart0", "baud_rate", "9600");
    data.logParameter("uart0", "enabled", "true");
    data.logParameter("board.clk", "freq", "100");
    const std::string stars = "#******************************************************\n";
    ::testing::internal::CaptureStdout();
    ke::ParamsLogger logger(data.parameterLog());
    EXPECT_EQ(stars + "# board.clk\n" + stars + "freq: 100\n" + stars + "# uart0\n" + stars +
                  "baud_rate: 115200 -> 9600\nenabled: true\n",
              ::testing::internal::GetCapturedStdout());
}

TEST_F(GlobalDataTest, LogGoesToTheNamedFile)
{
    std::string path = hosttest::scratchPath("params_log_test.txt");
    {
        std::ofstream old(path);
        old << "stale content that must go\n";
    }
    ::setenv("ZOLVAR_LOGPARAMS_FILE", path.c_str(), 1);
    GlobalData data;
    data.logParameter("uart0", "enabled", "true");
    ::testing::internal::CaptureStdout();
    ke::ParamsLogger logger(data.parameterLog());
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("#******************************************************\n# uart0\n"
              "#******************************************************\nenabled: true\n",
              text.str());
    std::remove(path.c_str());
}

TEST_F(GlobalDataTest, UnopenableFileFallsBackToStandardOutput)
{
    ::setenv("ZOLVAR_LOGPARAMS_FILE", "/nonexistent-folder/params.txt", 1);
    const std::string a = fresh("a");
    GlobalData::instance().logParameter(a, "b", "c");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ke::ParamsLogger logger(GlobalData::instance().parameterLog());
    EXPECT_EQ("ParamsLogger: Unable to open file '/nonexistent-folder/params.txt': No such file or directory\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("# " + a + "\n"));

    // A name that holds a line end or a terminal's escape cannot end the
    // line early or forge the next one.
    ::setenv("ZOLVAR_LOGPARAMS_FILE", "/nonexistent-folder/a\nERROR: \x1b[2J", 1);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ke::ParamsLogger hostile(GlobalData::instance().parameterLog());
    EXPECT_EQ("ParamsLogger: Unable to open file '/nonexistent-folder/a\\x0aERROR: \\x1b[2J': "
              "No such file or directory\n",
              ::testing::internal::GetCapturedStderr());
    ::testing::internal::GetCapturedStdout();

    ::setenv("ZOLVAR_LOGPARAMS_FILE", "", 1); // empty: standard output, no message
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ke::ParamsLogger again(GlobalData::instance().parameterLog());
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("b: c\n"));
}

// A FIFO nobody reads is refused at once, and the log goes to standard
// output as for any file that cannot be opened (in a bounded child, so a
// wait fails the case); a FIFO with a reader gets the whole log.
TEST_F(GlobalDataTest, ALogToAFifoNeverWaitsForAReader)
{
    const std::string fifo = hosttest::scratchPath("params_log_fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ::setenv("ZOLVAR_LOGPARAMS_FILE", fifo.c_str(), 1);
    GlobalData data;
    data.logParameter("uart0", "enabled", "true");
    const int code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            ke::ParamsLogger logger(data.parameterLog());
            const bool refused =
                ::testing::internal::GetCapturedStderr() ==
                "ParamsLogger: Unable to open file '" + fifo + "': No such device or address (nobody reads the FIFO)\n";
            const bool printed = ::testing::internal::GetCapturedStdout().find("enabled: true\n") != std::string::npos;
            ::_exit(refused && printed ? 0 : 2);
        },
        10);
    EXPECT_EQ(0, code);

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::testing::internal::CaptureStdout();
    {
        ke::ParamsLogger logger(data.parameterLog());
    }
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    char buffer[512] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    std::remove(fifo.c_str());
    EXPECT_EQ("#******************************************************\n# uart0\n"
              "#******************************************************\nenabled: true\n",
              std::string(buffer, got > 0 ? size_t(got) : 0));
}

// A file that refuses the log (a full device, a file at its size limit) is
// named with the system's reason, and the logger says the log is lost. In a
// bounded child, for the limit.
TEST_F(GlobalDataTest, AFileThatRefusesTheLogIsNamed)
{
    const std::string limited = hosttest::scratchPath("params_log_limited.txt");
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {{"/dev/full", "No space left on device"}, {limited, "File too large"}};
    // A log longer than the limit, which leaves room for the captured
    // message.
    GlobalData data;
    for (int i = 0; i < 40; ++i)
        data.logParameter("uart0", "parameter" + std::to_string(i), std::string(40, 'v'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ::setenv("ZOLVAR_LOGPARAMS_FILE", c.file.c_str(), 1);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                if (!hosttest::limitFileSize(1000))
                    ::_exit(10);
                ::testing::internal::CaptureStdout();
                ::testing::internal::CaptureStderr();
                const bool written = ke::ParamsLogger(data.parameterLog()).written();
                const std::string err = ::testing::internal::GetCapturedStderr();
                const bool named = err == "ParamsLogger: Unable to write file '" + c.file + "': " + c.reason + "\n";
                const bool quiet = ::testing::internal::GetCapturedStdout().empty();
                if (!named)
                    std::fprintf(stderr, "%s", err.c_str());
                ::_exit(!written && named && quiet ? 0 : 2);
            },
            10);
        EXPECT_EQ(0, code);
    }
    std::remove(limited.c_str());
}

TEST_F(GlobalDataTest, NothingIsWrittenWhileLoggingIsOff)
{
    GlobalData::instance().logParameter(fresh("a"), "b", "c");
    ::setenv("ZOLVAR_LOGPARAMS", "0", 1);
    ::testing::internal::CaptureStdout();
    ke::ParamsLogger logger(GlobalData::instance().parameterLog());
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

} // namespace
