#include "gen/ports/bus_ports.h"

namespace IoT_Velmora_NMS {

namespace {

// The default bindings of the plain provide-storage behaviours: a memory
// that implements only the latency forms gets the call with latency 0.
void provideReadStorageWithoutLatency(PVBusSlaveControl_03* port, uint64_t first, uint64_t last,
                                      const uint8_t* storage)
{
    port->provideReadStorageEx(first, last, storage, 0.0);
}

void provideWriteStorageWithoutLatency(PVBusSlaveControl_03* port, uint64_t first, uint64_t last, uint8_t* storage)
{
    port->provideWriteStorageEx(first, last, storage, 0.0);
}

void provideReadWriteStorageWithoutLatency(PVBusSlaveControl_03* port, uint64_t first, uint64_t last,
                                           uint8_t* storage)
{
    port->provideReadWriteStorageEx(first, last, storage, 0.0, 0.0);
}

} // namespace

VELMORA_PORT_CLASS_DEFINITION(PVBus, "Qor::pv.PVBus")
VELMORA_PORT_CLASS_DEFINITION(PVDevice, "Qor::pv.PVDevice")
VELMORA_PORT_CLASS_DEFINITION(PVBusMapperControl, nullptr)

// As VELMORA_PORT_CLASS_DEFINITION, with the three default bindings
// installed after the behaviours; they run only when nothing implements
// the plain form through the connection.
VELMORA_BEHAVIOURS_PVBusSlaveControl(VELMORA_IMPLEMENTATION_DEFINITION, PVBusSlaveControl)
PVBusSlaveControl_03::PVBusSlaveControl_03() : implementation_(this)
{
    VELMORA_BEHAVIOURS_PVBusSlaveControl(VELMORA_ADD_BEHAVIOUR, PVBusSlaveControl)
    provideReadStorage.bindDefault<&provideReadStorageWithoutLatency>(this);
    provideWriteStorage.bindDefault<&provideWriteStorageWithoutLatency>(this);
    provideReadWriteStorage.bindDefault<&provideReadWriteStorageWithoutLatency>(this);
}
PVBusSlaveControl_03::~PVBusSlaveControl_03() = default;
const char* PVBusSlaveControl_03::staticProtocolName() { return nullptr; }

} // namespace IoT_Velmora_NMS
