#include "gen/board/component_ps2_keyboard.h"

#include "gen/board/component_clock_timer_thread.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"

namespace IoT_Velmora_NMS {
namespace {

// Read by the constructor and the factory alike.
const ke::ChildEntry children[] = {
    {"ps2_clocktimer", &ClockTimerThread_GetFactory, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const KelvorComponent::Connection wiring[] = {
    {"clk_in", "ps2_clocktimer.clk_in", 1},
    {"ps2_clocktimer.timer_callback", "timer_callback", 1},
    {"timer_control", "ps2_clocktimer.timer_control", 1},
    {nullptr, nullptr, 0},
};

} // namespace

Component__PS2Keyboard::Component__PS2Keyboard(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr), internal_(internalPorts(ports_))
{
    createChildren(children);
    ports_.keyboard.keyDown.bind<&Component__PS2Keyboard::keyDown>(this);
    ports_.keyboard.keyUp.bind<&Component__PS2Keyboard::keyUp>(this);
    ports_.ps2.setClockData.bind<&Component__PS2Keyboard::setClockData>(this);
    ports_.timer_callback.signal.bind<&Component__PS2Keyboard::signal>(this);
    setDebugAdaptorSettings(Component__PS2Keyboard_TUVO);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(wiring);
}

Component__PS2Keyboard::~Component__PS2Keyboard() = default;

void Component__PS2Keyboard::onInit()
{
    initChildren();
    link_.init();
}

void Component__PS2Keyboard::onReset(int level)
{
    resetChildren(level);
    link_.reset();
}

bool Component__PS2Keyboard::Peer::timerIsSet() { return ports_.timer_control.isSet(); }
void Component__PS2Keyboard::Peer::timerSet(uint32_t ticks) { ports_.timer_control.set(ticks); }
void Component__PS2Keyboard::Peer::timerCancel() { ports_.timer_control.cancel(); }
uint8_t Component__PS2Keyboard::Peer::getData() { return ports_.ps2.getData(); }
void Component__PS2Keyboard::Peer::putData(uint8_t data) { ports_.ps2.putData(data); }

ke::ComponentFactory* PS2Keyboard_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        boardTargetInfo("PS2Keyboard",
                        "Interface component, which takes the keypress/release signals from the Visualisation "
                        "component and translates them into clocked PS2Data signals which can be routed to a "
                        "Odun_KMI component.",
                        "Peripheral");
    return newBoardFactory<Component__PS2Keyboard>(info, children);
}

} // namespace IoT_Velmora_NMS
