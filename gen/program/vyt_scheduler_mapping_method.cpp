/*
 * Runs a runnable each time an event fires, by spawning a SystemC method process around it. The
 * process and its owner share one state block, and a null runnable in that block marks the method
 * as finished. An uncaught exception, an explicit detach and destruction all lead to that mark, so
 * a late trigger finds nothing to call.
 */
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "gen/program/vyt_scheduler_mapping_method.h"

#include "gen/program/vyt_process_kill.h"
#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_scheduler_mapping_sc_event.h"
#include "gen/program/vyt_scheduler_mapping_trace.h"

#include <systemc>

#include <exception>
#include <string>

namespace vyt {

namespace {
const char kType[] = "vyt::scheduler_mapping_sc_method";
constexpr int kMethodStackSize = 0x20000;
} // namespace

struct scheduler_mapping_sc_method::state {
    scheduler_mapping* mapping;
    std::shared_ptr<scheduler_mapping_sc_event> event; // kept while the process is sensitive to it
    scheduler_mapping_sc_method_runnable* runnable;    // null once dropped
    std::string name;
    sc_core::sc_process_handle process;
};

namespace {

using method_state = scheduler_mapping_sc_method::state;

// The null test makes this take effect once, whichever path arrives first. The runnable is only
// forgotten, not deleted.
void terminate_method(method_state& s)
{
    if (s.runnable == nullptr)
        return;
    s.runnable = nullptr;
    s.mapping->remove_sc_method(s.process.get_process_object());
}

void method_proc(const std::shared_ptr<method_state>& sp)
{
    method_state& s = *sp;
    // Copied up front, so the closing trace does not need the mapping after the runnable has run.
    const uint32_t flags = s.mapping->flags();
    VYT_SM_TRACE(flags, trace_bit::threads, kType, "method_proc() name=%s: enter", s.name.c_str());
    if (s.runnable != nullptr) {
        // Cleared only after a normal return, so both handlers below lead to the same shutdown.
        bool failed = true;
        try {
            s.runnable->run_method();
            failed = false;
        } catch (const sc_core::sc_unwind_exception&) {
            // A kill must pass through to the kernel; it is not a failure of the runnable.
            throw;
        } catch (const std::exception& e) {
            VYT_SM_WARNING(s.name.c_str(), "Uncaught exception, method terminated - %s", e.what());
        } catch (...) {
            VYT_SM_WARNING(s.name.c_str(), "Uncaught exception, method terminated");
        }
        // The runnable may have deleted itself meanwhile; it is then already dropped.
        if (failed && s.runnable != nullptr) {
            // Has to come before terminate_method(), which sets the pointer to null.
            s.runnable->disable();
            terminate_method(s);
        }
    }
    VYT_SM_TRACE(flags, trace_bit::threads, kType, "method_proc() name=%s: leave", s.name.c_str());
}

} // namespace

scheduler_mapping_sc_method::scheduler_mapping_sc_method(
    scheduler_mapping* mapping, std::shared_ptr<scheduler_mapping_sc_event> event,
    scheduler_mapping_sc_method_runnable* runnable)
    : state_(std::make_shared<state>())
{
    state_->mapping = mapping;
    state_->event = std::move(event);
    state_->runnable = runnable;
    // A copy, so that messages can still name the method after the runnable is gone.
    state_->name = runnable != nullptr && runnable->getName() != nullptr ? runnable->getName() : "";
    const uint32_t flags = mapping->flags();
    VYT_SM_TRACE(flags, trace_bit::threads, kType, "scheduler_mapping_sc_method() name=%s",
                 state_->name.c_str());
    VYT_SM_TRACE(flags, trace_bit::systemc, kType,
                 "scheduler_mapping_sc_method('%s'): sc_core::sc_spawn(method_proc, stack_size=%d)",
                 state_->name.c_str(), kMethodStackSize);
    sc_core::sc_spawn_options options;
    options.spawn_method();
    // Without this the kernel would run the method once at the start, before the event had fired.
    options.dont_initialize();
    options.set_stack_size(kMethodStackSize);
    options.set_sensitivity(&state_->event->event());
    std::shared_ptr<state> shared = state_;
    // The process owns its own reference to the block, so a runnable that deletes this object from
    // within run_method() does not pull the state from under method_proc().
    state_->process = sc_core::sc_spawn([shared] { method_proc(shared); }, nullptr, &options);
    mapping->add_sc_method(state_->process.get_process_object(), runnable);
}

scheduler_mapping_sc_method::~scheduler_mapping_sc_method()
{
    // Done before the kill, so the runnable is out of reach even if the process cannot be killed.
    detach_runnable();
    // Where the process can be killed it is; otherwise a later trigger finds
    // no runnable, and the event it is sensitive to lives on with it.
    sc_core::sc_process_handle& process = state_->process;
    kill_if_resumable(process);
    // The process keeps the shared block (and the event) alive, not the other way round.
    process = sc_core::sc_process_handle();
}

bool scheduler_mapping_sc_method::has_runnable() const
{
    return state_->runnable != nullptr;
}

void scheduler_mapping_sc_method::detach_runnable()
{
    // Already dropped, for instance after an exception; disable() is not called a second time.
    if (state_->runnable == nullptr)
        return;
    state_->runnable->disable();
    terminate_method(*state_);
}

} // namespace vyt
