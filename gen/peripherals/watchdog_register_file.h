#pragma once
// The register file the Lasko-style watchdogs share: load, control,
// interrupt clear, raw and masked status and the lock, the counter they
// drive through a clock timer's control port, the interrupt and reset
// outputs, and the bus device that reaches the registers. Each watchdog
// derives from it and keeps its own ports, clock timer, register names,
// reset and expiry answer.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <cstdint>

namespace IoT_Velmora_NMS {

class WatchdogRegisterFile : public KelvorComponent {
public:
    static constexpr uint32_t ControlInterruptEnable = 1u << 0;
    static constexpr uint32_t ControlResetEnable = 1u << 1;
    // What target software writes to the lock register to open the register
    // file; any other value closes it.
    static constexpr uint32_t UnlockValue = 0x1ACCE551u;
    static constexpr uint32_t LockOffset = 0xC00;

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // The state; reset values from construction on.
    uint32_t load = 0xFFFFFFFFu;
    uint32_t interruptStatus = 0;
    uint32_t interruptEnable = 0;
    uint32_t resetStatus = 0;
    uint32_t resetEnable = 0;
    uint32_t lock = 0;
    bool simhalt = false;

protected:
    // `registers` and `identification` are the watchdog's own maps (kept,
    // not copied); registerRead falls back to the second.
    WatchdogRegisterFile(const char* name, ke::SimulationContext* context, const ke::Params& params,
                         const PropertyEntry* properties, const ke::DebugTable* debugTable,
                         const ke::RegisterMap& registers, const ke::RegisterMap& identification);
    ~WatchdogRegisterFile() override;

    // The watchdog's own ports the register file drives, and the bus device
    // whose handlers it binds; called first in the constructor.
    void attachPorts(Signal_03& irqOut, Signal_03& resetOut, TimerControl_03& counter, PVDevice_03& device);
    TimerControl_03& counter() { return *counter_; }

    // The registers above to their reset values; the counter is untouched.
    void clearState();
    // The counter's expiry: the interrupt at the first, the reset request
    // when the interrupt is still pending.
    void expire();
    // Restarts the count from load; load 0 stops it and raises the status.
    void reloadCounter();
    void updateInterrupt();
    void updateReset();

    uint32_t readValue(const ke::RegisterRow& row);
    uint32_t readControl(const ke::RegisterRow& row);
    uint32_t readMaskedStatus(const ke::RegisterRow& row);
    void writeLoad(const ke::RegisterRow& row, uint32_t value);
    void writeControl(const ke::RegisterRow& row, uint32_t value);
    void writeIntClr(const ke::RegisterRow& row, uint32_t value);
    void writeLock(const ke::RegisterRow& row, uint32_t value);

private:
    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);

    const ke::RegisterMap& registers_;
    const ke::RegisterMap& identification_;
    Signal_03* irqOut_ = nullptr;
    Signal_03* resetOut_ = nullptr;
    TimerControl_03* counter_ = nullptr;
    PVDevice_03* device_ = nullptr;
};

} // namespace IoT_Velmora_NMS
