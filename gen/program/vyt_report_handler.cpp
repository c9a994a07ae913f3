#include "gen/program/vyt_report_handler.h"

#include "framework/scheduler_callback.h"
#include "framework/scheduler_interface.h"
#include "gen/program/vyt_report_log.h"
#include "gen/program/vyt_simulation_thread.h"
#include "gen/program/vyt_tx_active_object.h"
#include "gen/program/vyt_tx_shared_queue.h"
#include "vyt/vyt_api.h"

#include <systemc>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vyt {

namespace {

using sc_core::sc_actions;
using sc_core::sc_report;
using sc_core::sc_report_handler;

// One report waiting for the asynchronous worker.
struct report_t {
    std::unique_ptr<sc_report> report; // null: the worker's stop entry
    sc_actions actions = 0;
};

using report_queue = TxSharedQueue<report_t>;
using report_worker = TxActiveObject<report_t, report_queue>;

// A report made on a host thread, waiting for the simulation thread.
struct deferred_report {
    int severity;
    std::string msg_type;
    std::string message;
    std::string file;
    int line;
};

constexpr size_t kStackMessageSize = 1024;
constexpr size_t kHeapMessageSize = 0x110000;
constexpr size_t kDefaultAsyncQueueSize = 4096;

std::mutex g_instance_mutex;
std::atomic<vyt_report_handler*> g_instance{nullptr};
report_worker* g_worker = nullptr;

// SystemC's verbosity level as host threads see it (they may not ask SystemC).
std::atomic<int> g_verbosity{sc_core::SC_MEDIUM};
std::atomic<bool> g_verbosity_pending{false};

std::mutex g_deferred_mutex;
std::vector<deferred_report> g_deferred;
std::atomic<bool> g_has_deferred{false};
std::atomic<bool> g_drain_posted{false};

// Runs on the simulation thread when a host thread has queued reports.
class deferred_report_drain : public ke::v1_scheduler::SchedulerCallback {
public:
    const char* getName() const override { return "vyt_report_handler::deferred_reports"; }
    void schedulerCallback() override
    {
        g_drain_posted = false;
        vyt_report_handler::flush_deferred_reports();
    }
};

deferred_report_drain g_drain;

// The worker's part of a report: display and log, in order.
bool show_report(report_t& entry)
{
    const bool last = (entry.actions & (sc_core::SC_THROW | sc_core::SC_STOP | sc_core::SC_ABORT)) != 0;
    if (entry.report)
        vyt_report_log_show(*entry.report, entry.actions & (sc_core::SC_LOG | sc_core::SC_DISPLAY));
    entry.report.reset();
    return last;
}

// Installed as SystemC's report handler with asynchronous reports: display
// and logging go to the worker, every other action happens here at once.
void push_report(const sc_report& report, const sc_actions& actions)
{
    const sc_actions shown = actions & (sc_core::SC_LOG | sc_core::SC_DISPLAY);
    sc_actions now = actions & ~(sc_core::SC_LOG | sc_core::SC_DISPLAY);
    report_worker* worker = g_worker;
    uint64_t seq = 0;
    if (worker != nullptr && !worker->on_worker())
        seq = worker->queue().push(report_t{std::make_unique<sc_report>(report), actions});
    if (seq == 0) {
        // The worker has ended: show the report here rather than lose it.
        now |= shown;
    } else if ((now & sc_core::SC_ABORT) != 0) {
        // The process ends below; its last message must be out first.
        worker->queue().wait_done(seq);
    }
    if (now != 0)
        vyt_report_log_show(report, now);
}

void issue_now(int severity, const char* msg_type, const char* message, const char* file, int line)
{
    sc_report_handler::report(static_cast<sc_core::sc_severity>(severity), msg_type, message, file, line);
}

void defer(int severity, const char* msg_type, const char* message, const char* file, int line)
{
    {
        std::lock_guard<std::mutex> lock(g_deferred_mutex);
        g_deferred.push_back(deferred_report{severity, msg_type != nullptr ? msg_type : "", message, file, line});
        g_has_deferred = true;
    }
    if (g_drain_posted.exchange(true))
        return;
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = vyt_get_curr_scheduler_mapping();
    if (scheduler != nullptr)
        scheduler->addCallback(&g_drain);
    else
        g_drain_posted = false; // issued at the simulation thread's next report
}

void release_at_exit()
{
    vyt_report_handler::release_instance();
}

const char kDeprecationHint[] =
    "You can turn off warnings about\n"
    "              Zolvar Models deprecated features by placing this method call\n"
    "              as the first statement in your sc_main() function:\n"
    "\n"
    "  sc_core::sc_report_handler::set_actions(vyt::VYT_ID_ZM_DEPRECATION, sc_core::SC_DO_NOTHING);\n";

} // namespace

vyt_report_handler* vyt_report_handler::instance()
{
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    if (g_instance == nullptr) {
        g_instance = new vyt_report_handler();
        static const bool registered = (std::atexit(release_at_exit), true);
        (void)registered;
    }
    return g_instance;
}

void vyt_report_handler::release_instance()
{
    delete g_instance.load();
}

