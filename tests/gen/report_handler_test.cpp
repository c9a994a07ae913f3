/*
 * Drives vyt_report_handler with printf-style reports and checks what reaches SystemC's report
 * handler or standard output. The plain tests read reports back through report_capture, including
 * those a host thread posts, which stay queued until the simulation thread drains them. The
 * environment tests set a variable first and then call instance(), because the handler takes its
 * settings from there. The AsyncReports tests put a recording buffer under std::cout and call
 * release_instance() before reading it, since that call joins the worker that writes the text.
 */
#include "tests/gen/scheduler_test_support.h"

#include "gen/program/vyt_report_handler.h"
#include "vyt/vyt_api.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

namespace {

using namespace vyt_test;
using vyt::vyt_report_handler;

class ReportHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler = vyt_report_handler::instance();
        report_capture::install();
    }
    vyt_report_handler* handler = nullptr;
};

TEST_F(ReportHandler, VerboseInformationNeedsItsLevel)
{
    // An info without a level shows at SC_MEDIUM but not at 100, while one of level 500 needs the
    // verbosity raised to 500. The warning still arrives at 100 because verbosity filters only
    // information reports.
    EXPECT_EQ(handler->get_verbosity_level(), sc_core::SC_MEDIUM);
    handler->info(500, "type", "file.cpp", 1, "hidden %d", 1);
    handler->info("type", "file.cpp", 2, "shown %d", 2);
    handler->set_verbosity_level(500);
    handler->info(500, "type", "file.cpp", 3, "shown %d", 3);
    handler->set_verbosity_level(100);
    handler->info("type", "file.cpp", 4, "hidden %d", 4);
    handler->warning("type", "file.cpp", 5, "warned");
    EXPECT_EQ(report_capture::messages("type"), (std::vector<std::string>{"shown 2", "shown 3", "warned"}));
}

TEST_F(ReportHandler, SeveritiesFilesAndEmptyFormats)
{
    // A null file name is reported as "(unknown)", and a null format gives an empty message
    // instead of being read. The checks below are reached only if neither SystemC's default throw
    // on an error nor its default abort on a fatal report takes effect here.
    handler->warning("w", nullptr, 10, "%s", "a");
    handler->error("e", "f.cpp", 11, nullptr);
    const char* empty = "";
    handler->fatal("f", "f.cpp", 12, empty);
    const std::vector<captured_report> all = report_capture::all();
    // Stops the test on a wrong count, since the indexing below would read past the end of the
    // vector.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].severity, sc_core::SC_WARNING);
    EXPECT_EQ(all[0].file, "(unknown)");
    EXPECT_EQ(all[0].message, "a");
    EXPECT_EQ(all[1].severity, sc_core::SC_ERROR);
    EXPECT_EQ(all[1].message, "");
    EXPECT_EQ(all[2].severity, sc_core::SC_FATAL);
    EXPECT_EQ(all[2].message, "");
}

TEST_F(ReportHandler, LongMessagesArriveWhole)
{
    // The first three lengths straddle the point where the text and its terminator outgrow 1024
    // bytes: 1023 characters still fit, 1024 do not. The last, 1114111, is the longest text that
    // arrives uncut.
    for (size_t length : {size_t{1022}, size_t{1023}, size_t{1024}, size_t{5000}, size_t{0x110000 - 1}}) {
        report_capture::clear();
        const std::string text(length, 'x');
        handler->warning("long", "f.cpp", 1, "%s", text.c_str());
        ASSERT_EQ(report_capture::messages("long"), std::vector<std::string>{text}) << length;
    }
    // Beyond the heap buffer the text is cut, not overrun.
    report_capture::clear();
    // 1114122 characters go in and 1114111 come out, which leaves one byte of 0x110000 for the
    // terminator.
    const std::string huge(0x110000 + 10, 'y');
    handler->warning("long", "f.cpp", 1, "%s", huge.c_str());
    EXPECT_EQ(report_capture::messages("long"), std::vector<std::string>{std::string(0x110000 - 1, 'y')});
}

