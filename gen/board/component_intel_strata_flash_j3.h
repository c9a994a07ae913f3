#pragma once
// The NOR flash device, so far as memory: its two parameters and its
// ports, `size` bytes served on pvbus by its memory-backed bus slave child.
// The command interpreter (nor_flash_engine.h) and the loader's behaviours
// on `flashloader` come with the component itself.

#include "bus/slave/bus_slave_control.h"
#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/device_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* IntelStrataFlashJ3_GetFactory();

class Component__IntelStrataFlashJ3 : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        PVBusSlaveControl_03 slave_control;
        PVBusMapperControl_03 mapper_control;
        PVDevice_03 mem_port;
        FlashLoaderPort_03 flashloader;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 slavePort("mem_port", ports.mem_port),
                 slavePort("flashloader", ports.flashloader),
                 PortEntry()}};
    }

    Component__IntelStrataFlashJ3(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__IntelStrataFlashJ3() override;

    Ports& getPorts() { return ports_; }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;
    static const ChildEntry children[];

protected:
    // The children, then the whole array as read-write memory.
    void onInit() override;

public:
    // The size in bytes, as clamped at construction.
    uint64_t getSize() const { return size_; }

private:
    uint64_t size_;
    bool enable_read_status_logic_;
    Ports ports_;
    pv::BusSlaveControl memory_control_;
};

} // namespace IoT_Velmora_NMS