void vyt_report_handler::flush_deferred_reports()
{
    if (!simulation_thread::is_current())
        return;
    if (g_verbosity_pending.exchange(false))
        sc_report_handler::set_verbosity_level(g_verbosity);
    if (!g_has_deferred)
        return;
    std::vector<deferred_report> batch;
    {
        std::lock_guard<std::mutex> lock(g_deferred_mutex);
        batch.swap(g_deferred);
        g_has_deferred = false;
    }
    for (const deferred_report& r : batch) {
        // The thread that made the report is not here to catch what its
        // actions throw; the report is counted, so show it and go on.
        try {
            issue_now(r.severity, r.msg_type.c_str(), r.message.c_str(), r.file.c_str(), r.line);
        } catch (const std::exception& e) {
            std::cerr << e.what() << std::endl;
        } catch (...) {
        }
    }
}

vyt_report_handler::vyt_report_handler()
{
    g_verbosity = sc_report_handler::get_verbosity_level();
    const char* value = std::getenv("ZM_VYT_DEPRECATION_WARNINGS");
    if (value != nullptr && std::atoi(value) <= 0)
        sc_report_handler::set_actions(VYT_ID_ZM_DEPRECATION, sc_core::SC_DO_NOTHING);
    value = std::getenv("ZM_VYT_VERBOSITY_LEVEL");
    if (value != nullptr)
        set_verbosity_level(std::atoi(value));
    if (std::getenv("ZM_VYT_ENABLE_ASYNC_REPORT") != nullptr) {
        size_t max_size = kDefaultAsyncQueueSize;
        value = std::getenv("ZM_VYT_ASYNC_REPORT_MAX_SIZE");
        if (value != nullptr) {
            const int n = std::atoi(value);
            max_size = n < 2 ? 1 : static_cast<size_t>(n);
        }
        g_worker = new report_worker(max_size, show_report, "ZM ActiveObject");
        sc_report_handler::set_handler(push_report);
    } else if (sc_report_handler::get_handler() == &sc_report_handler::default_handler) {
        // Its display in pieces, as every line of the program's own.
        sc_report_handler::set_handler(vyt_report_log_show);
    }
}

vyt_report_handler::~vyt_report_handler()
{
    if (g_drain_posted.exchange(false)) {
        ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = vyt_get_curr_scheduler_mapping();
        if (scheduler != nullptr)
            scheduler->removeCallback(&g_drain);
    }
    flush_deferred_reports();
    g_instance = nullptr;
    sc_report_handler::set_handler(vyt_report_log_show);
    if (g_worker != nullptr) {
        g_worker->shutdown(report_t{nullptr, sc_core::SC_STOP});
        delete g_worker;
        g_worker = nullptr;
    }
    if (sc_report_handler::get_count(VYT_ID_ZM_DEPRECATION) > 0)
        sc_report_handler::report(sc_core::SC_INFO, VYT_ID_ZM_DEPRECATION, kDeprecationHint, __FILE__,
                                  __LINE__);
}

void vyt_report_handler::set_verbosity_level(int level)
{
    g_verbosity = level;
    if (simulation_thread::is_current()) {
        g_verbosity_pending = false;
        sc_report_handler::set_verbosity_level(level);
    } else {
        g_verbosity_pending = true;
    }
}

int vyt_report_handler::get_verbosity_level()
{
    if (!simulation_thread::is_current())
        return g_verbosity;
    if (g_verbosity_pending.exchange(false))
        sc_report_handler::set_verbosity_level(g_verbosity);
    const int level = sc_report_handler::get_verbosity_level();
    g_verbosity = level;
    return level;
}

void vyt_report_handler::make_report(int severity, const char* msg_type, const char* file, int line,
                                     const char* format, va_list args)
{
    char stack_buffer[kStackMessageSize];
    std::unique_ptr<char[]> heap_buffer;
    const char* message = "";
    if (format != nullptr && format[0] != '\0') {
        va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(stack_buffer, sizeof stack_buffer, format, args);
        if (n >= static_cast<int>(kStackMessageSize - 1)) {
            heap_buffer.reset(new char[kHeapMessageSize]);
            std::vsnprintf(heap_buffer.get(), kHeapMessageSize, format, again);
            message = heap_buffer.get();
        } else if (n >= 0) {
            message = stack_buffer;
        }
        va_end(again);
    }
    if (file == nullptr)
        file = "(unknown)";
    if (simulation_thread::is_current()) {
        flush_deferred_reports();
        issue_now(severity, msg_type, message, file, line);
    } else {
        defer(severity, msg_type, message, file, line);
    }
}

void vyt_report_handler::info(const char* msg_type, const char* file, int line, const char* format, ...)
{
    if (get_verbosity_level() < sc_core::SC_MEDIUM)
        return;
    va_list args;
    va_start(args, format);
    make_report(sc_core::SC_INFO, msg_type, file, line, format, args);
    va_end(args);
}

void vyt_report_handler::info(int verbosity, const char* msg_type, const char* file, int line,
                              const char* format, ...)
{
    if (get_verbosity_level() < verbosity)
        return;
    va_list args;
    va_start(args, format);
    make_report(sc_core::SC_INFO, msg_type, file, line, format, args);
    va_end(args);
}

void vyt_report_handler::warning(const char* msg_type, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    make_report(sc_core::SC_WARNING, msg_type, file, line, format, args);
    va_end(args);
}

void vyt_report_handler::error(const char* msg_type, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    make_report(sc_core::SC_ERROR, msg_type, file, line, format, args);
    va_end(args);
}

void vyt_report_handler::fatal(const char* msg_type, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    make_report(sc_core::SC_FATAL, msg_type, file, line, format, args);
    va_end(args);
}

} // namespace vyt
