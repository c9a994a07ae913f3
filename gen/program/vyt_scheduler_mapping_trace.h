#pragma once

// Diagnostics of the scheduler mapping: information reports of verbosity 500
// through the current report handler, each under one bit of the mapping's
// diagnostic flags (VYT_EVS_VERBOSE); bit 0x1 enables them all.

#include "vyt/vyt_api.h"
#include "vyt/vyt_report_handler_if.h"

#include <cstdint>

namespace vyt {
namespace trace_bit {
constexpr uint32_t all = 0x1;
constexpr uint32_t systemc = 0x2;    // spawns, event notifications, sc_core::wait
constexpr uint32_t timers = 0x10;
constexpr uint32_t threads = 0x20;   // threads and methods
constexpr uint32_t signals = 0x40;   // thread signals
constexpr uint32_t callbacks = 0x80; // cross-thread callbacks
constexpr uint32_t stops = 0x100;    // stop requests, acknowledgements, the async thread
constexpr uint32_t quantum = 0x800;  // quantum, latency, next sync point
} // namespace trace_bit

constexpr int kTraceVerbosity = 500;

inline bool trace_enabled(uint32_t flags, uint32_t bit)
{
    return (flags & (bit | trace_bit::all)) != 0;
}

} // namespace vyt

#define VYT_SM_TRACE(flags, bit, msg_type, ...)                                                   \
    do {                                                                                          \
        if (::vyt::trace_enabled((flags), (bit))) {                                               \
            if (::vyt::vyt_report_handler_if* rh_ = ::vyt::vyt_get_curr_report_handler())         \
                rh_->info(::vyt::kTraceVerbosity, (msg_type), __FILE__, __LINE__, __VA_ARGS__);   \
        }                                                                                         \
    } while (0)

#define VYT_SM_WARNING(msg_type, ...)                                                             \
    do {                                                                                          \
        if (::vyt::vyt_report_handler_if* rh_ = ::vyt::vyt_get_curr_report_handler())             \
            rh_->warning((msg_type), __FILE__, __LINE__, __VA_ARGS__);                            \
    } while (0)
