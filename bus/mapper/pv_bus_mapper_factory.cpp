/*
 * Makes a new factory for each create call and a new one-slave, 64-master mapper for each
 * instantiate call.
 */
#include "bus/mapper/pv_bus_mapper_factory.h"

#include "bus/mapper/pv_bus_mapper.h"

namespace pv {

ke::ComponentFactory* PVBusMapperFactory::create() { return new PVBusMapperFactory(); }

ke::ComponentBase* PVBusMapperFactory::instantiate(const std::string& name, ke::SimulationContext*, const ke::Params&)
{
    return new PVBusMapper<1, 64>(name);
}

} // namespace pv
