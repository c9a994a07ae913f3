#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"

#include "bus/factory_description.h"
#include "bus/monitor/pv_bus_exclusive_monitor.h"
#include "framework/tuvo_types.h"

namespace pv {

namespace {

constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

const FactoryParameterRow parameters[] = {
    {"enable_component", Bool, 0, 1, 1, "Enable component"},
    {"number_of_monitors", Int, 1, 4294967295LL, 8, "Number of monitors"},
    {"log2_granule_size", Int, 0, 11, 0, "log2 of address granule size"},
    {"match_access_width", Bool, 0, 1, 0, "Fail STREX if not the same access width as LDREX"},
    {"monitor_non_excl_stores", Bool, 0, 1, 0, "Monitor non-exclusive stores from the same master"},
    {"exclusive_monitor_clear_on_atomic_from_same_master", Bool, 0, 1, 1, "Monitor atomics from the same master"},
    {"match_secure_state", Bool, 0, 1, 1, "Treat the secure state like an address bit"},
    {"shareability_domain", Int, 0, 3, 3,
     "Maximum shareability domain of interest, transactions outside of the domain will pass through un-monitored "
     "(0-non-shared, 1-inner, 2-outer, 3-system)"},
    {"apply_access_width_criteria_to_non_excl_stores", Bool, 0, 1, 1,
     "Apply the given exclusive store width matching criteria to non-exclusive stores"},
    {"clear_on_strex_address_mismatch", Bool, 0, 1, 1,
     "Whether monitor is cleared when strex fails due to address mismatch"},
    {"monitor_access_level", Int, 0, 2, 0,
     "0: Monitor all accesses, 1: Monitor all accesses except WriteBack, 2: Only monitor accesses with memory type "
     "NonCacheable or Device"},
};

} // namespace

const FactoryDescription& PVBusExclusiveMonitorFactory::description()
{
    static const FactoryDescription described("PVBusExclusiveMonitor", "unreleased", "Global exclusive monitor", "Bus",
                                              parameters, sizeof parameters / sizeof parameters[0]);
    return described;
}

PVBusExclusiveMonitorFactory::PVBusExclusiveMonitorFactory() { addInstanceInfo(description().instanceInfo(), ""); }

ke::ComponentFactory* PVBusExclusiveMonitorFactory::create() { return new PVBusExclusiveMonitorFactory(); }

ke::ComponentBase* PVBusExclusiveMonitorFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                             const ke::Params& params)
{
    return new PVBusExclusiveMonitor(name, context, params);
}

} // namespace pv
