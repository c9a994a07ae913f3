#pragma once

#include "framework/scheduler_runnable.h"

#include <systemc>

#include <atomic>

namespace vyt {

class scheduler_mapping;

// A primitive channel other host threads may signal: request() from another
// host thread goes through SystemC's thread-safe async_request_update, and the
// kernel notifies the channel's event in its next update phase.
class async_request : public sc_core::sc_prim_channel {
public:
    async_request(const char* name, scheduler_mapping* mapping);

    // Sets pending; the first request since the last clear wakes the event.
    void request();
    bool pending() const { return pending_.load(); }
    // Pending false, event cancelled (simulation thread only).
    void clear();
    const sc_core::sc_event& event() const { return event_; }

protected:
    void update() override;

private:
    std::atomic<bool> pending_{false}; // set by any host thread, cleared by the simulation thread
    scheduler_mapping* mapping_;
    sc_core::sc_event event_;
};

// Stands for the mapping itself when it acknowledges a stop request.
class clear_stop_request_proxy_class : public ke::v1_scheduler::SchedulerRunnable {
public:
    explicit clear_stop_request_proxy_class(scheduler_mapping* mapping) : mapping_(mapping) {}

    const char* getName() const override { return "vyt::clear_stop_request_proxy_class"; }
    void threadProc() override {}
    void breakQuantum(uint64_t) override {}
    bool stopRequest() override { return false; }
    void clearStopRequest() override;
    bool setThreadProperty(ke::v1_scheduler::ThreadProperty, uint64_t) override { return false; }
    bool getThreadProperty(ke::v1_scheduler::ThreadProperty, uint64_t*) override { return false; }

private:
    scheduler_mapping* mapping_;
};

} // namespace vyt
