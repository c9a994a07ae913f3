/*
 * Gathers SystemC reports from any thread into one process-wide list guarded by a mutex, and
 * brings up the export layer around the singleton controller. The handler appends under the lock,
 * while readers work on a copy. Reports stay in the list until clear() empties it; installing the
 * handler again does not.
 */
#include "tests/gen/scheduler_test_support.h"

#include "gen/program/vyt_simcontroller.h"
#include "vyt/vyt_api.h"

#include <cstdlib>

namespace vyt_test {

namespace {

std::mutex g_mutex;
std::vector<captured_report> g_reports;

void capture_handler(const sc_core::sc_report& report, const sc_core::sc_actions&)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_reports.push_back(captured_report{report.get_severity(), report.get_msg_type(), report.get_msg(),
                                        report.get_file_name(), std::this_thread::get_id()});
}

} // namespace

void report_capture::install()
{
    sc_core::sc_report_handler::set_handler(capture_handler);
}

std::vector<captured_report> report_capture::all()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_reports;
}

std::vector<std::string> report_capture::messages(const std::string& msg_type)
{
    std::vector<std::string> out;
    // all() has released the non-recursive mutex once it returns, so this loop filters a private
    // copy without holding up reporting threads.
    for (const captured_report& r : all())
        if (r.msg_type == msg_type)
            out.push_back(r.message);
    return out;
}

size_t report_capture::count(const std::string& message)
{
    size_t n = 0;
    for (const captured_report& r : all())
        if (r.message == message)
            ++n;
    return n;
}

void report_capture::clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_reports.clear();
}

vyt::scheduler_mapping* start_scheduler()
{
    // As sc_main: no banner.
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    vyt::vyt_initialize("IoT_Velmora", vyt::vyt_simcontroller::instance());
    // Unchecked cast: it relies on the current mapping being a vyt::scheduler_mapping.
    return static_cast<vyt::scheduler_mapping*>(vyt::vyt_get_curr_scheduler_mapping());
}

uint64_t now_ticks()
{
    // Counts units of the SystemC time resolution: at the default 1 ps, 1 us gives 1000000.
    return sc_core::sc_time_stamp().value();
}

} // namespace vyt_test
