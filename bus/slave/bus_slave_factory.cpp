#include "bus/slave/bus_slave_factory.h"

#include "bus/slave/bus_slave.h"
#include "framework/params.h"

namespace pv {

ke::ComponentFactory* BusSlaveFactory::create() { return new BusSlaveFactory(); }

int32_t BusSlaveFactory::widthCode(uint32_t width)
{
    switch (width) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return -1;
    }
}

ke::ComponentBase* BusSlaveFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                const ke::Params& params)
{
    uint64_t size = 0;
    params["size"].getUInt64(size);
    uint32_t width = 8;
    params["max_access_width"].getUInt32(width);
    return BusSlave::create(name, context, size, static_cast<uint32_t>(widthCode(width)));
}

} // namespace pv
