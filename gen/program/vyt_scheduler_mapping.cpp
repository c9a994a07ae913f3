/*
 * Lets code written against the framework's scheduler interface run on a SystemC kernel, turning
 * ticks, waits, callbacks and stops into kernel operations. Times cross the interface as raw
 * sc_time values, so one tick is one unit of the kernel's time resolution. A stop or callback
 * posted from another host thread only marks an async request; a dedicated SystemC process wakes
 * on it and does the work inside the simulation. Running processes are matched to scheduler
 * threads through a map keyed by process object address. The define must come before the SystemC
 * include, or sc_spawn is not declared.
 */
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "gen/program/vyt_scheduler_mapping.h"

#include "framework/scheduler_callback.h"
#include "framework/scheduler_runnable.h"
#include "framework/scheduler_ticks.h"
#include "gen/program/vyt_async_request.h"
#include "gen/program/vyt_process_kill.h"
#include "gen/program/vyt_scheduler_mapping_sc_event.h"
#include "gen/program/vyt_scheduler_mapping_thread.h"
#include "gen/program/vyt_scheduler_mapping_thread_signal.h"
#include "gen/program/vyt_scheduler_mapping_timer.h"
#include "gen/program/vyt_scheduler_mapping_trace.h"
#include "gen/program/vyt_simulated_time_end.h"
#include "gen/program/vyt_simulation_thread.h"
#include "host/named_critical_section_lock.h"
#include "vyt/vyt_simcontrol_if.h"

#include <systemc>
#include <tlm>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace vyt {

namespace {

const char kType[] = "vyt::scheduler_mapping";
const char kThreadType[] = "vyt::scheduler_mapping_sc_thread";

// Gives trace and warning calls a printable string in both null cases, a null object and an object
// whose name is null, because passing null to %s is undefined.
const char* name_or_null(const ke::v1_scheduler::SchedulerObject* object)
{
    if (object == nullptr || object->getName() == nullptr)
        return "(NULL)";
    return object->getName();
}

// Removes the first match and keeps the order of the rest. An item that is not in the list is
// ignored, so removing twice does no harm.
template <class T>
void erase_one(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

} // namespace

// The SystemC thread "vyt__async_thread". Its process can outlive the
// mapping, so it reaches the mapping through a block it shares.
class async_thread {
public:
    explicit async_thread(scheduler_mapping* mapping) : state_(std::make_shared<state>())
    {
        state_->mapping = mapping;
        // The lambda captures this copy by value, so the block lives until the process drops it,
        // even after the async_thread object is gone.
        std::shared_ptr<state> shared = state_;
        process_ = sc_core::sc_spawn(
            [shared] {
                // Recorded from inside the process as well as in the mapping's constructor,
                // because stopRequest() and current_thread() decide by this record whether the
                // caller is on the simulation thread.
                simulation_thread::record();
                // The pointer is read afresh on each pass; once the destructor has set it to null
                // the loop, and with it the process, ends. The wait is reached only after a pass
                // that found nothing to serve, so a stop that arrives while callbacks run is
                // handled before the process sleeps.
                while (scheduler_mapping* m = shared->mapping) {
                    if (!m->async_thread_step() && shared->mapping != nullptr)
                        m->async_thread_wait();
                }
            },
            "vyt__async_thread");
    }

