#include "bus/logger/pv_bus_logger.h"

namespace pv {

PVBusLogger::PVBusLogger(const std::string& name, ke::SimulationContext* context) : ke::Component(name, context)
{
    publishPeerPort("pvbus_s", &pvbusSlave);
    publishPeerPort("pvbus_m", &pvbusMaster);
    pvbusSlave.connectBehaviours(pvbusMaster, ~0u);
}

PVBusLogger::~PVBusLogger() = default;

} // namespace pv
