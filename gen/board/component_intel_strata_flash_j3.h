#pragma once
// The NOR flash device: two 16-bit flash parts side by side on a 32-bit path.
// The array lives in the memory slave "mbs", which serves array reads from
// storage and sends writes (commands) to "mem_port"; the mapper "map" sends
// reads to "rmbs", whose every access reaches "mem_port", while the
// read-status logic asks for it. The command interpreter is NorFlashEngine;
// this class gives it the slave's control calls, the routing decision group
// and the message facility through its Host.

#include "bus/read_transaction.h"
#include "bus/slave/bus_slave_control.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "framework/debug/debug_adaptor_settings.h"
#include "framework/debug/tuvo_memory_block.h"
#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/board/nor_flash_engine.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/device_ports.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ke {
class ComponentFactory;
}
namespace pv {
class RemapDecisionGroup;
class RemapRequest;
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
    const NorFlashEngine& engine() const { return *engine_; }
    // The size in bytes, as clamped at construction.
    uint64_t getSize() const { return size_; }

    // Makes `block` the one whose reads reach the device, giving the one
    // before back to memory.
    void selectMappedBlock(uint32_t block);
    // Reads of [start, end) served from storage, or sent to the device.
    void setMemoryAccess(uint64_t start, uint64_t end);
    void setDeviceAccess(uint64_t start, uint64_t end);

    // The debugger's memory-block hooks of "ram_contents": one byte per cell
    // word, addresses modulo the size, no commands. Answer 0.
    uint32_t debugMemoryRead(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, uint64_t* cells,
                             bool sideEffects, const uint32_t* access);
    uint32_t debugMemoryWrite(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount,
                              const uint64_t* cells, bool sideEffects, const uint32_t* access);
    int32_t viewRead(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, uint64_t* cells,
                     bool sideEffects, const ke::TUVOMemoryAccess* access);
    int32_t viewWrite(uint32_t space, uint32_t block, uint64_t address, uint32_t cellCount, const uint64_t* cells,
                      bool sideEffects, const ke::TUVOMemoryAccess* access);

    static const ke::ChildEntry children[];
    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugMemoryView memoryView;
    static const ke::DebugTable debugTable;

protected:
    // The children, then the interpreter's init.
    void onInit() override;
    // The children with the level, then ": reset" and the interpreter's init.
    void onReset(int level) override;

private:
    // The device side of "mem_port".
    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);
    uint32_t loadFlashFile(FlashLoader* loader);
    uint32_t saveFlashFile(FlashLoader* loader);
    uint32_t remap(pv::RemapRequest& request);

    // What the interpreter reaches through NorFlashHost.
    class Host;
    void sendMessage(int severity, const std::string& text);

    uint64_t size_;
    uint32_t diagnostics_;
    bool trapwrite_;
    bool model_blocklock_;
    bool unphysical_writes_;
    bool enable_read_status_logic_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<NorFlashEngine> engine_;
    std::unique_ptr<pv::RemapDecisionGroup> decisions_;
    // The memory slave's control port, joined to mbs.control.
    pv::BusSlaveControl control_;
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
