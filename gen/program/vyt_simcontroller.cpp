/*
 * Controls whether the simulation runs, is stopped or shuts down, and tells registered listeners
 * about it. Host threads call run(), stop() and shutdown(), which change the state or raise a stop
 * request; the simulation thread answers in stop_acknowledge(), where it stays while stopped. The
 * status lock guards the state and the pending flags, a second lock guards the listener list, and
 * the wake event ends the stopped wait early. Listeners are called with neither lock taken by the
 * calling code. The single instance also owns the scheduler mapping.
 */
#include "gen/program/vyt_simcontroller.h"

#include "gen/program/vyt_report_handler.h"
#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_simulation_controller_mutexes.h"
#include "gen/program/vyt_simulation_thread.h"
#include "host/critical_section.h"
#include "host/event.h"
#include "host/named_critical_section_lock.h"
#include "framework/scheduler_runnable.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_simcallback_if.h"

#include <systemc>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vyt {

namespace {

const char kType[] = "vyt_simcontroller";
constexpr int kTraceVerbosity = 500;

std::mutex g_instance_mutex;
std::atomic<vyt_simcontroller*> g_instance{nullptr};
// Kept outside the controller, so the message appears once per process even if the instance is
// released and created again.
std::atomic<bool> g_idle_disabled_reported{false};

#define VYT_SC_TRACE(...)                                                                          \
    do {                                                                                           \
        if (vyt_report_handler_if* rh_ = vyt_get_curr_report_handler())                            \
            rh_->info(kTraceVerbosity, kType, __FILE__, __LINE__, __VA_ARGS__);                    \
    } while (0)

CriticalSectionHolder* callbacks_lock()
{
    return &simulationControllerMutexes()->callbacks;
}

CriticalSectionHolder* status_lock()
{
    return &simulationControllerMutexes()->status;
}

void release_at_exit()
{
    vyt_simcontroller::release_instance();
}

std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

} // namespace

vyt_simcontroller* vyt_simcontroller::instance()
{
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    if (g_instance == nullptr) {
        g_instance = new vyt_simcontroller();
        // The static's initializer runs once, so an instance created after a release does not
        // register the exit handler a second time.
        static const bool registered = (std::atexit(release_at_exit), true);
        (void)registered;
    }
    return g_instance;
}

void vyt_simcontroller::release_instance()
{
    delete g_instance.load();
}

vyt_simcontroller::vyt_simcontroller() : wake_event_(std::make_unique<zv::Event>(false, false))
{
    if (const char* period = std::getenv("ZM_VYT_STOP_PERIOD")) {
        const int ms = std::atoi(period);
        // The period is at least 1 ms: "25" gives 25, while "0", a negative number or text that is
        // no number gives 1.
        stop_period_ = ms < 2 ? 1 : ms;
    }
    // The variable's presence counts, not its value; setting it to 0 disables idle calls as well.
    idle_disabled_ = std::getenv("ZM_VYT_DISABLE_IDLE") != nullptr;
}

vyt_simcontroller::~vyt_simcontroller()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (scheduler_mapping_ != nullptr) {
        // The export layer must not hand out the mapping once it is gone.
        if (vyt_get_curr_scheduler_mapping() == scheduler_mapping_)
            vyt_initialize(nullptr, nullptr);
        delete scheduler_mapping_;
        scheduler_mapping_ = nullptr;
    }
    listeners_.clear();
}

// The mapping is created on the first request and belongs to the controller, whose destructor
// deletes it; callers must not.
ke::v1_scheduler::SchedulerInterfaceForComponents* vyt_simcontroller::get_scheduler_mapping()
{
    if (scheduler_mapping_ == nullptr)
        scheduler_mapping_ = new scheduler_mapping(this);
    return scheduler_mapping_;
}

vyt_report_handler_if* vyt_simcontroller::get_report_handler()
{
    return vyt_report_handler::instance();
}

vyt_simcontroller::state_t vyt_simcontroller::state()
{
    NamedCriticalSectionLock lock(status_lock(), "status mutex for simcontroller.status");
    return state_;
}

// From stopped, it requests a run and wakes the simulation thread. While running, the call is
// remembered, so that the next stop_acknowledge() goes on without reporting a stop. In the other
// states it has no effect.
void vyt_simcontroller::run()
{
    VYT_SC_TRACE("run()");
    NamedCriticalSectionLock lock(status_lock(), "status mutex for simcontroller.run");
    if (state_ == stopped) {
        state_ = run_requested;
        wake_event_->set();
    } else if (state_ == running) {
        pending_run_ = true;
    }
}

