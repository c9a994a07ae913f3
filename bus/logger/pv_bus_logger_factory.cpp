#include "bus/logger/pv_bus_logger_factory.h"

#include "bus/factory_description.h"
#include "bus/logger/pv_bus_logger.h"
#include "framework/tuvo_types.h"

namespace pv {

namespace {

// Booleans range over 0 to 1, so that a front end checking ranges accepts
// "true".
const FactoryParameterRow parameters[] = {
    {"trace_snoops", eslapi::TUVO_PARAM_BOOL, 0, 1, 0, "Enable tracing of COH snoop requests"},
    {"trace_debug", eslapi::TUVO_PARAM_BOOL, 0, 1, 0, "Enable tracing of debug transactions"},
};

} // namespace

const FactoryDescription& PVBusLoggerFactory::description()
{
    static const FactoryDescription described("PVBusLogger", "unreleased", "Bus Logger", "Bus", parameters, 2);
    return described;
}

PVBusLoggerFactory::PVBusLoggerFactory() { addInstanceInfo(description().instanceInfo(), ""); }

ke::ComponentFactory* PVBusLoggerFactory::create() { return new PVBusLoggerFactory(); }

ke::ComponentBase* PVBusLoggerFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                   const ke::Params& params)
{
    return new PVBusLogger(name, context, params);
}

} // namespace pv