TEST_F(ReportHandler, ReportsOfHostThreadsAreIssuedOnTheSimulationThreadInOrder)
{
    start_scheduler();
    report_capture::install();
    // The host thread is joined before the first check, so its five reports are certain to be
    // posted while the simulation thread has not yet run. An empty capture at that point therefore
    // means queued, not late.
    std::thread host([&] {
        for (int i = 0; i < 5; ++i)
            handler->warning("host", "f.cpp", i, "report %d", i);
        handler->set_verbosity_level(500); // applied on the simulation thread
    });
    host.join();
    EXPECT_TRUE(report_capture::messages("host").empty()); // SystemC untouched by the host thread
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_NS)); // the drain callback runs
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back("report " + std::to_string(i));
    EXPECT_EQ(report_capture::messages("host"), expected);
    // The capture notes the thread that issued each report, and this must be the thread that runs
    // sc_start(), not the host thread that called warning().
    for (const captured_report& r : report_capture::all())
        EXPECT_EQ(r.thread, std::this_thread::get_id());
    EXPECT_EQ(sc_core::sc_report_handler::get_verbosity_level(), 500);
}

TEST_F(ReportHandler, HostReportsWaitForTheNextSimulationThreadReportWithoutScheduler)
{
    // No scheduler is started here, so no drain callback exists. The queue is emptied by the next
    // report made on the simulation thread, ahead of that report itself, which is why "early"
    // precedes "late".
    std::thread host([&] { handler->warning("host", "f.cpp", 1, "early"); });
    host.join();
    EXPECT_TRUE(report_capture::messages("host").empty());
    handler->warning("host", "f.cpp", 2, "late");
    EXPECT_EQ(report_capture::messages("host"), (std::vector<std::string>{"early", "late"}));
}

