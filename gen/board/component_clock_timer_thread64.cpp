#include "gen/board/component_clock_timer_thread64.h"

#include "components/clocks/clock_timer64.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "framework/debug_table.h"
#include "gen/board/component_scheduler_thread.h"
#include "gen/board/component_scheduler_thread_event.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"

#include <stdexcept>

namespace IoT_Velmora_NMS {

namespace {

const char kDescription[] =
    "A ClockTimerThread64 is a drop-in replacement for ClockTimer64. The main difference to the ClockTimer "
    "component is that the ClockTimerThread runs the signal() callback from a proper scheduler thread. This mean "
    "that the signal() function may directly or indirectly invoke wait() functions to wait for time or events. "
    "This is not allowed for the ClockTimer component which does not use a thread. Components which issue bus "
    "transactions from within the timer signal() callback must use ClockTimerThread(64) rather than "
    "ClockTimer(64).";

} // namespace

const ke::DebugTable Component__ClockTimerThread64::debugTable = {"ClockTimerThread64", nullptr, nullptr, nullptr};

const KelvorComponent::ChildEntry Component__ClockTimerThread64::children[] = {
    {"timer", &ke::SchedulerComponentFactory0_new<ke::ClockTimer64>},
    {"thread", &SchedulerThread_GetFactory},
    {"thread_event", &SchedulerThreadEvent_GetFactory},
    {nullptr, nullptr},
};

const KelvorComponent::Connection Component__ClockTimerThread64::wiring[] = {
    {"clk_in", "thread.clk_in", 1},
    {"clk_in", "timer.clk_in", 1},
    {"thread_control", "thread.control", 1},
    {"thread_event_control", "thread_event.control", 1},
    {"timer.timer_callback", "timer_callback_internal", 1},
    {"timer_control_internal", "timer.timer_control", 1},
    {nullptr, nullptr, 0},
};

Component__ClockTimerThread64::Component__ClockTimerThread64(const char* name, ke::SimulationContext* context,
                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable), internal_(internalPorts(ports_))
{
    setDebugAdaptorSettings(Component__ClockTimerThread64_TUVO);
    createChildren(children);
    eventComponent_ = dynamic_cast<Component__SchedulerThreadEvent*>(findChild("thread_event"));
    if (eventComponent_ == nullptr)
        throw std::runtime_error(getHierarchicalName() + ": child 'thread_event' is no SchedulerThreadEvent");
    event_ = &eventComponent_->getPorts().control;

    ports_.timer_control.cancel.bind<&Component__ClockTimerThread64::timerCancel>(this);
    ports_.timer_control.set.bind<&Component__ClockTimerThread64::timerSet>(this);
    ports_.timer_control.isSet.bind<&Component__ClockTimerThread64::timerIsSet>(this);
    ports_.timer_control.remaining.bind<&Component__ClockTimerThread64::timerRemaining>(this);
    ports_.thread_control.threadProc.bind<&Component__ClockTimerThread64::threadLoop>(this);
    ports_.timer_callback_internal.signal.bind<&Component__ClockTimerThread64::onTimerExpired>(this);

    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__ClockTimerThread64::~Component__ClockTimerThread64() = default;

void Component__ClockTimerThread64::timerCancel()
{
    ports_.timer_control_internal.cancel();
}

void Component__ClockTimerThread64::timerSet(uint64_t ticks)
{
    ports_.timer_control_internal.set(ticks);
}

bool Component__ClockTimerThread64::timerIsSet()
{
    return ports_.timer_control_internal.isSet();
}

uint64_t Component__ClockTimerThread64::timerRemaining()
{
    return ports_.timer_control_internal.remaining();
}

uint64_t Component__ClockTimerThread64::onTimerExpired()
{
    signalPending_ = true;
    event_->notify();
    // The thread re-arms the timer once the user's signal has answered.
    return 0;
}

void Component__ClockTimerThread64::threadLoop(uint32_t, void*)
{
    for (;;) {
        // An event without its thread signal (its init found no scheduler)
        // would not block: end the thread rather than spin.
        if (eventComponent_->getThreadSignal() == nullptr)
            return;
        if (!signalPending_)
            event_->wait();
        signalPending_ = false;
        const uint64_t next = ports_.timer_callback.signal();
        if (next != 0)
            ports_.timer_control_internal.set(next);
    }
}

ke::ComponentFactory* ClockTimerThread64_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("ClockTimerThread64", kDescription, "Clocking");
    return newBoardFactory<Component__ClockTimerThread64>(info, Component__ClockTimerThread64::debugTable,
                                                          Component__ClockTimerThread64::children);
}

} // namespace IoT_Velmora_NMS
