/*
 * Wraps the monitor core as a simulation component with bus ports, parameters and a debug view.
 * Traffic enters at pvbus_s, runs through an inner mapper and leaves at pvbus_m; the mapper's
 * control port calls remap, which hands requests to the core while the component is enabled. The
 * core reports cleared claims back through the two callbacks at the end, and both pulse
 * excl_cleared.
 */
#include "bus/monitor/pv_bus_exclusive_monitor.h"

#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/remap_request.h"
#include "bus/monitor/exclusive_monitor_checkpoint_interface.h"
#include "bus/monitor/exclusive_monitor_impl.h"
#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "bus/monitor/pv_bus_exclusive_monitor_tuvo.h"
#include "framework/static_description.h"
#include "framework/params.h"

namespace pv {

namespace {

bool boolParameter(const ke::Params& params, const char* name, bool absent)
{
    // The default is stored first and the getter's result is not checked, so it stays whenever
    // getBool leaves the variable alone.
    bool value = absent;
    params[name].getBool(value);
    return value;
}

uint32_t intParameter(const ke::Params& params, const char* name, uint32_t absent)
{
    uint32_t value = absent;
    params[name].getUInt32(value);
    return value;
}

} // namespace

ExclusiveMonitor::Config PVBusExclusiveMonitor::configFrom(const ke::Params& params, bool& enabled)
{
    ExclusiveMonitor::Config config;
    enabled = boolParameter(params, "enable_component", true);
    // Taken as given here; the constructor checks the range.
    config.number_of_monitors = intParameter(params, "number_of_monitors", defaultMonitors);
    config.log2_granule_size = intParameter(params, "log2_granule_size", 0);
    config.granule_mask = ExclusiveMonitor::Config::granuleMaskFor(config.log2_granule_size);
    config.match_access_width = boolParameter(params, "match_access_width", false);
    config.clear_on_store_from_same_master = boolParameter(params, "monitor_non_excl_stores", false);
    config.clear_on_atomic_from_same_master =
        boolParameter(params, "exclusive_monitor_clear_on_atomic_from_same_master", true);
    config.match_secure_state = boolParameter(params, "match_secure_state", true);
    config.shareability_domain = intParameter(params, "shareability_domain", 3);
    config.apply_access_width_criteria_to_non_excl_stores =
        boolParameter(params, "apply_access_width_criteria_to_non_excl_stores", true);
    config.clear_on_stex_address_mismatch = boolParameter(params, "clear_on_strex_address_mismatch", true);
    const uint32_t level = intParameter(params, "monitor_access_level", 0);
    // Values other than 1 and 2 become 0, for which decideRemap applies no cacheability filter.
    config.monitor_access_level = level == 1 || level == 2 ? level : 0;
    // Fixed, with no parameter behind it.
    config.clear_on_stex_success = true;
    return config;
}

PVBusExclusiveMonitor::PVBusExclusiveMonitor(const std::string& name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : ke::Component(name, context)
{
    ke::ComponentFactory* factory = PVBusModifierFactory::create();
    auto* mapper =
        static_cast<ke::Component*>(factory->instantiate(makeChildName("bus_mapper"), context, ke::Params()));
    addOwnedObject(mapper);
    factory->release();

    publishPeerPort("pvbus_s", &pvbus_s);
    publishPeerPort("pvbus_m", &pvbus_m);
    publishPeerPort("excl_cleared", &excl_cleared);

    // The callbacks are bound before the control port is connected, so the mapper has a handler
    // from the first moment.
    control.remap.bind<&PVBusExclusiveMonitor::remap>(this);
    getControlPort().reset.bind<&PVBusExclusiveMonitor::reset>(this);

    pvbus_s.connect(*mapper->findPort("pvbus_s"));
    mapper->findPort("pvbus_m")->connect(pvbus_m);
    mapper->findPort("control")->connect(control);

    ExclusiveMonitor::Config config = configFrom(params, enabled_);
    // Corrected before the debug object and the core are built, since both take the count from
    // this config and have to agree on it.
    if (config.number_of_monitors == 0 || config.number_of_monitors > mostMonitors) {
        messagef(Error, "%s: parameter \"number_of_monitors\" is %u, outside 1 to %u; using %u", getName().c_str(),
                 config.number_of_monitors, mostMonitors, defaultMonitors);
        config.number_of_monitors = defaultMonitors;
    }
    // A log2 size of 6 gives 64 bytes. Shifting a 64-bit value by 64 or more is undefined in C++,
    // so larger sizes give 0.
    const uint64_t extent = config.log2_granule_size <= 63 ? uint64_t(1) << config.log2_granule_size : 0;
    debug_ = new PVBusExclusiveMonitorTUVO(getName(), context, config.number_of_monitors, extent);

    config_ = config;
    // Comes after debug_, which the checkpoint interface and the trace sources need, and before
    // the calls below that query the core.
    core_ = ExclusiveMonitor(this, config);
    debug_->registerCheckpointInterface(core_.getCheckpointInterface(debug_));
    debug_->setDebugInterface(core_.getDebugInterface());
    core_.registerTraceSources(debug_);
    debug_->attachParameterTable(PVBusExclusiveMonitorFactory::description().instanceInfo(), params);
    addTUVOInterface("", debug_);
}

PVBusExclusiveMonitor::~PVBusExclusiveMonitor()
{
    // The interface is withdrawn while the debug object still exists.
    removeTUVOInterface("");
    // The core goes first: its checkpoint interface reports on the debug object.
    core_ = ExclusiveMonitor();
    delete debug_;
}

unsigned PVBusExclusiveMonitor::remap(RemapRequest& request)
{
    // Runs for every request, even when disabled; the core may still ask for a narrower channel
    // afterwards.
    request.keepChannelRangeIfAllowed();
    if (enabled_)
        core_.remap(request);
    return 0;
}

// The argument is ignored, and the core is reset whether or not monitoring is enabled.
void PVBusExclusiveMonitor::reset(int) { core_.reset(); }

// The signal is back at Clear on return, so listeners have to react to the change and not poll the
// level.
void PVBusExclusiveMonitor::pulse()
{
    excl_cleared.setValue(ke::Signal::Set);
    excl_cleared.setValue(ke::Signal::Clear);
}

// The details of the cleared claim are dropped, so a listener can't tell this event from the one
// below.
void PVBusExclusiveMonitor::monitorCleared(uint32_t, uint64_t, uint32_t, bool, bool) { pulse(); }

void PVBusExclusiveMonitor::monitorClearedElsewhere(uint32_t, uint64_t, uint32_t, bool, bool) { pulse(); }

} // namespace pv
