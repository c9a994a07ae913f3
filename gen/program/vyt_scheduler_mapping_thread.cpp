/*
 * Runs each started scheduler thread as a dynamically spawned SystemC thread process and converts
 * quanta from seconds into the thread's own clock ticks. start() creates a wrapper that spawns the
 * process; the process enters thread_proc, which calls back through the runnable interface into
 * the user's threadProc. Wrapper and process share one state block, so either may end first. Both
 * ends go through terminate_thread, which takes effect once. The macro must precede the first
 * inclusion of systemc, which the header below pulls in, or sc_spawn is not declared.
 */
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "gen/program/vyt_scheduler_mapping_thread.h"

#include "framework/frequency_source.h"
#include "framework/scheduler_runnable.h"
#include "gen/program/vyt_process_kill.h"
#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_scheduler_mapping_trace.h"

#include <systemc>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vyt {

namespace {
const char kThreadType[] = "vyt::scheduler_mapping_Thread";
const char kScThreadType[] = "vyt::scheduler_mapping_sc_thread";
constexpr uint64_t kDefaultStackSize = 0x20000;
constexpr uint64_t kStackGranule = 4096;

const char* source_name(ke::v1_scheduler::FrequencySource* source)
{
    if (source == nullptr || source->getName() == nullptr)
        return "(NULL)";
    return source->getName();
}

// No source counts as 0 Hz, which quantum_ticks turns into a quantum of one tick for any time
// other than zero.
double source_frequency(ke::v1_scheduler::FrequencySource* source)
{
    return source != nullptr ? source->getFrequency() : 0.0;
}

} // namespace

// What the thread process touches; shared between the process and its wrapper.
struct scheduler_mapping_sc_thread::state {
    scheduler_mapping* mapping;
    scheduler_mapping_sc_thread_runnable* runnable; // null once terminated
    std::string name;
    // Identifies the process in the mapping's bookkeeping. It is filled in after sc_spawn returns,
    // which is early enough because a spawned process does not run before the kernel dispatches
    // it.
    const void* process = nullptr;
    bool terminated = false;
};

namespace {

using thread_state = scheduler_mapping_sc_thread::state;

// Reached from the process when its function ends or is killed, and from the wrapper's destructor;
// whichever comes first does the work and the other returns at once. Clearing the runnable is what
// keeps a process that outlives its thread object from calling into it.
void terminate_thread(thread_state& s)
{
    if (s.terminated)
        return;
    VYT_SM_TRACE(s.mapping->flags(), trace_bit::threads, kScThreadType, "terminate() name=%s", s.name.c_str());
    s.terminated = true;
    if (s.runnable != nullptr) {
        s.runnable->set_terminated();
        s.runnable = nullptr;
    }
    s.mapping->remove_sc_thread(s.process);
}

// Body of the spawned process. It works on the shared state alone and tests the runnable before
// each use, since the thread object may be deleted before the process first runs or while it runs.
void thread_proc(const std::shared_ptr<thread_state>& sp)
{
    thread_state& s = *sp;
    scheduler_mapping* mapping = s.mapping;
    VYT_SM_TRACE(mapping->flags(), trace_bit::threads, kScThreadType, "thread_proc() name=%s: enter",
                 s.name.c_str());
    try {
        // The quantum is read again here although start() has set it already, so the thread begins
        // with the value in force when its process first runs.
        if (mapping->thread_quantum() && s.runnable != nullptr) {
            const double quantum = mapping->global_quantum_seconds();
            VYT_SM_TRACE(mapping->flags(), trace_bit::threads, kScThreadType,
                         "set_default_quantum_size() name=%s: tlm::tlm_global_quantum::instance().get()=%.9fs",
                         s.name.c_str(), quantum);
            s.runnable->set_default_quantum_size(quantum);
        }
        if (s.runnable != nullptr)
            s.runnable->run_thread();
        VYT_SM_TRACE(mapping->flags(), trace_bit::threads, kScThreadType,
                     "thread_proc() name=%s: thread terminated because thread function returned",
                     s.name.c_str());
    } catch (const sc_core::sc_unwind_exception&) {
        // Killed: the kernel unwinds the process, which must not be stopped here.
        terminate_thread(s);
        // sc_unwind_exception derives from std::exception, so this handler has to stand before the
        // general one. Swallowing the exception would break the kernel's kill, hence the rethrow
        // after the bookkeeping.
        throw;
    } catch (const scheduler_mapping::thread_detached&) {
        // Its wrapper was deleted while it waited: it ends without a word.
    } catch (const std::exception& e) {
        VYT_SM_WARNING(s.name.c_str(), "Uncaught exception, thread terminated - %s", e.what());
    } catch (...) {
        VYT_SM_WARNING(s.name.c_str(), "Uncaught exception, thread terminated");
    }
    // Common end for a normal return, a detached thread and an uncaught exception. A detached
    // process may finish without waiting again, so its entry in the mapping is dropped here too;
    // the kill path has left through the rethrow.
    terminate_thread(s);
    mapping->forget_detached_sc_thread(s.process);
}

} // namespace

