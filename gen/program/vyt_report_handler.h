#pragma once

#include "vyt/vyt_report_handler_if.h"

#include <cstdarg>

namespace vyt {

// The program's report handler: formats printf-style messages and hands them
// to SystemC's report handler. With ZM_VYT_ENABLE_ASYNC_REPORT the display
// and logging of every SystemC report move to the worker "ZM ActiveObject".
//
// SystemC is single-threaded: a report made on a host thread other than the
// simulation thread is formatted there and queued; the simulation thread
// issues it at its next report, while it is held stopped, or through a
// scheduler callback, in the order the reports were made.
class vyt_report_handler : public vyt_report_handler_if {
public:
    // The single instance, created on the first call and destroyed at exit.
    static vyt_report_handler* instance();
    // Exit-time clean-up; also for tests that check what the end shows.
    static void release_instance();
    // Issues the reports queued by other host threads. Simulation thread only;
    // does nothing elsewhere or before the instance exists.
    static void flush_deferred_reports();

    void set_verbosity_level(int level) override;
    int get_verbosity_level() override;
    VYT_PRINTF_METHOD(5, 6)
    void info(const char* msg_type, const char* file, int line, const char* format, ...) override;
    VYT_PRINTF_METHOD(6, 7)
    void info(int verbosity, const char* msg_type, const char* file, int line, const char* format,
              ...) override;
    VYT_PRINTF_METHOD(5, 6)
    void warning(const char* msg_type, const char* file, int line, const char* format, ...) override;
    VYT_PRINTF_METHOD(5, 6)
    void error(const char* msg_type, const char* file, int line, const char* format, ...) override;
    VYT_PRINTF_METHOD(5, 6)
    void fatal(const char* msg_type, const char* file, int line, const char* format, ...) override;
    ~vyt_report_handler() override;

private:
    vyt_report_handler();
    vyt_report_handler(const vyt_report_handler&) = delete;
    vyt_report_handler& operator=(const vyt_report_handler&) = delete;

    void make_report(int severity, const char* msg_type, const char* file, int line,
                     const char* format, va_list args);
};

} // namespace vyt
