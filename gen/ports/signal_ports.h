#pragma once
// The signal and clock protocols of the board-level components. The clock
// port lists its behaviours in another order than the framework's clock
// port; connections pair behaviours by name.

#include "gen/ports/port_class.h"

#define VELMORA_BEHAVIOURS_Signal(B, P) B(P, Peer, setValue, setValue, void, (ke::Signal::State state), (state))

#define VELMORA_BEHAVIOURS_StateSignal(B, P)                                                              \
    B(P, Peer, setValue, setValue, void, (ke::Signal::State state), (state))                             \
    B(P, Peer, getValue, getValue, ke::Signal::State, (), ())

#define VELMORA_BEHAVIOURS_ClockSignal(B, P)                                                              \
    B(P, Peer, setClock, setClock, void, (ke::v1_scheduler::FrequencySource * clock), (clock))           \
    B(P, Peer, getClock, getClock, ke::v1_scheduler::FrequencySource*, (), ())                           \
    B(P, Peer, rateInHz, rateInHz, double, (), ())                                                        \
    B(P, Peer, currentTicks, currentTicks, uint64_t, (), ())

#define VELMORA_BEHAVIOURS_ClockRateControl(B, P)                                                         \
    B(P, Peer, set, set, void, (uint32_t multiplier, uint32_t divider), (multiplier, divider))           \
    B(P, Peer, set64, set64, void, (uint64_t multiplier, uint64_t divider), (multiplier, divider))

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(Signal)
VELMORA_PORT_CLASS(StateSignal)
VELMORA_PORT_CLASS(ClockSignal)
VELMORA_PORT_CLASS(ClockRateControl)

} // namespace IoT_Velmora_NMS