// Copies the name into the shared state, picks a stack size, spawns the process and registers it
// with the mapping. The runnable must not be null, as its name is read at once.
scheduler_mapping_sc_thread::scheduler_mapping_sc_thread(scheduler_mapping* mapping,
                                                         scheduler_mapping_sc_thread_runnable* runnable)
    : state_(std::make_shared<state>())
{
    state_->mapping = mapping;
    state_->runnable = runnable;
    state_->name = runnable->getName() != nullptr ? runnable->getName() : "";
    const uint32_t flags = mapping->flags();
    VYT_SM_TRACE(flags, trace_bit::threads, kScThreadType, "scheduler_mapping_sc_thread() name=%s",
                 state_->name.c_str());

    uint64_t stack_size = kDefaultStackSize;
    ke::v1_scheduler::SchedulerRunnable* user = runnable->get_runnable();
    uint64_t wanted = 0;
    // A requested size counts only if it reaches the default; a smaller one, or no answer from the
    // user's runnable, leaves the default in place.
    if (user != nullptr && user->getThreadProperty(ke::v1_scheduler::TP_STACK_SIZE, &wanted) &&
        wanted >= kDefaultStackSize)
        stack_size = wanted;
    // Rounds up to whole granules: 131073 bytes become 33 granules, 135168 bytes, while 131072 is
    // already a multiple and stays.
    stack_size = (stack_size + kStackGranule - 1) / kStackGranule * kStackGranule;

    VYT_SM_TRACE(flags, trace_bit::systemc, kScThreadType,
                 "scheduler_mapping_sc_thread('%s'): sc_core::sc_spawn(thread_proc, stack_size=%d)",
                 state_->name.c_str(), static_cast<int>(stack_size));
    sc_core::sc_spawn_options options;
    options.set_stack_size(static_cast<int>(stack_size));
    // The lambda captures the shared pointer and not this object, so the state lives until the
    // process lets go of its function, even if the wrapper is deleted earlier.
    std::shared_ptr<state> shared = state_;
    sc_core::sc_process_handle process =
        sc_core::sc_spawn([shared] { thread_proc(shared); }, nullptr, &options);
    state_->process = process.get_process_object();
    mapping->add_sc_thread(state_->process, runnable);
    process_ = process;
}

// The state is marked terminated before the process is killed. The unwinding that follows runs
// through thread_proc and calls terminate_thread again, which then finds nothing left to do and
// does not touch the runnable.
scheduler_mapping_sc_thread::~scheduler_mapping_sc_thread()
{
    VYT_SM_TRACE(state_->mapping->flags(), trace_bit::threads, kScThreadType,
                 "~scheduler_mapping_sc_thread() name=%s", state_->name.c_str());
    terminate_thread(*state_);
    // A process the kernel may still resume would run on in a deleted
    // runnable: kill it where SystemC allows; otherwise the mapping ends it
    // at its next wait.
    const bool alive = process_.valid() && !process_.terminated();
    if (alive && !kill_if_resumable(process_))
        state_->mapping->detach_sc_thread(state_->process);
    process_ = sc_core::sc_process_handle();
}

scheduler_mapping_Thread::scheduler_mapping_Thread(scheduler_mapping* mapping, const char* name,
                                                   ke::v1_scheduler::SchedulerRunnable* runnable)
    : name_(name), mapping_(mapping), runnable_(runnable)
{
}

// Leaves the frequency source first so that it holds no pointer to a dead observer. The wrapper is
// reset explicitly because its destructor calls set_terminated() on this object, and terminated_,
// declared after sc_thread_, would otherwise be destroyed before it.
scheduler_mapping_Thread::~scheduler_mapping_Thread()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType, "~scheduler_mapping_Thread() name=%s",
                 name_.c_str());
    if (source_ != nullptr)
        source_->removeFrequencyObserver(this);
    mapping_->remove_thread(this);
    sc_thread_.reset();
}

const char* scheduler_mapping_Thread::getName() const
{
    return name_.c_str();
}

void scheduler_mapping_Thread::setFrequency(ke::v1_scheduler::FrequencySource* source)
{
    if (!mapping_->thread_quantum())
        VYT_SM_WARNING(VYT_ID_ZM_DEPRECATION, "%s: ke::SchedulerThread::setFrequency() is not supported",
                       name_.c_str());
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType, "setFrequency(%s:%.1fHz) name=%s",
                 source_name(source), source_frequency(source), name_.c_str());
    // Removing before adding keeps a single registration even when the same source is set twice. A
    // null source just ends the observation and sets the frequency to 0.
    if (source_ != nullptr)
        source_->removeFrequencyObserver(this);
    source_ = source;
    frequency_ = source_frequency(source);
    if (source_ != nullptr)
        source_->addFrequencyObserver(this);
}

