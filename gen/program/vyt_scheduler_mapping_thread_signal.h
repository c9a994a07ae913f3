/*
 * Declares the signal that joins the framework's notification interface to an event the mapping
 * can wait on.
 */
#pragma once

#include "framework/thread_signal.h"

#include <memory>
#include <string>

namespace vyt {

class scheduler_mapping;
class scheduler_mapping_sc_event;

// An event scheduler threads wait on (scheduler_mapping::wait).
class scheduler_mapping_ThreadSignal : public ke::v1_scheduler::ThreadSignal {
public:
    scheduler_mapping_ThreadSignal(scheduler_mapping* mapping, const char* name);
    // Defined in the source file, because destroying event_ needs the complete event type.
    ~scheduler_mapping_ThreadSignal() override;

    const char* getName() const override;
    void notify() override;

    // The reference is valid only as long as the signal lives.
    scheduler_mapping_sc_event& event() { return *event_; }

private:
    std::string name_;
    scheduler_mapping* mapping_;
    std::unique_ptr<scheduler_mapping_sc_event> event_;
};

} // namespace vyt
