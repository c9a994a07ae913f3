/*
 * Forwards the owner's calls to the implementation object, which holds the table. A handle made by
 * the default constructor has none, so the calls here test for it and then do nothing or answer
 * null.
 */
#include "bus/monitor/exclusive_monitor.h"

#include "bus/monitor/exclusive_monitor_impl.h"
#include "framework/ca_interface.h"
#include "framework/trace/component_trace.h"

namespace pv {

ExclusiveMonitor::ExclusiveMonitor(ExternalInterface* external, const Config& config)
    : impl_(new Impl(external, config))
{
}

// Defined here because deleting the implementation needs its complete type, which the header only
// declares.
ExclusiveMonitor::~ExclusiveMonitor() = default;

ExclusiveMonitor& ExclusiveMonitor::operator=(ExclusiveMonitor&& other)
{
    // The other handle is left empty, and pointers to the old implementation or its debug view no
    // longer hold.
    impl_ = std::move(other.impl_);
    return *this;
}

ExclusiveMonitorCheckpointInterface* ExclusiveMonitor::getCheckpointInterface(eslapi::CAInterface* debugObject)
{
    return impl_ ? impl_->checkpointInterface(debugObject) : nullptr;
}

ExclusiveMonitor::DebugInterface* ExclusiveMonitor::getDebugInterface() { return impl_.get(); }

void ExclusiveMonitor::registerTraceSources(eslapi::CAInterface* debugObject)
{
    if (!impl_ || debugObject == nullptr)
        return;
    uint32_t revision = 0;
    auto* trace = static_cast<ke::ComponentTrace*>(debugObject->ObtainInterface("ke.ComponentTrace", 0, &revision));
    impl_->registerTraceSources(trace);
}

void ExclusiveMonitor::remap(RemapRequest& request)
{
    if (impl_)
        impl_->handleRemap(request);
}

void ExclusiveMonitor::reset()
{
    if (impl_)
        impl_->resetAll();
}

} // namespace pv
