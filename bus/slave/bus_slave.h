#pragma once
// The memory-backed bus slave (least form): it answers discovery probes
// with its size and serves every page as a device region through "device";
// its page store comes with the slave's own component.

#include "bus/bus.h"
#include "bus/channel/channel.h"
#include "bus/device.h"
#include "bus/slave/bus_slave_control.h"
#include "bus/slave/slave_bus_node.h"
#include "bus/slave/slave_config_t.h"
#include "framework/component.h"

#include <cstdint>
#include <string>

namespace pv {

class BusSlave : public ke::Component {
public:
    static BusSlave* create(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags);
    BusSlave(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags);
    ~BusSlave() override;

    Bus pvbusSlave;
    Device device;
    BusSlaveControl control;
    SlaveBusNode node;
    slave_config_t config;
    uint64_t size;
    uint32_t flags;

private:
    template <class A>
    class DeviceHandler : public Channel<A>::Handler {
    public:
        explicit DeviceHandler(BusSlave& owner) : owner_(owner) {}
        Tx_Result handle(DownstreamRequest<A>& request) override;

    private:
        BusSlave& owner_;
    };

    Tx_Result doReadAccess(DownstreamRequest<AccessRead>* request);
    Tx_Result doWriteAccess(DownstreamRequest<AccessWrite>* request);
    void configure(slave_config_t* given) { config = *given; }
    void reset() {}

    DeviceHandler<AccessRead> readHandler_{*this};
    DeviceHandler<AccessWrite> writeHandler_{*this};
};

} // namespace pv
