#include "bus/logger/pv_bus_logger_factory.h"

#include "bus/logger/pv_bus_logger.h"
#include "framework/static_description.h"

namespace pv {

namespace {

// Booleans range over 0 to 1, so that a front end checking ranges accepts
// "true".
const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "trace_snoops", eslapi::TUVO_PARAM_BOOL, "Enable tracing of COH snoop requests", 0, 0, 1, 0, ""},
    {1, "trace_debug", eslapi::TUVO_PARAM_BOOL, "Enable tracing of debug transactions", 0, 0, 1, 0, ""},
};

const ke::StaticDescription described({"PVBusLogger", "unreleased", "Bus Logger", "Bus"}, parameters);

} // namespace

const ke::StaticDescription& PVBusLoggerFactory::description() { return described; }

PVBusLoggerFactory::PVBusLoggerFactory() { described.publish(*this); }

ke::ComponentFactory* PVBusLoggerFactory::create() { return new PVBusLoggerFactory(); }

ke::ComponentBase* PVBusLoggerFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                   const ke::Params& params)
{
    return new PVBusLogger(name, context, params);
}

} // namespace pv
