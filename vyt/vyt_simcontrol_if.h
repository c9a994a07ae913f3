#pragma once

namespace ke {
namespace v1_scheduler {
class SchedulerInterfaceForComponents;
class SchedulerRunnable;
} // namespace v1_scheduler
} // namespace ke

namespace vyt {

class vyt_report_handler_if;
class vyt_simcallback_if;

// What the export layer needs of the program to run, stop and shut down the
// simulation. run, stop, shutdown, wake, notify and the listener calls may
// come from any host thread; stop_acknowledge runs on the simulation thread.
class vyt_simcontrol_if {
public:
    virtual ke::v1_scheduler::SchedulerInterfaceForComponents* get_scheduler_mapping() = 0;
    virtual vyt_report_handler_if* get_report_handler() = 0;
    virtual void run() = 0;
    virtual void stop() = 0;
    virtual bool is_running() = 0;
    virtual void stop_acknowledge(ke::v1_scheduler::SchedulerRunnable* runnable) = 0;
    virtual void notify() {}
    virtual void wake() {}
    virtual void process_idle() = 0;
    virtual void shutdown() = 0;
    virtual void add_callback(vyt_simcallback_if* listener) = 0;
    virtual void remove_callback(vyt_simcallback_if* listener) = 0;
    virtual ~vyt_simcontrol_if() = default;
};

} // namespace vyt