    ~async_thread()
    {
        // Waiting on the mapping's channels, it cannot resume once they are gone.
        state_->mapping = nullptr;
        kill_if_resumable(process_);
    }

private:
    struct state {
        scheduler_mapping* mapping = nullptr;
    };
    std::shared_ptr<state> state_;
    sc_core::sc_process_handle process_;
};

// The order of construction matters: the callback lock exists before anything can queue a
// callback, and the async thread is created after both requests and the proxy, which its loop
// dereferences.
scheduler_mapping::scheduler_mapping(vyt_simcontrol_if* controller)
    : controller_(controller), registry_("vyt::scheduler_mapping::schedulerInterfaceRegistry", false)
{
    newCriticalSection(&callback_lock_);
    // Base 0 lets the text choose its radix: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    // Text that is not a number gives 0, which leaves the flags clear.
    if (const char* verbose = std::getenv("VYT_EVS_VERBOSE"))
        flags_ = static_cast<uint32_t>(std::strtoul(verbose, nullptr, 0));
    if (flags_ != 0)
        VYT_SM_TRACE(flags_, flags_, kType, "scheduler_mapping(): enabled verbose messages (flags 0x%04X)", flags_);
    if (vyt_report_handler_if* rh = vyt_get_curr_report_handler())
        rh->info(kTraceVerbosity, "vyt::vyt_report_sc_time_has_from_value()", __FILE__, __LINE__,
                 "SystemC implementation has sc_core::sc_time::from_value(sc_dt::uint64)");
    simulation_thread::record();
    time_end_ = std::make_unique<simulated_time_end>();
    stop_request_ = std::make_unique<async_request>("vyt__async_stop_request", this);
    clear_stop_request_proxy_ = std::make_unique<clear_stop_request_proxy_class>(this);
    pending_callbacks_ = std::make_unique<async_request>("vyt__pending_async_callbacks", this);
    async_thread_ = std::make_unique<async_thread>(this);
    VYT_SM_TRACE(flags_, trace_bit::stops, kType, "scheduler_mapping(): created async_thread...");
    registry_.RegisterInterface(IFNAME, IFREVISION, this);
    const char* ta = std::getenv("ZOLVAR_DISABLE_TA");
    // Only the exact text "1" switches this on; an unset variable, "01" or "true" leaves it off,
    // and after_wait() then returns at once.
    thread_quantum_ = ta != nullptr && std::strcmp(ta, "1") == 0;
}

// The async thread goes first because its process waits on the events of both requests and hands
// the proxy to stopAcknowledge(). The lock goes last, after everything that could still take it.
// Timers, threads and signals are held as plain pointers and are not deleted here.
scheduler_mapping::~scheduler_mapping()
{
    ke::forgetTickScheduler(this);
    async_thread_.reset();
    clear_stop_request_proxy_.reset();
    stop_request_.reset();
    pending_callbacks_.reset();
    deleteCriticalSection(&callback_lock_);
}

eslapi::CAInterface* scheduler_mapping::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    return registry_.ObtainInterface(ifName, minRev, actualRev);
}

// ---- Timers, threads and thread signals -----------------------------------

ke::v1_scheduler::Timer* scheduler_mapping::createTimer(const char* name, ke::v1_scheduler::TimerCallback* callback)
{
    // A timer without a callback is refused with null before anything is allocated or listed, so
    // callers must check the result. A missing name, in contrast, is replaced by a placeholder.
    if (callback == nullptr)
        return nullptr;
    if (name == nullptr)
        name = "_anonymous_timer_";
    VYT_SM_TRACE(flags_, trace_bit::timers, kType, "createTimer(name=%s)", name);
    auto* timer = new scheduler_mapping_Timer(this, name, callback);
    // The list only records the timer for book-keeping; the mapping does not delete it, and
    // remove_timer() takes it out again.
    add_timer(timer);
    return timer;
}

ke::v1_scheduler::ThreadSignal* scheduler_mapping::createThreadSignal(const char* name)
{
    if (name == nullptr)
        name = "_anonymous_thread_signal_";
    VYT_SM_TRACE(flags_, trace_bit::signals, kType, "createThreadSignal(name=%s)", name);
    auto* signal = new scheduler_mapping_ThreadSignal(this, name);
    add_thread_signal(signal);
    return signal;
}

ke::v1_scheduler::SchedulerThread* scheduler_mapping::createThread(const char* name,
                                                                   ke::v1_scheduler::SchedulerRunnable* runnable)
{
    // As with timers, there is no thread without something to run: a null runnable gives null and
    // leaves the thread list unchanged.
    if (runnable == nullptr)
        return nullptr;
    if (name == nullptr)
        name = "_anonymous_thread_";
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "createThread(name=%s, runnable=%s)", name,
                 name_or_null(runnable));
    auto* thread = new scheduler_mapping_Thread(this, name, runnable);
    add_thread(thread);
    return thread;
}

void scheduler_mapping::wait(ke::v1_scheduler::ThreadSignal* threadSignal)
{
    VYT_SM_TRACE(flags_, trace_bit::signals, kType, "wait(threadSignal=%s, thread='%s')", name_or_null(threadSignal),
                 current_thread_name());
    if (threadSignal == nullptr)
        return;
    // Only the mapping's own signals carry an event to wait on.
    auto* signal = dynamic_cast<scheduler_mapping_ThreadSignal*>(threadSignal);
    // A signal of another implementation makes the call return at once without suspending, just as
    // a null signal does.
    if (signal == nullptr)
        return;
    VYT_SM_TRACE(flags_, trace_bit::systemc, kType, "wait(): sc_core::wait(thread_signal_event)");
    // Checked on both sides of the wait: before it, so that a thread already detached does not go
    // to sleep again, and after it, because the wrapper may have been deleted while the process
    // was suspended.
    check_not_detached();
    sc_core::wait(signal->event().event());
    check_not_detached();
    after_wait();
}

