#pragma once

#include <systemc>

#include <cstdint>
#include <string>

namespace vyt {

class scheduler_mapping;

// A SystemC event owned by a timer or thread signal, with the mapping's
// diagnostics around its notifications.
class scheduler_mapping_sc_event {
public:
    scheduler_mapping_sc_event(scheduler_mapping* mapping, const char* name);

    scheduler_mapping_sc_event(const scheduler_mapping_sc_event&) = delete;
    scheduler_mapping_sc_event& operator=(const scheduler_mapping_sc_event&) = delete;

    void notify();               // now: waiting threads run in this evaluation phase
    // After that many ticks; 0: the next delta cycle. Past the end of
    // simulated time: never.
    void notify(uint64_t ticks);
    void cancel();

    const sc_core::sc_event& event() const { return event_; }
    const char* name() const { return name_.c_str(); }

private:
    scheduler_mapping* mapping_;
    std::string name_;
    sc_core::sc_event event_;
};

} // namespace vyt