// Works once per object: a second call finds the wrapper, which is kept after the thread function
// has returned, and does nothing. The default quantum goes to the user's runnable before the
// process is spawned.
void scheduler_mapping_Thread::start()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType, "start() name=%s", name_.c_str());
    if (sc_thread_ || terminated_)
        return;
    if (mapping_->thread_quantum()) {
        const double quantum = mapping_->global_quantum_seconds();
        VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType,
                     "set_default_quantum_size() name=%s: tlm::tlm_global_quantum::instance().get()=%.9fs",
                     name_.c_str(), quantum);
        set_default_quantum_size(quantum);
    }
    sc_thread_ = std::make_unique<scheduler_mapping_sc_thread>(mapping_, this);
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType, "start() name=%s returned", name_.c_str());
}

ke::v1_scheduler::SchedulerRunnable* scheduler_mapping_Thread::getRunnable()
{
    return runnable_;
}

// The new rate is read from the stored source; the argument serves the trace only.
void scheduler_mapping_Thread::notifyFrequencyChanged(ke::v1_scheduler::FrequencySource* source)
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType, "notifyFrequencyChanged(%s:%.1fHz) name=%s",
                 source_name(source), source_frequency(source), name_.c_str());
    frequency_ = source_frequency(source_);
}

void scheduler_mapping_Thread::notifyFrequencySourceDestroyed(ke::v1_scheduler::FrequencySource* source)
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType,
                 "notifyFrequencySourceDestroyed(%s:%.1fHz) name=%s", source_name(source),
                 source_frequency(source), name_.c_str());
    // Forgetting the source keeps the destructor and setFrequency() from unregistering at an
    // object that no longer exists.
    source_ = nullptr;
    frequency_ = 0.0;
}

// threadProc may delete this object, so nothing may follow the call that uses a member.
void scheduler_mapping_Thread::run_thread()
{
    runnable_->threadProc();
}

// Examples: 1 us at 1.5 MHz is 1.5 cycles and gives 2 ticks; at 100 MHz a product of
// 100.00000000000001 gives 100, not 101.
uint64_t scheduler_mapping_Thread::quantum_ticks(double seconds, double frequency)
{
    if (seconds == 0.0)
        return 0;
    // Seconds come from tick counts times the resolution, which is rarely
    // exact in binary: a product within rounding noise of a whole number is
    // that number, not the next one up.
    const double cycles = seconds * frequency;
    const double nearest = std::round(cycles);
    // The tolerance is relative above one cycle: around 1000000 cycles it is 0.001 of a cycle, and
    // below one cycle it stays at 1e-9.
    const double whole = std::fabs(cycles - nearest) <= 1e-9 * std::max(1.0, nearest) ? nearest : std::ceil(cycles);
    const uint64_t ticks = static_cast<uint64_t>(whole);
    // A time other than zero must not become 0 ticks, which is the answer for zero seconds; a tiny
    // time or a frequency of 0 therefore gives 1.
    return ticks == 0 ? 1 : ticks;
}

// Sets the lasting default, whereas set_next_quantum_size() writes a different property. Both
// convert with the frequency known at the time of the call, so a later change of frequency does
// not adjust a value already handed over.
void scheduler_mapping_Thread::set_default_quantum_size(double seconds)
{
    const uint64_t ticks = quantum_ticks(seconds, frequency_);
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType,
                 "set_default_quantum_size(%.9fs) name=%s: runnable->setThreadProperty(TP_DEFAULT_QUANTUM_SIZE, ticks=%llu)",
                 seconds, name_.c_str(), static_cast<unsigned long long>(ticks));
    runnable_->setThreadProperty(ke::v1_scheduler::TP_DEFAULT_QUANTUM_SIZE, ticks);
}

void scheduler_mapping_Thread::break_quantum(double seconds)
{
    runnable_->breakQuantum(quantum_ticks(seconds, frequency_));
}

void scheduler_mapping_Thread::set_next_quantum_size(double seconds)
{
    const uint64_t ticks = quantum_ticks(seconds, frequency_);
    VYT_SM_TRACE(mapping_->flags(), trace_bit::threads, kThreadType,
                 "set_next_quantum_size(%.9fs) name=%s: runnable->setThreadProperty(TP_BREAK_QUANTUM, ticks=%llu)",
                 seconds, name_.c_str(), static_cast<unsigned long long>(ticks));
    runnable_->setThreadProperty(ke::v1_scheduler::TP_BREAK_QUANTUM, ticks);
}

bool scheduler_mapping_Thread::stop_request()
{
    return runnable_->stopRequest();
}

void scheduler_mapping_Thread::set_terminated()
{
    terminated_ = true;
}

ke::v1_scheduler::SchedulerRunnable* scheduler_mapping_Thread::get_runnable()
{
    return runnable_;
}

} // namespace vyt