void scheduler_mapping::wait(uint64_t ticks)
{
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "wait(%llu, thread='%s')", static_cast<unsigned long long>(ticks),
                 current_thread_name());
    VYT_SM_TRACE(flags_, trace_bit::systemc, kType, "wait(): sc_core::wait(%llu)",
                 static_cast<unsigned long long>(ticks));
    check_not_detached();
    if (simulated_time_end::lies_past(ticks)) {
        VYT_SM_TRACE(flags_, trace_bit::systemc, kType,
                     "wait(): %llu ticks lie past the end of simulated time; the thread waits for ever",
                     static_cast<unsigned long long>(ticks));
        // A wait this long cannot be expressed as a normal timed wait, so the thread is parked on
        // an event from time_end_ instead.
        time_end_->run_to_end();
        sc_core::wait(time_end_->never());
    } else {
        // from_value() takes the ticks unscaled: at a resolution of 1 ps, 1000 ticks wait 1 ns.
        // Zero ticks still suspend the thread, for one delta cycle.
        sc_core::wait(sc_core::sc_time::from_value(ticks));
    }
    check_not_detached();
    after_wait();
}

// Runs after each completed wait, when simulated time may have moved and the distance to the next
// synchronisation point with it. The new distance goes to the thread that has just resumed.
void scheduler_mapping::after_wait()
{
    if (!thread_quantum_)
        return;
    scheduler_mapping_Thread* thread = current_thread();
    if (thread == nullptr || thread->terminated()) {
        VYT_SM_TRACE(flags_, trace_bit::threads, kType,
                     "wait(): not setting next quantum size because not in one of our sc_threads");
        return;
    }
    // Ticks times seconds per tick: 10000 ticks at a resolution of 1e-12 s give a quantum of 1e-8
    // s.
    const double seconds = static_cast<double>(getNextSyncPoint(nullptr)) * getSimulatedTimeResolution();
    VYT_SM_TRACE(flags_, trace_bit::threads, kThreadType,
                 "set_next_quantum_size() name=%s: scheduler_mapping::getNextSyncPoint()=%.9fs", thread->getName(),
                 seconds);
    thread->set_next_quantum_size(seconds);
}

// Compares the running process with the detached set and ends it by exception, which unwinds the
// thread's stack. With an empty set, the usual case, the kernel is not asked at all.
void scheduler_mapping::check_not_detached()
{
    if (detached_threads_.empty() || !sc_core::sc_is_running())
        return;
    const void* caller = sc_core::sc_get_current_process_handle().get_process_object();
    // The thread's wrapper was deleted: the thread must not run on.
    if (detached_threads_.count(caller) != 0)
        throw thread_detached();
}

void scheduler_mapping::detach_sc_thread(const void* process)
{
    detached_threads_.insert(process);
}

// To be called when the process is finished: a stale address left in the set would match a later
// process object allocated at the same place and end the wrong thread.
void scheduler_mapping::forget_detached_sc_thread(const void* process)
{
    detached_threads_.erase(process);
}

ke::v1_scheduler::SchedulerThread* scheduler_mapping::getCurrentThread()
{
    return current_thread();
}

scheduler_mapping_Thread* scheduler_mapping::current_thread()
{
    // The host thread is tested first because the kernel's current process belongs to the
    // simulation thread; another host thread asking at that moment would be taken for whichever
    // process is running.
    if (!simulation_thread::is_current() || !sc_core::sc_is_running())
        return nullptr;
    sc_core::sc_process_handle current = sc_core::sc_get_current_process_handle();
    if (!current.valid())
        return nullptr;
    auto it = sc_thread_map_.find(current.get_process_object());
    if (it == sc_thread_map_.end())
        return nullptr;
    // The cast is unchecked. It relies on add_sc_thread() being given nothing but
    // scheduler_mapping_Thread objects.
    return static_cast<scheduler_mapping_Thread*>(it->second);
}

