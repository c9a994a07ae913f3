#pragma once
// The one way for a host thread to make the model do something: signal
// (callable from any thread) queues one run of the handler bound to
// "async_callback", which the scheduler runs later on the simulation
// thread, first in, first out. Never merged, never run during the call
// itself; destruction drops the runs still queued. The owner must not
// destroy the signal while another thread may still call it.

#include <memory>
#include <string>

#include "components/clocks/async_callback.h"
#include "components/clocks/async_control.h"
#include "components/clocks/async_signal_scheduler_callback.h"
#include "framework/component_with_scheduler_access.h"

namespace ke {

class AsyncSignal : public ComponentWithSchedulerAccess {
public:
    AsyncSignal(const std::string& name, SimulationContext* context);
    ~AsyncSignal() override;

    void signal();

    AsyncCallback async_callback;
    AsyncControl async_control;

private:
    void noHandler() {}

    std::unique_ptr<AsyncSignalSchedulerCallback> callback_;
};

} // namespace ke
