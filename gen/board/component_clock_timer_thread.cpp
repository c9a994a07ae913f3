#include "gen/board/component_clock_timer_thread.h"

#include "framework/debug_table.h"
#include "gen/board/component_clock_timer_thread64.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"

#include <stdexcept>

namespace IoT_Velmora_NMS {

namespace {

const char kDescription[] =
    "A ClockTimerThread(64) is a drop-in replacement for a ClockTimer(64) component. The main difference to the "
    "ClockTimer component is that the ClockTimerThread runs the signal() callback from a proper scheduler thread. "
    "This mean that the signal() function may directly or indirectly invoke wait() functions to wait for time or "
    "events. This is not allowed for the ClockTimer component which does not use a thread. Components which issue "
    "bus transactions from within the timer signal() callback must use ClockTimerThread(64) rather than "
    "ClockTimer(64).";

} // namespace

const ke::DebugTable Component__ClockTimerThread::debugTable = {"ClockTimerThread", nullptr, nullptr, nullptr};

const KelvorComponent::ChildEntry Component__ClockTimerThread::children[] = {
    {"timer", &ClockTimerThread64_GetFactory},
    {nullptr, nullptr},
};

const KelvorComponent::Connection Component__ClockTimerThread::wiring[] = {
    {"clk_in", "timer.clk_in", 1},
    {"timer.timer_callback", "timer_callback64", 1},
    {nullptr, nullptr, 0},
};

Component__ClockTimerThread::Component__ClockTimerThread(const char* name, ke::SimulationContext* context,
                                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable), internal_(internalPorts(ports_))
{
    setDebugAdaptorSettings(Component__ClockTimerThread_TUVO);
    createChildren(children);
    timer_ = dynamic_cast<Component__ClockTimerThread64*>(findChild("timer"));
    if (timer_ == nullptr)
        throw std::runtime_error(getHierarchicalName() + ": child 'timer' is no ClockTimerThread64");

    ports_.timer_control.cancel.bind<&Component__ClockTimerThread::timerCancel>(this);
    ports_.timer_control.set.bind<&Component__ClockTimerThread::timerSet>(this);
    ports_.timer_control.isSet.bind<&Component__ClockTimerThread::timerIsSet>(this);
    ports_.timer_control.remaining.bind<&Component__ClockTimerThread::timerRemaining>(this);
    ports_.timer_callback64.signal.bind<&Component__ClockTimerThread::onChildSignal>(this);

    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__ClockTimerThread::~Component__ClockTimerThread() = default;

void Component__ClockTimerThread::timerCancel()
{
    timer_->getPorts().timer_control.cancel();
}

void Component__ClockTimerThread::timerSet(uint32_t ticks)
{
    timer_->getPorts().timer_control.set(static_cast<uint64_t>(ticks));
}

bool Component__ClockTimerThread::timerIsSet()
{
    return timer_->getPorts().timer_control.isSet();
}

uint32_t Component__ClockTimerThread::timerRemaining()
{
    return static_cast<uint32_t>(timer_->getPorts().timer_control.remaining());
}

uint64_t Component__ClockTimerThread::onChildSignal()
{
    return static_cast<uint64_t>(ports_.timer_callback.signal());
}

ke::ComponentFactory* ClockTimerThread_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("ClockTimerThread", kDescription, "Clocking");
    return newBoardFactory<Component__ClockTimerThread>(info, Component__ClockTimerThread::debugTable,
                                                        Component__ClockTimerThread::children);
}

} // namespace IoT_Velmora_NMS