const char* scheduler_mapping::current_thread_name()
{
    scheduler_mapping_Thread* thread = current_thread();
    return thread != nullptr ? thread->getName() : "(unkown)";
}

void scheduler_mapping::add_timer(scheduler_mapping_Timer* timer)
{
    timers_.push_back(timer);
}

void scheduler_mapping::remove_timer(scheduler_mapping_Timer* timer)
{
    erase_one(timers_, timer);
}

void scheduler_mapping::add_thread(scheduler_mapping_Thread* thread)
{
    threads_.push_back(thread);
}

void scheduler_mapping::remove_thread(scheduler_mapping_Thread* thread)
{
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "remove_thread()");
    erase_one(threads_, thread);
}

void scheduler_mapping::add_thread_signal(scheduler_mapping_ThreadSignal* signal)
{
    thread_signals_.push_back(signal);
}

void scheduler_mapping::remove_thread_signal(scheduler_mapping_ThreadSignal* signal)
{
    VYT_SM_TRACE(flags_, trace_bit::signals, "scheduler_mapping", "remove_thread_signal()");
    erase_one(thread_signals_, signal);
}

void scheduler_mapping::add_sc_thread(const void* process, scheduler_mapping_sc_thread_runnable* thread)
{
    // Assignment replaces an older entry for the same address, so a reused process address leads
    // to the new thread.
    sc_thread_map_[process] = thread;
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "add_sc_thread(): sc_thread_map[%p] -> %p", process,
                 static_cast<void*>(thread));
}

// From here on current_thread() returns null for this process. An unknown address is ignored, so a
// second call does nothing.
void scheduler_mapping::remove_sc_thread(const void* process)
{
    auto it = sc_thread_map_.find(process);
    if (it == sc_thread_map_.end())
        return;
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "remove_sc_thread(): erasing sc_thread_map[%p] -> %p", process,
                 static_cast<void*>(it->second));
    sc_thread_map_.erase(it);
}

// Methods have a map of their own, so current_thread() does not find a method process and returns
// null inside one.
void scheduler_mapping::add_sc_method(const void* process, scheduler_mapping_sc_method_runnable* method)
{
    sc_method_map_[process] = method;
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "add_sc_method(): sc_method_map[%p] -> %p", process,
                 static_cast<void*>(method));
}

void scheduler_mapping::remove_sc_method(const void* process)
{
    auto it = sc_method_map_.find(process);
    if (it == sc_method_map_.end())
        return;
    VYT_SM_TRACE(flags_, trace_bit::threads, kType, "remove_sc_method(): erasing sc_method_map[%p] -> %p", process,
                 static_cast<void*>(it->second));
    sc_method_map_.erase(it);
}

// ---- Time, quantum and synchronisation points ------------------------------

void scheduler_mapping::setGlobalQuantum(uint64_t ticks)
{
    VYT_SM_TRACE(flags_, trace_bit::quantum, kType, "setGlobalQuantum(ticks=%llu)",
                 static_cast<unsigned long long>(ticks));
    tlm::tlm_global_quantum::instance().set(sc_core::sc_time::from_value(ticks));
}

uint64_t scheduler_mapping::getGlobalQuantum(void*)
{
    // value() is the counterpart of from_value(), so the ticks given to setGlobalQuantum() come
    // back unchanged as long as the resolution stays the same.
    return tlm::tlm_global_quantum::instance().get().value();
}

double scheduler_mapping::global_quantum_seconds() const
{
    return tlm::tlm_global_quantum::instance().get().to_seconds();
}

void scheduler_mapping::setMinSyncLatency(uint64_t ticks)
{
    VYT_SM_TRACE(flags_, trace_bit::quantum, kType, "setMinSyncLatency(ticks=%llu)",
                 static_cast<unsigned long long>(ticks));
    // Only stored here; it takes effect at the next getNextSyncPoint(), and quantum sizes already
    // handed out are not recomputed.
    min_sync_latency_ = ticks;
}

uint64_t scheduler_mapping::getMinSyncLatency(void*)
{
    return min_sync_latency_;
}

void scheduler_mapping::setReservedTicks(uint64_t)
{
}

