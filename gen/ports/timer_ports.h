/*
 * Declares the timer and scheduler-thread port classes from behaviour tables, most of them in a
 * 32-bit and a 64-bit form or split by purpose. A call on a port's protocol() is forwarded to the
 * connector of the same row, and timer_ports.cpp registers those connectors by name in table
 * order.
 */
#pragma once
// The timer and scheduler-thread protocols of the board-level components.

#include "gen/ports/port_class.h"

// The result column also fixes the connector's type: ConnectorFor derives PeerConnector<uint32_t
// (*)()> from this row, and the uint64_t counterpart for TimerCallback64.
#define VELMORA_BEHAVIOURS_TimerCallback(B, P) B(P, Peer, signal, signal, uint32_t, (), ())
#define VELMORA_BEHAVIOURS_TimerCallback64(B, P) B(P, Peer, signal, signal, uint64_t, (), ())

#define VELMORA_BEHAVIOURS_TimerControl(B, P)                                                             \
    B(P, Slave, cancel, cancel, void, (), ())                                                             \
    B(P, Slave, set, set, void, (uint32_t ticks), (ticks))                                                \
    B(P, Slave, isSet, isSet, bool, (), ())                                                               \
    B(P, Slave, remaining, remaining, uint32_t, (), ())

// The rows of TimerControl with set and remaining widened to 64 bits; cancel and isSet are the
// same.
#define VELMORA_BEHAVIOURS_TimerControl64(B, P)                                                           \
    B(P, Slave, cancel, cancel, void, (), ())                                                             \
    B(P, Slave, set, set, void, (uint64_t ticks), (ticks))                                                \
    B(P, Slave, isSet, isSet, bool, (), ())                                                               \
    B(P, Slave, remaining, remaining, uint64_t, (), ())

// The parentheses around parameters and arguments keep their commas from splitting a row into
// extra macro arguments. Both lists must name the same parameters in the same order: the first
// declares the operation, the second is pasted into the connector call.
#define VELMORA_BEHAVIOURS_SchedulerThreadControl(B, P)                                                   \
    B(P, Slave, waitTicks, waitTicks, void, (uint64_t ticks), (ticks))                                    \
    B(P, Slave, setupThread, setupThread, void,                                                           \
      (uint32_t id, void* data, const ke::SchedulerThreadParameters* parameters), (id, data, parameters)) \
    B(P, Master, threadProc, threadProc, void, (uint32_t id, void* data), (id, data))

#define VELMORA_BEHAVIOURS_SchedulerThreadEventControl(B, P)                                              \
    B(P, Slave, wait, wait, void, (), ())                                                                 \
    B(P, Slave, notify, notify, void, (), ())

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(TimerCallback)
VELMORA_PORT_CLASS(TimerCallback64)
VELMORA_PORT_CLASS(TimerControl)
VELMORA_PORT_CLASS(TimerControl64)
VELMORA_PORT_CLASS(SchedulerThreadControl)
VELMORA_PORT_CLASS(SchedulerThreadEventControl)

} // namespace IoT_Velmora_NMS
