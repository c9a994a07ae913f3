#pragma once

#include <memory>

namespace vyt {

class scheduler_mapping;
class scheduler_mapping_sc_event;

// What a scheduler method's SystemC process calls.
class scheduler_mapping_sc_method_runnable {
public:
    virtual const char* getName() const = 0;
    // After an uncaught exception: the runnable does nothing from now on.
    virtual void disable() = 0;
    virtual void run_method() = 0;
    virtual ~scheduler_mapping_sc_method_runnable() = default;
};

// The SystemC side of a scheduler method: a method process statically
// sensitive to one event, spawned without initialisation. Owned by its user.
//
// The process can outlive this object (SystemC cannot delete a process), so
// what the process touches lives in a block it shares with this object, and
// the event stays alive as long as the process is sensitive to it. Deleting
// the object while the kernel can still run the process kills the process.
class scheduler_mapping_sc_method {
public:
    scheduler_mapping_sc_method(scheduler_mapping* mapping,
                                std::shared_ptr<scheduler_mapping_sc_event> event,
                                scheduler_mapping_sc_method_runnable* runnable);
    ~scheduler_mapping_sc_method();

    scheduler_mapping_sc_method(const scheduler_mapping_sc_method&) = delete;
    scheduler_mapping_sc_method& operator=(const scheduler_mapping_sc_method&) = delete;

    // True while the process still calls a runnable.
    bool has_runnable() const;
    // Disables and drops the runnable and takes the process out of the
    // mapping's method map.
    void detach_runnable();

    struct state;

private:
    std::shared_ptr<state> state_;
};

} // namespace vyt
