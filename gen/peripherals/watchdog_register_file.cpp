/*
 * Serves a watchdog's registers on a bus and turns their state into an interrupt and a reset
 * output. Accesses go by offset through the register maps, and the write handlers restart or
 * cancel the attached counter. Expiry has two stages: the first call of expire sets the interrupt
 * status, and a second one with that status still set raises the reset status. attachPorts has to
 * run before any access or expiry, since the handlers use the pointers it stores.
 */
#include "gen/peripherals/watchdog_register_file.h"

#include "bus/register_write_adapters.h"
#include "gen/registers/register_window.h"

namespace IoT_Velmora_NMS {

namespace {

typedef WatchdogRegisterFile F;

// Reads of 1, 2 or 4 bytes aligned to their size get the addressed bytes
// of the register; writes are aligned words (pv::writeRegisterWord).
const RegisterAccessRule accessRule = {bytes1 | bytes2 | bytes4, bytes4, 2, false, nullptr, 0, nullptr, 0,
                                       NarrowRead::AddressedBytes};

} // namespace

WatchdogRegisterFile::WatchdogRegisterFile(const char* name, ke::SimulationContext* context, const ke::Params& params,
                                           const PropertyEntry* properties, const ke::DebugTable* debugTable,
                                           const ke::RegisterMap& registers, const ke::RegisterMap& identification)
    : KelvorComponent(name, context, params, properties, debugTable), registers_(registers),
      identification_(identification)
{
}

WatchdogRegisterFile::~WatchdogRegisterFile() = default;

// Only addresses are kept, so the signals, the counter and the device must outlive their use here.
void WatchdogRegisterFile::attachPorts(Signal_03& irqOut, Signal_03& resetOut, TimerControl_03& counter,
                                       PVDevice_03& device)
{
    irqOut_ = &irqOut;
    resetOut_ = &resetOut;
    counter_ = &counter;
    device_ = &device;
    device.read.bind<&F::deviceRead>(this);
    device.write.bind<&F::deviceWrite>(this);
    device.debugRead.bind<&F::deviceDebugRead>(this);
    device.debugWrite.bind<&F::deviceDebugWrite>(this);
}

// ---- registers ----

uint32_t WatchdogRegisterFile::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    // The identification map is asked only when the first map declines the offset. Its result is
    // not checked, so value starts at 0.
    if (!registers_.read(*this, offset, value))
        identification_.read(*this, offset, value);
    return value;
}

void WatchdogRegisterFile::registerWrite(uint32_t offset, uint32_t value)
{
    // Locked, only the lock register takes writes: the bus's and the
    // debugger's alike, as both come here.
    if (lock != 0 && offset != LockOffset)
        return;
    registers_.write(*this, offset, value);
}

uint32_t WatchdogRegisterFile::readValue(const ke::RegisterRow&) { return counter_->remaining(); }

// Both fields hold 0 or 1: reset enabled with the interrupt disabled reads as 2.
uint32_t WatchdogRegisterFile::readControl(const ke::RegisterRow&) { return (resetEnable << 1) | interruptEnable; }

uint32_t WatchdogRegisterFile::readMaskedStatus(const ke::RegisterRow&) { return interruptStatus & interruptEnable; }

void WatchdogRegisterFile::writeLoad(const ke::RegisterRow&, uint32_t value)
{
    load = value;
    reloadCounter();
}

void WatchdogRegisterFile::writeControl(const ke::RegisterRow&, uint32_t value)
{
    const uint32_t newInterruptEnable = value & ControlInterruptEnable;
    // Only the change from disabled to enabled restarts the count; writing the enable bit again
    // leaves a running countdown alone.
    if (newInterruptEnable == 0)
        counter_->cancel();
    else if (interruptEnable == 0)
        reloadCounter();
    interruptEnable = newInterruptEnable;
    resetEnable = (value & ControlResetEnable) >> 1;
    // Needed even after reloadCounter: with a load of 0 that call sets the status while
    // interruptEnable is still the old 0, so the line rises only here.
    updateInterrupt();
    updateReset();
}

void WatchdogRegisterFile::writeIntClr(const ke::RegisterRow&, uint32_t)
{
    // The written value does not matter. The status is cleared before the reload, because a load
    // of 0 sets it again at once and that must not be lost.
    interruptStatus = 0;
    resetStatus = 0;
    if (interruptEnable != 0)
        reloadCounter();
    updateInterrupt();
    updateReset();
}

void WatchdogRegisterFile::writeLock(const ke::RegisterRow&, uint32_t value)
{
    // Any value but UnlockValue locks.
    lock = value == UnlockValue ? 0u : 1u;
}

// ---- behaviour ----

void WatchdogRegisterFile::clearState()
{
    // Sets the fields alone; the counter and the outputs are not touched here.
    load = 0xFFFFFFFFu;
    interruptStatus = 0;
    interruptEnable = 0;
    resetStatus = 0;
    resetEnable = 0;
    lock = 0;
}

void WatchdogRegisterFile::reloadCounter()
{
    if (load != 0) {
        counter_->set(load);
        return;
    }
    // A load of 0 has nothing to count, so it acts as an immediate first expiry.
    counter_->cancel();
    interruptStatus = 1;
    updateInterrupt();
}

void WatchdogRegisterFile::expire()
{
    // A write to writeIntClr between two expiries clears the status, so the next one is a first
    // stage again and no reset follows.
    if (interruptStatus == 1) {
        resetStatus = 1;
        updateReset();
    } else {
        interruptStatus = 1;
        updateInterrupt();
    }
}

void WatchdogRegisterFile::updateInterrupt()
{
    if (!irqOut_->setValue.isUnbound())
        irqOut_->setValue(interruptStatus == 1 && interruptEnable == 1 ? ke::Signal::Set : ke::Signal::Clear);
}

void WatchdogRegisterFile::updateReset()
{
    const bool asserted = resetStatus == 1 && resetEnable == 1;
    // With simhalt set, a due reset halts the simulation and the reset line is never driven.
    if (simhalt) {
        if (asserted)
            haltSimulation();
        return;
    }
    if (!resetOut_->setValue.isUnbound())
        resetOut_->setValue(asserted ? ke::Signal::Set : ke::Signal::Clear);
}

// ---- bus ----

pv::Tx_Result WatchdogRegisterFile::deviceRead(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, 0, refusal))
        return refusal;
    // Registers are looked up by word: a two-byte read at 0x006 reads the register at 0x004.
    return returnRegisterRead(accessRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result WatchdogRegisterFile::deviceWrite(pv::WriteTransaction tx) { return pv::writeRegisterWord(tx, *this); }

// Goes through the callbacks bound in attachPorts, so debug accesses meet the same access checks
// and the same lock as the bus.
pv::Tx_Result WatchdogRegisterFile::deviceDebugRead(pv::ReadTransaction tx) { return device_->read(tx); }

pv::Tx_Result WatchdogRegisterFile::deviceDebugWrite(pv::WriteTransaction tx) { return device_->write(tx); }

} // namespace IoT_Velmora_NMS
