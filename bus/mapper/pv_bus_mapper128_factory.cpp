/*
 * Makes a new factory for each create call and a new one-slave, 128-master mapper for each
 * instantiate call.
 */
#include "bus/mapper/pv_bus_mapper128_factory.h"

#include "bus/mapper/pv_bus_mapper.h"

namespace pv {

ke::ComponentFactory* PVBusMapper128Factory::create() { return new PVBusMapper128Factory(); }

ke::ComponentBase* PVBusMapper128Factory::instantiate(const std::string& name, ke::SimulationContext*, const ke::Params&)
{
    return new PVBusMapper<1, 128>(name);
}

} // namespace pv