uint64_t scheduler_mapping::getNextSyncPoint(void*)
{
    // This is the distance to the next multiple of the global quantum, not the quantum itself:
    // with a quantum of 1000 at time 300 it is 700. A global quantum of zero gives 0, and the
    // result is then 0 too.
    const uint64_t q = tlm::tlm_global_quantum::instance().compute_local_quantum().value();
    VYT_SM_TRACE(flags_, trace_bit::systemc, kType,
                 "getNextSyncPoint(): tlm::tlm_global_quantum::instance().compute_local_quantum()=%llu",
                 static_cast<unsigned long long>(q));
    // With q = 700 and a latency of 100, activity 250 ticks away gives 250. Activity at 50 is too
    // near and activity at 650 lies beyond 700 - 100, so both leave 700. With a latency of 400 the
    // test 350 >= 400 fails and 700 is returned directly. Halving q, instead of doubling the
    // latency, keeps the comparison free of overflow.
    const uint64_t latency = min_sync_latency_;
    uint64_t result = q;
    // Events nearer than the latency are passed over, and with a local
    // quantum below twice the latency the event queue is not consulted.
    if (q / 2 >= latency && sc_core::sc_pending_activity_at_future_time()) {
        // The value is relative to now. It is 0 when something is still due at the current time;
        // that is excluded below because, with a latency of 0, it would otherwise be returned as a
        // sync point that makes no progress.
        const uint64_t a = sc_core::sc_time_to_pending_activity().value();
        // q >= 2 * latency here; a + latency would wrap for activity near the
        // end of simulated time.
        if (a != 0 && a >= latency && a <= q - latency)
            result = a;
    }
    VYT_SM_TRACE(flags_, trace_bit::quantum, kType, "getNextSyncPoint(): %llu", static_cast<unsigned long long>(result));
    return result;
}

// Both pointers are written without a test, so the caller must pass two valid addresses.
void scheduler_mapping::getSyncPointInfo(uint64_t* minSyncLatencyOut, uint64_t* nextSyncPointOut)
{
    *minSyncLatencyOut = min_sync_latency_;
    *nextSyncPointOut = getNextSyncPoint(nullptr);
}

uint64_t scheduler_mapping::getCurrentSimulatedTime(void*)
{
    return sc_core::sc_time_stamp().value();
}

double scheduler_mapping::getSimulatedTimeResolution()
{
    return sc_core::sc_get_time_resolution().to_seconds();
}

void scheduler_mapping::setSimulatedTimeResolution(double seconds)
{
    // Changes what every tick count means. The kernel accepts a new resolution only before
    // simulation starts and before any non-zero sc_time has been built, and only as a power of
    // ten.
    sc_core::sc_set_time_resolution(seconds, sc_core::SC_SEC);
}

// ---- Cross-thread callbacks and stops --------------------------------------

void scheduler_mapping::addCallback(ke::v1_scheduler::SchedulerCallback* callback)
{
    VYT_SM_TRACE(flags_, trace_bit::callbacks, kType, "addCallback()");
    // The lock spans both the push and the test of the request. run_pending_callbacks() clears the
    // request under the same lock, so a new entry is either seen by its loop or raises a fresh
    // request.
    NamedCriticalSectionLock lock(&callback_lock_, "");
    pending_callback_list_.push_back(callback);
    // A request already pending covers this entry as well: three callbacks added in a row raise
    // one request and are run in one drain, in the order they were added.
    if (!pending_callbacks_->pending()) {
        VYT_SM_TRACE(flags_, trace_bit::callbacks, kType, "addCallback(): setting pending_callbacks...");
        pending_callbacks_->request();
    }
}

// Removes every queued occurrence, since the same callback may have been added more than once. A
// callback already taken off the list for running is not reached. The request stays set even if
// the list becomes empty; the async thread then finds nothing to run and clears it.
void scheduler_mapping::removeCallback(ke::v1_scheduler::SchedulerCallback* callback)
{
    VYT_SM_TRACE(flags_, trace_bit::callbacks, kType, "removeCallback()");
    NamedCriticalSectionLock lock(&callback_lock_, "");
    pending_callback_list_.erase(
        std::remove(pending_callback_list_.begin(), pending_callback_list_.end(), callback),
        pending_callback_list_.end());
}

