#include "gen/ports/host_ports.h"

namespace IoT_Velmora_NMS {

namespace {

// The default binding of a value port's setValue: a value nobody takes is
// dropped without the undefined-behaviour report.
template <class Port, class V>
void ignoreValue(Port*, V)
{
}

} // namespace

// As VELMORA_PORT_CLASS_DEFINITION, with the default binding of setValue
// installed after the behaviours.
#define VELMORA_VALUE_PORT_CLASS_DEFINITION(P, V)                                                         \
    VELMORA_BEHAVIOURS_##P(VELMORA_IMPLEMENTATION_DEFINITION, P)                                          \
    P##_03::P##_03() : implementation_(this)                                                              \
    {                                                                                                     \
        VELMORA_BEHAVIOURS_##P(VELMORA_ADD_BEHAVIOUR, P)                                                  \
        setValue.bindDefault<&ignoreValue<P##_03, V>>(this);                                              \
    }                                                                                                     \
    P##_03::~P##_03() = default;                                                                          \
    const char* P##_03::staticProtocolName() { return nullptr; }

VELMORA_PORT_CLASS_DEFINITION(CounterInterface, nullptr)
VELMORA_PORT_CLASS_DEFINITION(InstructionCount, nullptr)
VELMORA_PORT_CLASS_DEFINITION(SerialData, nullptr)
VELMORA_PORT_CLASS_DEFINITION(ValueState, nullptr)
VELMORA_VALUE_PORT_CLASS_DEFINITION(Value, uint32_t)
VELMORA_VALUE_PORT_CLASS_DEFINITION(Value_64, uint64_t)

#undef VELMORA_VALUE_PORT_CLASS_DEFINITION

} // namespace IoT_Velmora_NMS
