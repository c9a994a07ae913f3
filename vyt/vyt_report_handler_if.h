#pragma once

namespace vyt {

#if defined(__GNUC__)
#define VYT_PRINTF_METHOD(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))
#else
#define VYT_PRINTF_METHOD(fmtIndex, argIndex)
#endif

// Host-side reporting. Each operation formats a printf-style message and
// hands it to SystemC's report handler under the given message type, file
// and line, so SystemC's actions, counts and log file apply.
class vyt_report_handler_if {
public:
    virtual void set_verbosity_level(int level) = 0;
    virtual int get_verbosity_level() = 0;
    // Information, made only at a verbosity level of 200 or more.
    virtual void info(const char* msg_type, const char* file, int line, const char* format, ...)
        VYT_PRINTF_METHOD(5, 6) = 0;
    // Information, made only at a verbosity level of at least `verbosity`.
    virtual void info(int verbosity, const char* msg_type, const char* file, int line,
                      const char* format, ...) VYT_PRINTF_METHOD(6, 7) = 0;
    virtual void warning(const char* msg_type, const char* file, int line, const char* format, ...)
        VYT_PRINTF_METHOD(5, 6) = 0;
    virtual void error(const char* msg_type, const char* file, int line, const char* format, ...)
        VYT_PRINTF_METHOD(5, 6) = 0;
    virtual void fatal(const char* msg_type, const char* file, int line, const char* format, ...)
        VYT_PRINTF_METHOD(5, 6) = 0;
    virtual ~vyt_report_handler_if() = default;
};

} // namespace vyt
