/*
 * Turns a call on the control port into a queued scheduler callback, whose later run calls the
 * handler on the callback port. Without a scheduler, a signal does nothing.
 */
#include "components/clocks/async_signal.h"

#include "framework/scheduler_interface.h"

namespace ke {

AsyncSignal::AsyncSignal(const std::string& name, SimulationContext* context)
    : ComponentWithSchedulerAccess(name, context)
{
    publishPeerPort("async_callback", &async_callback);
    publishPeerPort("async_control", &async_control);
    async_control.signal.bind<&AsyncSignal::signal>(this);
    callback_.reset(new AsyncSignalSchedulerCallback(*this, getHierarchicalName()));
    // A signal without a handler is dropped silently.
    async_callback.signal.bindDefault<&AsyncSignal::noHandler>(this);
}

AsyncSignal::~AsyncSignal()
{
    // The queued runs refer to callback_, so they leave the scheduler before it is freed.
    if (scheduler_ != nullptr)
        scheduler_->removeCallback(callback_.get());
    callback_.reset();
}

void AsyncSignal::signal()
{
    if (scheduler_ != nullptr)
        scheduler_->addCallback(callback_.get());
}

} // namespace ke