void scheduler_mapping::stopRequest()
{
    if (!simulation_thread::is_current()) {
        VYT_SM_TRACE(flags_, trace_bit::stops, kType, "stopRequest() from non-simulation thread");
        push_stop_request();
        return;
    }
    // On the simulation thread the current runnable is asked first. Without one, or if it has
    // terminated or declines, the request takes the same path as one from another host thread.
    scheduler_mapping_Thread* thread = current_thread();
    VYT_SM_TRACE(flags_, trace_bit::stops, kType, "stopRequest() from simulation thread (sending stop request to %s)",
                 thread != nullptr ? "current runnable" : "scheduler adapter itself");
    // A runnable that takes the request acknowledges it at its next safe point.
    if (thread == nullptr || thread->terminated() || !thread->stop_request())
        push_stop_request();
}

void scheduler_mapping::push_stop_request()
{
    // Requests merge: a second stop that arrives before the first is cleared adds nothing.
    if (stop_request_->pending())
        return;
    VYT_SM_TRACE(flags_, trace_bit::stops, kType, "push_stop_request(): setting stop_request...");
    stop_request_->request();
}

void scheduler_mapping::stopAcknowledge(ke::v1_scheduler::SchedulerRunnable* runnable)
{
    VYT_SM_TRACE(flags_, trace_bit::stops, kType,
                 "stopAcknowledge(runnable->getName()=%s) enter (pausing (blocking) simulation)", name_or_null(runnable));
    // Without a controller there is nobody to hold the simulation, so the call returns at once.
    // The runnable is passed on as it came, null included.
    if (controller_ != nullptr)
        controller_->stop_acknowledge(runnable);
    VYT_SM_TRACE(flags_, trace_bit::stops, kType, "stopAcknowledge(runnable->getName()=%s) leave (resuming simulation)",
                 name_or_null(runnable));
}

void scheduler_mapping::clear_stop_request()
{
    VYT_SM_TRACE(flags_, trace_bit::stops, kType, "clear_stop_request()");
    stop_request_->clear();
}

bool scheduler_mapping::async_thread_step()
{
    // Stops are looked at before callbacks. Nothing in this step clears the stop; the request
    // stays pending until clear_stop_request() is called, which is why the proxy is passed as the
    // runnable.
    if (stop_request_->pending()) {
        VYT_SM_TRACE(flags_, trace_bit::stops, kType, "stop_acknowledge_from_async_stop_thread()");
        stopAcknowledge(clear_stop_request_proxy_.get());
        return true;
    }
    if (pending_callbacks_->pending()) {
        run_pending_callbacks();
        return true;
    }
    return false;
}

void scheduler_mapping::async_thread_wait()
{
    VYT_SM_TRACE(flags_, trace_bit::stops, kType, "async_thread_proc(): waiting for async request...");
    // Either event wakes the process; the next pass tests the requests themselves to find out
    // which one it was.
    sc_core::wait(stop_request_->event() | pending_callbacks_->event());
}

void scheduler_mapping::run_pending_callbacks()
{
    lockCriticalSection(&callback_lock_);
    VYT_SM_TRACE(flags_, trace_bit::callbacks, kType, "process_async_callbacks()");
    // The list is tested and its front read anew under the lock each time, because a callback or
    // another host thread may change it meanwhile. A callback that adds another one sees it run in
    // this same drain.
    while (!pending_callback_list_.empty()) {
        ke::v1_scheduler::SchedulerCallback* callback = pending_callback_list_.front();
        pending_callback_list_.pop_front();
        // Released for the length of the call, so the callback may itself use addCallback() or
        // removeCallback() and other host threads are not held up.
        unlockCriticalSection(&callback_lock_);
        // What a callback throws must not end the async thread, and with it
        // every later stop and callback.
        try {
            callback->schedulerCallback();
        } catch (const sc_core::sc_unwind_exception&) {
            // The kernel unwinds a killed process with this exception and requires it to be passed
            // on. It derives from std::exception, so its handler has to come first. The lock is
            // not held at this point.
            throw;
        } catch (const std::exception& e) {
            VYT_SM_WARNING(kType, "Uncaught exception in scheduler callback %s - %s", name_or_null(callback), e.what());
        } catch (...) {
            VYT_SM_WARNING(kType, "Uncaught exception in scheduler callback %s", name_or_null(callback));
        }
        lockCriticalSection(&callback_lock_);
    }
    VYT_SM_TRACE(flags_, trace_bit::callbacks, kType, "clear_pending_async_callbacks()");
    // Cleared before unlocking. In the opposite order a callback added in between would find the
    // request still pending, raise none of its own, and then lose its wake-up to this clear.
    pending_callbacks_->clear();
    unlockCriticalSection(&callback_lock_);
}

} // namespace vyt
