#include "bus/logger/pv_bus_logger_factory.h"

#include "bus/logger/pv_bus_logger.h"

namespace pv {

ke::ComponentFactory* PVBusLoggerFactory::create() { return new PVBusLoggerFactory(); }

ke::ComponentBase* PVBusLoggerFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                   const ke::Params&)
{
    return new PVBusLogger(name, context);
}

} // namespace pv
