/*
 * Makes a new factory for each create call and a new one-slave, 256-master mapper for each
 * instantiate call.
 */
#include "bus/mapper/pv_bus_mapper256_factory.h"

#include "bus/mapper/pv_bus_mapper.h"

namespace pv {

ke::ComponentFactory* PVBusMapper256Factory::create() { return new PVBusMapper256Factory(); }

ke::ComponentBase* PVBusMapper256Factory::instantiate(const std::string& name, ke::SimulationContext*, const ke::Params&)
{
    return new PVBusMapper<1, 256>(name);
}

} // namespace pv