// Only asks for a stop: the state remains running until the simulation thread reaches
// stop_acknowledge(). A run() remembered earlier is dropped, or it would cancel this stop.
void vyt_simcontroller::stop()
{
    VYT_SC_TRACE("stop()");
    NamedCriticalSectionLock lock(status_lock(), "status mutex for simcontroller.stop");
    if (state_ != running)
        return;
    if (ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = vyt_get_curr_scheduler_mapping())
        scheduler->stopRequest();
    pending_run_ = false;
}

bool vyt_simcontroller::is_running()
{
    bool state_running;
    {
        NamedCriticalSectionLock lock(status_lock(), "status mutex for simcontroller.status");
        // The controller's state alone is not enough, since it can say running while the kernel is
        // not; both must agree.
        state_running = state_ == running;
    }
    return state_running && sc_core::sc_is_running();
}

// Final, as no method here leaves the shut_down state; a repeated call returns at once.
void vyt_simcontroller::shutdown()
{
    VYT_SC_TRACE("shutdown()");
    NamedCriticalSectionLock lock(status_lock(), "status mutex for simcontroller.shutdown");
    if (state_ == shut_down)
        return;
    if (state_ == running) {
        if (ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = vyt_get_curr_scheduler_mapping())
            scheduler->stopRequest();
    } else if (state_ == stopped) {
        wake_event_->set();
    }
    state_ = shut_down;
    // SystemC is single-threaded: from another host thread the stop request
    // (or the wake-up) brings the simulation thread into stop_acknowledge,
    // which stops the kernel there.
    if (simulation_thread::is_current())
        stop_kernel();
    else
        kernel_stop_owed_ = true;
}

// A second sc_stop() makes SystemC report a warning. That report is silenced for this call only,
// and the previous setting is put back.
void vyt_simcontroller::stop_kernel()
{
    const sc_core::sc_actions previous =
        sc_core::sc_report_handler::set_actions(sc_core::SC_ID_SIMULATION_STOP_CALLED_TWICE_, sc_core::SC_DO_NOTHING);
    sc_core::sc_stop();
    sc_core::sc_report_handler::set_actions(sc_core::SC_ID_SIMULATION_STOP_CALLED_TWICE_, previous);
}

// Takes the simulation thread through a stop: running becomes stopped, the thread loops until
// another thread changes the state, then it becomes running again or carries out the shutdown.
// With a pending run it passes from stopped to running without the loop and without telling
// listeners of a stop.
void vyt_simcontroller::stop_acknowledge(ke::v1_scheduler::SchedulerRunnable* runnable)
{
    VYT_SC_TRACE("stop_acknowledge(runnable=%p)", static_cast<void*>(runnable));
    CriticalSectionHolder* status = status_lock();

    lockCriticalSection(status);
    if (state_ == running) {
        state_ = stopped;
        if (!pending_run_) {
            // Released while listeners run, so that other threads can call run() or shutdown()
            // meanwhile. The state is therefore read afresh below and not assumed to be stopped
            // still.
            unlockCriticalSection(status);
            VYT_SC_TRACE("stopped");
            notify_stopped_all();
            lockCriticalSection(status);
        }
    }
    unlockCriticalSection(status);

    if (runnable != nullptr)
        runnable->clearStopRequest();

    lockCriticalSection(status);
    state_t current = state_;
    if (current == stopped || current == run_requested) {
        if (!pending_run_) {
            VYT_SC_TRACE("debuggable");
            auto last_idle = now();
            while (state_ == stopped) {
                // run() and shutdown() need this lock to change the state, so holding it during
                // the wait would keep the loop from ever ending.
                unlockCriticalSection(status);
                wake_event_->wait(static_cast<uint32_t>(stop_period_));
                // Reports other host threads made meanwhile show while stopped.
                vyt_report_handler::flush_deferred_reports();
                notify_debuggable_all();
                if (!idle_disabled_) {
                    const auto elapsed =
                        std::chrono::duration_cast<std::chrono::milliseconds>(now() - last_idle).count();
                    // Elapsed time is cut to whole milliseconds and must exceed the period: with a
                    // period of 10, a pass after 10.9 ms counts as 10 and makes no idle call,
                    // while one at 20 ms does.
                    if (elapsed > stop_period_) {
                        notify_idle_all();
                        last_idle = now();
                    }
                }
                lockCriticalSection(status);
            }
            VYT_SC_TRACE("running");
            current = state_;
        }
        // A shutdown that ended the loop skips this block, so listeners are not told of a run that
        // will not happen.
        if (current == run_requested || current == stopped) {
            state_ = running;
            unlockCriticalSection(status);
            notify_running_all();
            lockCriticalSection(status);
            current = state_;
        }
    }
    pending_run_ = false;
    // Tested on state_ itself, because a shutdown() may also have arrived while the listeners were
    // being told of the run.
    if (state_ != shut_down) {
        unlockCriticalSection(status);
        return;
    }
    VYT_SC_TRACE("shutdown");
    // Taken and cleared under the lock, so a stop owed by shutdown() from another thread is
    // carried out once.
    const bool stop_owed = kernel_stop_owed_;
    kernel_stop_owed_ = false;
    unlockCriticalSection(status);
    if (stop_owed)
        stop_kernel();
    // Let the kernel act on the stop; only a thread process can wait.
    if (sc_core::sc_is_running()) {
        sc_core::sc_process_handle current_process = sc_core::sc_get_current_process_handle();
        if (current_process.valid() && current_process.proc_kind() == sc_core::SC_THREAD_PROC_)
            sc_core::wait(sc_core::SC_ZERO_TIME);
    }
}

