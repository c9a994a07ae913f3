#pragma once

#include "framework/ca_interface_registry.h"
#include "framework/scheduler_interface.h"
#include "host/critical_section.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ke {
namespace v1_scheduler {
class SchedulerCallback;
} // namespace v1_scheduler
} // namespace ke

namespace vyt {

class vyt_simcontrol_if;
class async_request;
class async_thread;
class clear_stop_request_proxy_class;
class scheduler_mapping_Thread;
class scheduler_mapping_ThreadSignal;
class scheduler_mapping_Timer;
class scheduler_mapping_sc_method_runnable;
class scheduler_mapping_sc_thread_runnable;
class simulated_time_end;

// The framework's scheduler interface on the SystemC kernel and TLM-2.0:
// timers are method processes, scheduler threads are thread processes,
// thread signals are events, and the SystemC thread "vyt__async_thread"
// serves stop requests and callbacks that other host threads post.
//
// Created by the simulation controller on the simulation thread before the
// simulation starts; one per controller.
class scheduler_mapping : public ke::v1_scheduler::SchedulerInterfaceForComponents {
public:
    explicit scheduler_mapping(vyt_simcontrol_if* controller);
    ~scheduler_mapping() override;

    // Thrown out of wait() into a scheduler thread whose wrapper was deleted
    // while it waited; its thread process ends on it. Not a std::exception,
    // so model code does not take it for its own.
    struct thread_detached {};

    scheduler_mapping(const scheduler_mapping&) = delete;
    scheduler_mapping& operator=(const scheduler_mapping&) = delete;

    using SchedulerInterfaceForComponents::getMinSyncLatency;
    using SchedulerInterfaceForComponents::setGlobalQuantum;
    using SchedulerInterfaceForComponents::setMinSyncLatency;
    using SchedulerInterfaceForComponents::setReservedTicks;
    using SchedulerInterfaceForComponents::wait;

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;

    ke::v1_scheduler::Timer* createTimer(const char* name, ke::v1_scheduler::TimerCallback* callback) override;
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char* name) override;
    void wait(ke::v1_scheduler::ThreadSignal* threadSignal) override;
    void wait(uint64_t ticks) override;
    void setGlobalQuantum(uint64_t ticks) override;
    uint64_t getGlobalQuantum(void* reserved = nullptr) override;
    void setMinSyncLatency(uint64_t ticks) override;
    uint64_t getMinSyncLatency(void* reserved = nullptr) override;
    void setReservedTicks(uint64_t ticks) override;
    uint64_t getNextSyncPoint(void* reserved = nullptr) override;
    void getSyncPointInfo(uint64_t* minSyncLatencyOut, uint64_t* nextSyncPointOut) override;
    void addCallback(ke::v1_scheduler::SchedulerCallback* callback) override;
    void removeCallback(ke::v1_scheduler::SchedulerCallback* callback) override;
    uint64_t getCurrentSimulatedTime(void* reserved = nullptr) override;
    double getSimulatedTimeResolution() override;
    void setSimulatedTimeResolution(double seconds) override;
    ke::v1_scheduler::SchedulerThread* getCurrentThread() override;
    ke::v1_scheduler::SchedulerThread* createThread(const char* name,
                                                    ke::v1_scheduler::SchedulerRunnable* runnable) override;
    void stopRequest() override;
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable* runnable) override;

    // Diagnostic flags from VYT_EVS_VERBOSE.
    uint32_t flags() const { return flags_; }
    // Set by ZOLVAR_DISABLE_TA=1: the mapping feeds quantum sizes to runnables.
    bool thread_quantum() const { return thread_quantum_; }
    // The TLM global quantum in seconds.
    double global_quantum_seconds() const;

    // What the mapping's events and waits do about the end of simulated time.
    simulated_time_end& time_end() { return *time_end_; }

    // Book-keeping of the mapping's own objects, called by them.
    void add_timer(scheduler_mapping_Timer* timer);
    void remove_timer(scheduler_mapping_Timer* timer);
    void add_thread(scheduler_mapping_Thread* thread);
    void remove_thread(scheduler_mapping_Thread* thread);
    void add_thread_signal(scheduler_mapping_ThreadSignal* signal);
    void remove_thread_signal(scheduler_mapping_ThreadSignal* signal);
    void add_sc_thread(const void* process, scheduler_mapping_sc_thread_runnable* thread);
    void remove_sc_thread(const void* process);
    void add_sc_method(const void* process, scheduler_mapping_sc_method_runnable* method);
    void remove_sc_method(const void* process);
    // A deleted thread whose process lives on: it ends at its next wait.
    void detach_sc_thread(const void* process);
    void forget_detached_sc_thread(const void* process);

    // The mapping's thread whose process is running now, or null (a method,
    // a foreign process, another host thread, or the kernel not running).
    scheduler_mapping_Thread* current_thread();
    // Name of the calling scheduler thread for diagnostics.
    const char* current_thread_name();

    // The proxy's clearStopRequest: the stop request is served.
    void clear_stop_request();

    // One pass of "vyt__async_thread": serves a pending stop request, else
    // the pending callbacks. False when there was nothing to serve.
    bool async_thread_step();
    // Waits for the next stop request or callback.
    void async_thread_wait();

    size_t timer_count() const { return timers_.size(); }
    size_t thread_count() const { return threads_.size(); }
    size_t thread_signal_count() const { return thread_signals_.size(); }

private:
    void push_stop_request();
    // Throws thread_detached into a scheduler thread whose wrapper is gone.
    void check_not_detached();
    void after_wait();
    void run_pending_callbacks();

    uint32_t flags_ = 0;
    std::vector<scheduler_mapping_Timer*> timers_;
    std::vector<scheduler_mapping_Thread*> threads_;
    std::vector<scheduler_mapping_ThreadSignal*> thread_signals_;
    std::unordered_map<const void*, scheduler_mapping_sc_thread_runnable*> sc_thread_map_;
    std::unordered_map<const void*, scheduler_mapping_sc_method_runnable*> sc_method_map_;
    std::unordered_set<const void*> detached_threads_;
    std::deque<ke::v1_scheduler::SchedulerCallback*> pending_callback_list_;
    CriticalSectionHolder callback_lock_;
    vyt_simcontrol_if* controller_;
    std::unique_ptr<async_request> stop_request_;
    std::unique_ptr<clear_stop_request_proxy_class> clear_stop_request_proxy_;
    std::unique_ptr<async_request> pending_callbacks_;
    std::unique_ptr<async_thread> async_thread_;
    std::unique_ptr<simulated_time_end> time_end_;
    eslapi::CAInterfaceRegistry registry_;
    bool thread_quantum_ = false;
    uint64_t min_sync_latency_ = 0;
};

} // namespace vyt
