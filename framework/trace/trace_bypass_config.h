#pragma once
// Whether trace bypass prints every event of every source on the standard
// error stream: decided once per process, at the first event, from
// "ZM_TRACE_BYPASS" (a non-zero number switches it on) and
// "ZM_TRACE_BYPASS_FORMAT" (the print format, 0 by default), unless it was
// forced on. The process-wide consumer is created on first need and
// deleted at program exit, after it has let go of the sources that still
// point at it.

#include <cstdint>

namespace ke {

class BypassTraceConsumer;

class traceBypassConfig {
public:
    static bool isEnabled();
    static BypassTraceConsumer* getConsumer();
    // Bypass on with this format, whatever the environment says.
    static void force(int32_t format);
};

} // namespace ke
