#pragma once

#include "framework/frequency_observer.h"
#include "framework/scheduler_thread.h"

#include <systemc>

#include <memory>
#include <string>

namespace ke {
namespace v1_scheduler {
class FrequencySource;
class SchedulerRunnable;
} // namespace v1_scheduler
} // namespace ke

namespace vyt {

class scheduler_mapping;

// What a scheduler thread's SystemC process calls.
class scheduler_mapping_sc_thread_runnable {
public:
    virtual const char* getName() const = 0;
    virtual void run_thread() = 0;
    virtual void set_default_quantum_size(double seconds) = 0;
    virtual void break_quantum(double seconds) = 0;
    virtual void set_next_quantum_size(double seconds) = 0;
    virtual bool stop_request() = 0;
    virtual void set_terminated() = 0;
    virtual ke::v1_scheduler::SchedulerRunnable* get_runnable() { return nullptr; }
    virtual ~scheduler_mapping_sc_thread_runnable() = default;
};

// The SystemC side of a started scheduler thread: its thread process. Owned
// by its scheduler_mapping_Thread.
//
// The process can outlive this object, so what it touches lives in a block
// it shares with this object. Deleting the object while the kernel can still
// resume the process kills the process; a thread that deletes itself runs on
// and finds no runnable when its function returns.
class scheduler_mapping_sc_thread {
public:
    scheduler_mapping_sc_thread(scheduler_mapping* mapping, scheduler_mapping_sc_thread_runnable* runnable);
    ~scheduler_mapping_sc_thread();

    scheduler_mapping_sc_thread(const scheduler_mapping_sc_thread&) = delete;
    scheduler_mapping_sc_thread& operator=(const scheduler_mapping_sc_thread&) = delete;

    struct state;

private:
    std::shared_ptr<state> state_;
    sc_core::sc_process_handle process_;
};

// A scheduler thread: created by createThread, spawned as a SystemC thread
// process by start, ended when its runnable's threadProc returns or throws.
class scheduler_mapping_Thread : public ke::v1_scheduler::SchedulerThread,
                                 public ke::v1_scheduler::FrequencyObserver,
                                 public scheduler_mapping_sc_thread_runnable {
public:
    scheduler_mapping_Thread(scheduler_mapping* mapping, const char* name,
                             ke::v1_scheduler::SchedulerRunnable* runnable);
    ~scheduler_mapping_Thread() override;

    const char* getName() const override;

    // SchedulerThread
    void setFrequency(ke::v1_scheduler::FrequencySource* source) override;
    void start() override;
    ke::v1_scheduler::SchedulerRunnable* getRunnable() override;

    // FrequencyObserver
    void notifyFrequencyChanged(ke::v1_scheduler::FrequencySource* source) override;
    void notifyFrequencySourceDestroyed(ke::v1_scheduler::FrequencySource* source) override;

    // scheduler_mapping_sc_thread_runnable
    void run_thread() override;
    void set_default_quantum_size(double seconds) override;
    void break_quantum(double seconds) override;
    void set_next_quantum_size(double seconds) override;
    bool stop_request() override;
    void set_terminated() override;
    ke::v1_scheduler::SchedulerRunnable* get_runnable() override;

    bool terminated() const { return terminated_; }

    // A time in the thread's own clock ticks: 0 for 0 s, otherwise
    // ceil(seconds x frequency), at least 1.
    static uint64_t quantum_ticks(double seconds, double frequency);

private:
    std::string name_;
    scheduler_mapping* mapping_;
    ke::v1_scheduler::FrequencySource* source_ = nullptr;
    double frequency_ = 0.0;
    ke::v1_scheduler::SchedulerRunnable* runnable_;
    std::unique_ptr<scheduler_mapping_sc_thread> sc_thread_;
    bool terminated_ = false;
};

} // namespace vyt
