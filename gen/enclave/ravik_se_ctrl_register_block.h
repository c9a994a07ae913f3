#pragma once
// What the secure enclave's control register blocks share: a 4 KiB window
// of aligned 32-bit registers in one map, reached through the device port
// by the bus and the debugger alike, where an offset that names no
// register, or a write to a read-only one, is reported.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"

#include <cstdint>

namespace ke {
class RegisterMap;
struct RegisterRow;
} // namespace ke

namespace IoT_Velmora_NMS {

class RavikSeCtrlRegisterBlock : public KelvorComponent {
public:
    // By offset, for the bus, the debugger and the device port; an offset
    // that names no register is reported and reads 0.
    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;
    // The write handler of the rows that take no write.
    void reportInvalidWrite(const ke::RegisterRow& row, uint32_t value);

    // The "diagnostics" parameter: how much the block reports.
    uint32_t diagnostics = 0;

protected:
    // `registers` is the block's own map (kept, not copied).
    RavikSeCtrlRegisterBlock(const char* name, ke::SimulationContext* context, const ke::Params& params,
                             const PropertyEntry* properties, const ke::DebugTable* debugTable,
                             const ke::RegisterMap& registers);
    ~RavikSeCtrlRegisterBlock() override;

    // Binds the device port's bus and debug accesses to the registers.
    void attachDevice(PVDevice_03& device);

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);

    const ke::RegisterMap& registers_;
};

} // namespace IoT_Velmora_NMS
