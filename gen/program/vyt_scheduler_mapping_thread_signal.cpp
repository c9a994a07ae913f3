/*
 * Lets scheduler threads be woken through an immediate SystemC event. The signal owns the event,
 * passes notifications on to it while the simulation runs, and takes itself off the mapping's
 * books when destroyed.
 */
#include "gen/program/vyt_scheduler_mapping_thread_signal.h"

#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_scheduler_mapping_sc_event.h"
#include "gen/program/vyt_scheduler_mapping_trace.h"

#include <systemc>

namespace vyt {

namespace {
const char kType[] = "vyt::scheduler_mapping_ThreadSignal";
}

scheduler_mapping_ThreadSignal::scheduler_mapping_ThreadSignal(scheduler_mapping* mapping, const char* name)
    : name_(name), mapping_(mapping), event_(std::make_unique<scheduler_mapping_sc_event>(mapping, "thread_signal"))
{
}

scheduler_mapping_ThreadSignal::~scheduler_mapping_ThreadSignal()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::signals, kType, "~scheduler_mapping_ThreadSignal() name=%s",
                 name_.c_str());
    mapping_->remove_thread_signal(this);
}

const char* scheduler_mapping_ThreadSignal::getName() const
{
    return name_.c_str();
}

void scheduler_mapping_ThreadSignal::notify()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::signals, kType, "notify() name=%s", name_.c_str());
    // Outside a running simulation the notification is dropped, not stored: a thread that starts
    // to wait later is not woken by it.
    if (!sc_core::sc_is_running())
        return;
    event_->notify();
}

} // namespace vyt