// One value of the variable and whether it leaves deprecation warnings switched off. Of the values
// tried, only "1" and an unset variable keep them on.
struct deprecation_case {
    const char* value; // null: unset
    bool silenced;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter.
// The null value is replaced, as streaming a null char pointer is undefined.
void PrintTo(const deprecation_case& c, std::ostream* os) { *os << (c.value ? c.value : "unset"); }

class ReportHandlerDeprecation : public ::testing::TestWithParam<deprecation_case> {};

TEST_P(ReportHandlerDeprecation, VariableSilencesDeprecationWarnings)
{
    const deprecation_case c = GetParam();
    // The null case leaves the environment as it is, so it expects the variable to be absent from
    // the shell that runs the tests.
    if (c.value != nullptr)
        setenv("ZM_VYT_DEPRECATION_WARNINGS", c.value, 1);
    // Called only for its effect: the actions of the deprecation type are settled here, so the
    // variable has to be set beforehand.
    vyt_report_handler::instance();
    // set_actions answers the actions the type had.
    const bool silenced = sc_core::sc_report_handler::set_actions(vyt::VYT_ID_ZM_DEPRECATION, sc_core::SC_DO_NOTHING) ==
                          sc_core::SC_DO_NOTHING;
    EXPECT_EQ(silenced, c.silenced) << (c.value ? c.value : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(Values, ReportHandlerDeprecation,
                         ::testing::Values(deprecation_case{nullptr, false}, deprecation_case{"1", false},
                                           deprecation_case{"0", true}, deprecation_case{"abc", true},
                                           deprecation_case{"-3", true}));

TEST(ReportHandlerVerbosity, VariableSetsTheLevel)
{
    // The level must show both in SystemC's own handler and through the wrapper, which proves that
    // the two do not keep separate values.
    setenv("ZM_VYT_VERBOSITY_LEVEL", "500", 1);
    vyt_report_handler* handler = vyt_report_handler::instance();
    EXPECT_EQ(sc_core::sc_report_handler::get_verbosity_level(), 500);
    EXPECT_EQ(handler->get_verbosity_level(), 500);
}

// Records what reaches standard output and which thread wrote it.
class recording_buf : public std::streambuf {
public:
    std::string text() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    // Returns the thread names in order of writing with neighbouring repeats merged, so writes by
    // A, A, B, A give A, B, A.
    std::vector<std::string> writers() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return writers_;
    }

protected:
    // The buffer has no put area, so single characters end up here. The lock is left to xsputn(),
    // because std::mutex cannot be locked twice by one thread.
    int overflow(int c) override
    {
        if (c != EOF) {
            char ch = static_cast<char>(c);
            xsputn(&ch, 1);
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // Sixteen bytes is the Linux limit for a thread name with its terminator. "ZM
        // ActiveObject" has 15 characters and just fits.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(s, static_cast<size_t>(n));
        if (writers_.empty() || writers_.back() != name)
            writers_.push_back(name);
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::vector<std::string> writers_;
};

class AsyncReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("ZM_VYT_ENABLE_ASYNC_REPORT", "1", 1);
        setenv("ZM_VYT_ASYNC_REPORT_MAX_SIZE", "0", 1); // a queue of one entry
        // The buffer is swapped in before the handler is created, so nothing the worker prints can
        // miss it.
        previous = std::cout.rdbuf(&out);
        handler = vyt_report_handler::instance();
    }
    // std::cout outlives the fixture, so it must get its old buffer back before `out` is
    // destroyed.
    void TearDown() override { std::cout.rdbuf(previous); }

    recording_buf out;
    std::streambuf* previous = nullptr;
    vyt_report_handler* handler = nullptr;
};

TEST_F(AsyncReports, WorkerShowsReportsInOrder)
{
    // Fifty reports meet a queue of one entry, so the caller can outrun the worker; none may be
    // dropped or reordered. The two-digit format keeps "message 01" from also matching "message
    // 10".
    for (int i = 0; i < 50; ++i)
        handler->warning("async", "f.cpp", i, "message %02d", i);
    vyt_report_handler::release_instance(); // joins the worker after the queued reports
    const std::string text = out.text();
    size_t at = 0;
    for (int i = 0; i < 50; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "message %02d", i);
        // Each search starts where the previous message was found, so a message shown too early is
        // not found and fails the test.
        const size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected;
        at = found;
    }
    // A single name means the calling thread wrote nothing to std::cout itself.
    EXPECT_EQ(out.writers(), std::vector<std::string>{"ZM ActiveObject"});
}

TEST_F(AsyncReports, ThrowingErrorThrowsAtOnceAndIsStillShown)
{
    // With SC_THROW among the actions the exception has to surface in the thread that called
    // error(), although display is the worker's task.
    sc_core::sc_report_handler::set_actions(sc_core::SC_ERROR, sc_core::SC_LOG | sc_core::SC_DISPLAY | sc_core::SC_THROW);
    EXPECT_THROW(handler->error("async", "f.cpp", 1, "first error"), sc_core::sc_report);
    // The worker has ended after the throwing report; later ones are not lost.
    handler->warning("async", "f.cpp", 2, "after the worker");
    vyt_report_handler::release_instance();
    const std::string text = out.text();
    const size_t first = text.find("first error");
    const size_t second = text.find("after the worker");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(AsyncReports, DeprecationHintComesLastOnce)
{
    handler->warning(vyt::VYT_ID_ZM_DEPRECATION, "f.cpp", 1, "old feature");
    vyt_report_handler::release_instance();
    const std::string text = out.text();
    // Compared byte for byte, including the indentation and line breaks.
    const std::string hint = "You can turn off warnings about\n"
                             "              Zolvar Models deprecated features by placing this method call\n"
                             "              as the first statement in your sc_main() function:\n"
                             "\n"
                             "  sc_core::sc_report_handler::set_actions(vyt::VYT_ID_ZM_DEPRECATION, "
                             "sc_core::SC_DO_NOTHING);\n";
    const size_t warning = text.find("old feature");
    const size_t at = text.find(hint);
    ASSERT_NE(warning, std::string::npos);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_LT(warning, at);
    // A second search from just past the first match proves that the hint is printed once.
    EXPECT_EQ(text.find(hint, at + 1), std::string::npos);
}

} // namespace
