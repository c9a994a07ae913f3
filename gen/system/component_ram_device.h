#pragma once
// The generic memory: one bus input served by a memory-backed bus slave
// child, filled with an alternating pattern at init and saved whole by
// its checkpoint object.

#include "framework/debug/debug_adaptor_settings.h"
#include "framework/debug/tuvo_memory_block.h"
#include "bus/slave/bus_slave_control.h"
#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ke {
class ComponentFactory;
}
namespace pv {
class PVBusSlaveMemoryCP;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* RAMDevice_GetFactory();

class Component__RAMDevice : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        PVBusSlaveControl_03 slave_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    Component__RAMDevice(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__RAMDevice() override;

    Ports& getPorts() { return ports_; }
    pv::BusSlaveControl& getBusSlaveControl() { return memory_control_; }
    pv::PVBusSlaveMemoryCP* getCheckpointObject() const { return checkpoint_.get(); }

    // The debugger's memory-block hooks of "ram_contents": one byte per cell
    // word, addresses modulo the size (0: the whole 64-bit range). Answer 0.
    uint32_t debugMemoryRead(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, uint64_t* cells,
                             bool sideEffects, const uint32_t* access);
    uint32_t debugMemoryWrite(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount,
                              const uint64_t* cells, bool sideEffects, const uint32_t* access);

    // The same through the adaptor's memory view.
    int32_t viewRead(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, uint64_t* cells,
                     bool sideEffects, const ke::TUVOMemoryAccess* access);
    int32_t viewWrite(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, const uint64_t* cells,
                      bool sideEffects, const ke::TUVOMemoryAccess* access);

    static const ke::ChildEntry children[];
    static const ke::DebugParameterRow parameterRows[];
    // The debugger's view of the contents: one space of `size` bytes.
    static const ke::DebugMemoryView memoryView;
    static const ke::DebugTable debugTable;

protected:
    // The child first, then the memory set up once: fill pattern, the whole
    // range as read-write memory, atomics when asked, the checkpoint object
    // registered as "CheckpointInterface0" with the debug adaptor.
    void onInit() override;
    // The checkpoint object goes before the child's terminate.
    void onTerminate() override;

public:
    // The size in bytes, as clamped at construction.
    uint64_t getSize() const { return size_; }

private:
    uint64_t size_;
    uint32_t fill1_;
    uint32_t fill2_;
    bool enable_atomic_ops_;
    std::unique_ptr<pv::PVBusSlaveMemoryCP> checkpoint_;
    // The memory slave's own control port; no mirror.
    pv::BusSlaveControl memory_control_;
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
