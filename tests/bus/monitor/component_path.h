#pragma once
// A path through the real component: a bus master port issues each access
// through the exclusive monitor component to a bus slave in memory mode.

#include "bus/monitor/pv_bus_exclusive_monitor.h"
#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "bus/monitor/pv_bus_exclusive_monitor_tuvo.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/slave/bus_slave.h"
#include "framework/params.h"
#include "tests/bus/monitor/core_path.h"

#include <memory>

namespace monitor_scenario {

// The component's parameters for a core configuration.
inline ke::Params paramsFor(const pv::ExclusiveMonitor::Config& c)
{
    ke::Params p;
    p["number_of_monitors"] = c.number_of_monitors;
    p["log2_granule_size"] = c.log2_granule_size;
    p["match_access_width"] = c.match_access_width;
    p["monitor_non_excl_stores"] = c.clear_on_store_from_same_master;
    p["exclusive_monitor_clear_on_atomic_from_same_master"] = c.clear_on_atomic_from_same_master;
    p["match_secure_state"] = c.match_secure_state;
    p["shareability_domain"] = c.shareability_domain;
    p["apply_access_width_criteria_to_non_excl_stores"] = c.apply_access_width_criteria_to_non_excl_stores;
    p["clear_on_strex_address_mismatch"] = c.clear_on_stex_address_mismatch;
    p["monitor_access_level"] = c.monitor_access_level;
    return p;
}

class ComponentPath : public Path {
public:
    explicit ComponentPath(const ke::Params& params, const char* name = "gm")
    {
        ke::ComponentFactory* factory = pv::PVBusExclusiveMonitorFactory::create();
        monitor.reset(static_cast<pv::PVBusExclusiveMonitor*>(factory->instantiate(name, nullptr, params)));
        factory->release();
        slave.reset(pv::BusSlave::create("ram", nullptr, 0x100000, 3));
        slave->control.setAccess(0, 0x100000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
        master.init(0, "cpu", nullptr, nullptr);
        master.connect(monitor->pvbus_s);
        monitor->pvbus_m.connect(*slave->findPort("pvbus_s"));
    }

    Outcome access(const Step& step) override
    {
        const pv::TransactionAttributes attributes = CorePath::attributesOf(step);
        uint8_t data[16] = {};
        for (uint32_t i = 0; i < step.width && i < 8; ++i)
            data[i] = static_cast<uint8_t>(step.data >> (8 * i));
        pv::AccessDescriptor descriptor;
        pv::AccessBuffer sized;
        sized.setBeatSize(step.width);
        descriptor.accessSize = sized.accessSize;
        descriptor.data = data;
        pv::RequestHead head;
        const bool read = step.op == Load || step.op == LoadEx;
        Outcome outcome;
        outcome.status = read ? master.read(attributes, head, step.address, descriptor).status
                              : master.write(attributes, head, step.address, descriptor).status;
        for (uint32_t i = step.width; i-- > 0 && i < 8;)
            outcome.loaded = outcome.loaded << 8 | data[i];
        return outcome;
    }
    void reset() override { monitor->getControlPort().reset(0); }
    uint64_t memory(uint64_t address, uint32_t width) override
    {
        uint64_t limit = 0;
        const uint8_t* bytes = slave->control.getReadStorage(address, &limit);
        uint64_t value = 0;
        for (uint32_t i = width; bytes != nullptr && i-- > 0;)
            value = value << 8 | bytes[i];
        return value;
    }
    ke::EventSourceBase* source(const char* name) override
    {
        return monitor->debugObject()->getComponentTrace().getTraceSourceByName(name);
    }

    std::unique_ptr<pv::PVBusExclusiveMonitor> monitor;
    std::unique_ptr<pv::BusSlave> slave;
    pv::pvbusmaster_t master;
};

} // namespace monitor_scenario
