/*
 * Wraps one SystemC event so that a trace line precedes each notification or cancel sent to the
 * kernel. The delayed form first checks its tick count against the end of simulated time and arms
 * the event only if the time can be reached.
 */
#include "gen/program/vyt_scheduler_mapping_sc_event.h"

#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_scheduler_mapping_trace.h"
#include "gen/program/vyt_simulated_time_end.h"

namespace vyt {

namespace {
const char kType[] = "vyt::scheduler_mapping_sc_event";
}

scheduler_mapping_sc_event::scheduler_mapping_sc_event(scheduler_mapping* mapping, const char* name)
    : mapping_(mapping), name_(name != nullptr ? name : "")
{
}

void scheduler_mapping_sc_event::notify()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::systemc, kType, "notify('%s'): sc_event::notify()",
                 name_.c_str());
    event_.notify();
}

// Ticks count units of the SystemC time resolution: at 1 ps, 1000 ticks are 1 ns. An sc_event
// holds one pending notification and keeps the earlier one, so a caller that wants a later time
// must cancel() first.
void scheduler_mapping_sc_event::notify(uint64_t ticks)
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::systemc, kType, "notify('%s'): sc_event::notify(%llu)",
                 name_.c_str(), static_cast<unsigned long long>(ticks));
    if (simulated_time_end::lies_past(ticks)) {
        VYT_SM_TRACE(mapping_->flags(), trace_bit::systemc, kType,
                     "notify('%s'): %llu ticks lie past the end of simulated time; not armed", name_.c_str(),
                     static_cast<unsigned long long>(ticks));
        mapping_->time_end().run_to_end();
        return;
    }
    event_.notify(sc_core::sc_time::from_value(ticks));
}

void scheduler_mapping_sc_event::cancel()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::systemc, kType, "notify('%s'): sc_event::cancel()",
                 name_.c_str());
    event_.cancel();
}

} // namespace vyt