void vyt_simcontroller::notify()
{
    notify_debuggable_all();
}

// Cuts the current wait short without changing the state: a stopped simulation makes one more pass
// of its loop and waits again.
void vyt_simcontroller::wake()
{
    wake_event_->set();
}

void vyt_simcontroller::process_idle()
{
    if (!idle_disabled_) {
        notify_idle_all();
        return;
    }
    // The exchange returns the old value, so only the first caller gets past it, even with several
    // threads calling at once.
    if (g_idle_disabled_reported.exchange(true))
        return;
    if (vyt_report_handler_if* rh = vyt_get_curr_report_handler())
        rh->info(kType, __FILE__, __LINE__, "process_idle() disabled as ZM_VYT_DISABLE_IDLE was defined");
}

// Null is ignored. The list keeps plain pointers and does not check for duplicates, so a listener
// added twice is called twice per round; remove_callback() takes out both entries.
void vyt_simcontroller::add_callback(vyt_simcallback_if* listener)
{
    if (listener == nullptr)
        return;
    NamedCriticalSectionLock lock(callbacks_lock(), "callbacks mutex for simcontroller.add_callback");
    if (listeners_.size() >= listeners_.max_size())
        throw std::length_error("list too long");
    listeners_.push_back(listener);
}

void vyt_simcontroller::remove_callback(vyt_simcallback_if* listener)
{
    NamedCriticalSectionLock lock(callbacks_lock(), "callbacks mutex for simcontroller.remove_callback");
    listeners_.remove(listener);
}

namespace {

// Calls go to a copy made under the lock, so a listener may add or remove callbacks during its
// call without disturbing the loop. One removed during a round still gets that round's call, and
// one added is first called in the next round.
template <class Call>
void notify_each(CriticalSectionHolder* lock_holder, const char* lock_name,
                 const std::list<vyt_simcallback_if*>& listeners, Call call)
{
    std::vector<vyt_simcallback_if*> copy;
    {
        NamedCriticalSectionLock lock(lock_holder, lock_name);
        copy.assign(listeners.begin(), listeners.end());
    }
    for (vyt_simcallback_if* listener : copy)
        call(listener);
}

} // namespace

void vyt_simcontroller::notify_running_all()
{
    notify_each(callbacks_lock(), "callback mutex for simcontroller.tmpCallbacks", listeners_,
                [](vyt_simcallback_if* l) { l->notify_running(); });
}

void vyt_simcontroller::notify_stopped_all()
{
    notify_each(callbacks_lock(), "callback mutex for simcontroller.notify_stopped_all", listeners_,
                [](vyt_simcallback_if* l) { l->notify_stopped(); });
}

// Reached on every pass of the stopped loop and also directly through notify(), whatever the state
// is then.
void vyt_simcontroller::notify_debuggable_all()
{
    notify_each(callbacks_lock(), "callback mutex for simcontroller.notify_debuggable_all", listeners_,
                [](vyt_simcallback_if* l) { l->notify_debuggable(); });
}

void vyt_simcontroller::notify_idle_all()
{
    notify_each(callbacks_lock(), "callbacks mutex for simcontroller.notify_idle_all", listeners_,
                [](vyt_simcallback_if* l) { l->notify_idle(); });
}

} // namespace vyt
