#pragma once

#include "vyt/vyt_simcontrol_if.h"

#include <list>
#include <memory>

namespace zv {
class Event;
}

namespace vyt {

class scheduler_mapping;

// The program's simulation controller. stop() only asks the scheduler
// mapping for a stop; the simulation thread then calls stop_acknowledge at a
// consistent point, which holds the kernel, telling listeners every stop
// period that the simulation may be inspected, until run() or shutdown().
class vyt_simcontroller : public vyt_simcontrol_if {
public:
    enum state_t { shut_down = 0, running = 1, run_requested = 2, stopped = 3 };

    // The single instance, created on the first call, destroyed at exit.
    static vyt_simcontroller* instance();
    // Exit-time clean-up.
    static void release_instance();

    // Reads ZM_VYT_STOP_PERIOD and ZM_VYT_DISABLE_IDLE.
    vyt_simcontroller();
    ~vyt_simcontroller() override;

    vyt_simcontroller(const vyt_simcontroller&) = delete;
    vyt_simcontroller& operator=(const vyt_simcontroller&) = delete;

    ke::v1_scheduler::SchedulerInterfaceForComponents* get_scheduler_mapping() override;
    vyt_report_handler_if* get_report_handler() override;
    void run() override;
    void stop() override;
    bool is_running() override;
    void stop_acknowledge(ke::v1_scheduler::SchedulerRunnable* runnable) override;
    void notify() override;
    void wake() override;
    void process_idle() override;
    void shutdown() override;
    void add_callback(vyt_simcallback_if* listener) override;
    void remove_callback(vyt_simcallback_if* listener) override;

    int stop_period_ms() const { return stop_period_; }
    bool idle_disabled() const { return idle_disabled_; }
    state_t state();

private:
    void notify_running_all();
    void notify_stopped_all();
    void notify_debuggable_all();
    void notify_idle_all();
    // sc_stop on the simulation thread, without the warning of a second call.
    void stop_kernel();

    std::unique_ptr<zv::Event> wake_event_;
    state_t state_ = running;
    std::list<vyt_simcallback_if*> listeners_;
    scheduler_mapping* scheduler_mapping_ = nullptr;
    bool pending_run_ = false;
    // A host thread's shutdown leaves sc_stop to the simulation thread.
    bool kernel_stop_owed_ = false;
    int stop_period_ = 20;
    bool idle_disabled_ = false;
};

} // namespace vyt
