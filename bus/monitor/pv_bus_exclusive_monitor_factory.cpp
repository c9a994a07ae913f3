/*
 * Describes the exclusive monitor to the framework and builds instances of it. A static table of
 * eleven parameters is wrapped, with the type's name and texts, in one description shared by the
 * whole process. Each new factory publishes that description into itself, and instantiate() hands
 * the parameter values on unread, so their interpretation belongs to the component.
 */
#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"

#include "bus/monitor/pv_bus_exclusive_monitor.h"
#include "framework/static_description.h"

namespace pv {

namespace {

constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

// The last three numbers of a row are minimum, maximum and default: number_of_monitors runs from 1
// to 1024 and starts at 8. The leading ids follow the table order, 0 to 10.
const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "enable_component", Bool, "Enable component", 0, 0, 1, 1, ""},
    // Up to the largest table the component makes.
    {1, "number_of_monitors", Int, "Number of monitors", 0, 1, PVBusExclusiveMonitor::mostMonitors,
     PVBusExclusiveMonitor::defaultMonitors, ""},
    {2, "log2_granule_size", Int, "log2 of address granule size", 0, 0, 11, 0, ""},
    {3, "match_access_width", Bool, "Fail STREX if not the same access width as LDREX", 0, 0, 1, 0, ""},
    {4, "monitor_non_excl_stores", Bool, "Monitor non-exclusive stores from the same master", 0, 0, 1, 0, ""},
    {5, "exclusive_monitor_clear_on_atomic_from_same_master", Bool, "Monitor atomics from the same master", 0, 0, 1,
     1, ""},
    {6, "match_secure_state", Bool, "Treat the secure state like an address bit", 0, 0, 1, 1, ""},
    {7, "shareability_domain", Int,
     "Maximum shareability domain of interest, transactions outside of the domain will pass through un-monitored "
     "(0-non-shared, 1-inner, 2-outer, 3-system)",
     0, 0, 3, 3, ""},
    {8, "apply_access_width_criteria_to_non_excl_stores", Bool,
     "Apply the given exclusive store width matching criteria to non-exclusive stores", 0, 0, 1, 1, ""},
    {9, "clear_on_strex_address_mismatch", Bool, "Whether monitor is cleared when strex fails due to address mismatch",
     0, 0, 1, 1, ""},
    {10, "monitor_access_level", Int,
     "0: Monitor all accesses, 1: Monitor all accesses except WriteBack, 2: Only monitor accesses with memory type "
     "NonCacheable or Device",
     0, 0, 2, 0, ""},
};

// Must stay below the table, since objects in one source file are initialised in the order they
// are defined.
const ke::StaticDescription described({"PVBusExclusiveMonitor", "unreleased", "Global exclusive monitor", "Bus"},
                                      parameters);

} // namespace

const ke::StaticDescription& PVBusExclusiveMonitorFactory::description() { return described; }

// Private, so outside callers get a factory through create().
PVBusExclusiveMonitorFactory::PVBusExclusiveMonitorFactory() { described.publish(*this); }

ke::ComponentFactory* PVBusExclusiveMonitorFactory::create() { return new PVBusExclusiveMonitorFactory(); }

// Nothing here keeps the new component; the caller receives the only pointer this function had.
ke::ComponentBase* PVBusExclusiveMonitorFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                             const ke::Params& params)
{
    return new PVBusExclusiveMonitor(name, context, params);
}

} // namespace pv
