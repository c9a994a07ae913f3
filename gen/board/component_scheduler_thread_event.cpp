/*
 * Gives simulated threads an event to block on, by forwarding two control-port callbacks to a
 * thread signal made by the scheduler. The constructor binds the callbacks before it publishes the
 * ports; onInit obtains the scheduler and creates the signal, and until onTerminate the wait and
 * notify callbacks share it through signal_. Outside that span both find a null pointer and return
 * without effect.
 */
#include "gen/board/component_scheduler_thread_event.h"

#include "framework/debug_table.h"
#include "framework/node.h"
#include "framework/obtain_scheduler_interface.h"
#include "framework/scheduler_interface.h"
#include "framework/thread_signal.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"

namespace IoT_Velmora_NMS {

const ke::DebugTable Component__SchedulerThreadEvent::debugTable = {"SchedulerThreadEvent", nullptr, nullptr,
                                                                    nullptr};

Component__SchedulerThreadEvent::Component__SchedulerThreadEvent(const char* name, ke::SimulationContext* context,
                                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable)
{
    setDebugAdaptorSettings(Component__SchedulerThreadEvent_TUVO);
    ports_.control.wait.bind<&Component__SchedulerThreadEvent::wait>(this);
    ports_.control.notify.bind<&Component__SchedulerThreadEvent::notify>(this);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__SchedulerThreadEvent::~Component__SchedulerThreadEvent()
{
    // Covers destruction without a preceding onTerminate; after one, signal_ is already null and
    // nothing is deleted.
    deleteThreadSignal();
}

void Component__SchedulerThreadEvent::onInit()
{
    scheduler_ = ke::obtainSchedulerInterface(getSimulationContext(), "behavior init",
                                              ke::getRelativeHierarchicalName(*this).c_str());
    // A repeated init keeps the signal it already has, since overwriting the pointer would leak
    // it.
    if (scheduler_ != nullptr && signal_ == nullptr)
        signal_ = scheduler_->createThreadSignal(getHierarchicalName().c_str());
}

void Component__SchedulerThreadEvent::onTerminate()
{
    deleteThreadSignal();
}

void Component__SchedulerThreadEvent::wait()
{
    // Without a scheduler (a failed init) there is nothing to block on.
    if (scheduler_ == nullptr || signal_ == nullptr)
        return;
    scheduler_->wait(signal_);
}

void Component__SchedulerThreadEvent::notify()
{
    if (signal_ != nullptr)
        signal_->notify();
}

void Component__SchedulerThreadEvent::deleteThreadSignal()
{
    delete signal_;
    // Clearing the pointer keeps the destructor from deleting the signal again after onTerminate,
    // and makes a later wait or notify return early.
    signal_ = nullptr;
}

ke::ComponentFactory* SchedulerThreadEvent_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo(
        "SchedulerThreadEvent",
        "A SchedulerThreadEvent instance is an auto-reset boolean condition variable other threads can wait on.",
        "Scheduler");
    return newBoardFactory<Component__SchedulerThreadEvent>(info, Component__SchedulerThreadEvent::debugTable,
                                                            nullptr);
}

} // namespace IoT_Velmora_NMS
