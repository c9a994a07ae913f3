/*
 * Makes BusMasterImpl components on the heap for the framework; the parameters given to
 * instantiate are ignored.
 */
#include "bus/master/bus_master_factory.h"

#include "bus/master/bus_master_impl.h"

namespace pv {

ke::ComponentFactory* BusMasterFactory::create() { return new BusMasterFactory(); }

ke::ComponentBase* BusMasterFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                 const ke::Params&)
{
    return new BusMasterImpl(name, context);
}

} // namespace pv
