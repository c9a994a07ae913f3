/*
 * Turns behaviour tables into port classes: each row gives an operation, its connector kind and
 * its signature, and VELMORA_PORT_CLASS expands the table into an abstract protocol, its
 * implementation and the port. A call through protocol() lands in the implementation, which calls
 * the connector of the same row with the row's arguments. host_ports.cpp expands the same tables
 * again for the definitions, so a changed row reaches declaration, forwarding and registration
 * together.
 */
#pragma once
// The counter, instruction-count, serial and value protocols of the host,
// enclave and external-system components. Their protocols carry no name.
// Value and Value_64 ports ignore a setValue that nothing implements.

#include "gen/ports/port_class.h"

// Signal and event updates have separate rows and so separate connectors; the requests are Master
// rows taking a 64-bit when, the updates Slave rows without parameters.
#define VELMORA_BEHAVIOURS_CounterInterface(B, P)                                                         \
    B(P, Master, getCounterValue, getCounterValue, uint64_t, (), ())                                      \
    B(P, Master, requestSignalUpdate, requestSignalUpdate, void, (uint64_t when), (when))                 \
    B(P, Slave, signalUpdate, signalUpdate, void, (), ())                                                 \
    B(P, Slave, setEnabled, setEnabled, void, (bool enabled), (enabled))                                  \
    B(P, Master, requestEventUpdate, requestEventUpdate, void, (uint64_t when), (when))                   \
    B(P, Slave, eventUpdate, eventUpdate, void, (), ())

#define VELMORA_BEHAVIOURS_InstructionCount(B, P)                                                         \
    B(P, Master, getValue, getValue, uint64_t, (), ())                                                    \
    B(P, Master, getRunState, getRunState, uint32_t, (), ())

#define VELMORA_BEHAVIOURS_SerialData(B, P)                                                               \
    B(P, Peer, dataTransmit, dataTransmit, void, (uint16_t data), (data))                                 \
    B(P, Peer, dataReceive, dataReceive, uint16_t, (), ())                                                \
    B(P, Peer, signalsSet, signalsSet, void, (uint8_t signals), (signals))                                \
    B(P, Peer, signalsGet, signalsGet, uint8_t, (), ())

// Unlike in Value, setValue gets no default binding here, because host_ports.cpp defines this
// class with the plain definition macro.
#define VELMORA_BEHAVIOURS_ValueState(B, P)                                                               \
    B(P, Peer, setValue, setValue, void, (uint32_t value), (value))                                       \
    B(P, Peer, getValue, getValue, uint32_t, (), ())

// Keep the parameter type in step with the type host_ports.cpp names for the same class, since
// ignoreValue is instantiated with that one.
#define VELMORA_BEHAVIOURS_Value(B, P) B(P, Peer, setValue, setValue, void, (uint32_t value), (value))
#define VELMORA_BEHAVIOURS_Value_64(B, P) B(P, Peer, setValue, setValue, void, (uint64_t value), (value))

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS(CounterInterface)
VELMORA_PORT_CLASS(InstructionCount)
VELMORA_PORT_CLASS(SerialData)
VELMORA_PORT_CLASS(ValueState)
VELMORA_PORT_CLASS(Value)
VELMORA_PORT_CLASS(Value_64)

} // namespace IoT_Velmora_NMS
