#pragma once
// What every power policy unit shares, whatever its register set: a
// 64 KiB bus slave ("<name>:busslave") in front of the unit's register
// frame, the access path (aligned 4-byte accesses only; missing, read-only
// and write-only registers refused with a trace), the five access traces,
// the debug view "QeltBase" over the same path, the signal and value ports,
// the power-mode support parameters, and reset: every register in offset
// order, then the derived unit's own step.
//
// The frame is rows of a ke::RegisterMap that the derived unit enters with
// addRegister; their values live in the derived unit, which also says what
// a row's reset restores.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "bus/bus.h"
#include "bus/device.h"
#include "components/power/qelt_base_trace_sources.h"
#include "framework/component_with_scheduler_access.h"
#include "framework/debug/tuvo_interface.h"
#include "framework/signal.h"
#include "framework/value_port.h"

namespace ke {
class Params;
class RegisterMap;
struct RegisterRow;
} // namespace ke

namespace QeltBaseNS {

class PowerPolicyUnitBase;

class QeltBase_TUVO : public zv::TUVOInterface {
public:
    QeltBase_TUVO(const std::string& name, ke::SimulationContext* context, PowerPolicyUnitBase* unit);
    ~QeltBase_TUVO() override;

    // The unit's registers in the group "Default": id = offset, 32 bits,
    // mode 1 read-only, 2 write-only, 0 any other, ascending offsets.
    void populateTUVORegisters();
    void setTargetName(const char* name);

    // The unit's access path; both answer 0 (ok) whatever the access met.
    int debugRegRead(uint32_t id, uint32_t* value);
    int debugRegWrite(uint32_t id, const uint32_t* value);

private:
    int readDelegate(uint32_t tag, void* value, bool doSideEffects);
    int writeDelegate(uint32_t tag, const void* value, bool doSideEffects);

    PowerPolicyUnitBase* unit;
};

class PowerPolicyUnitBase : public ke::ComponentWithSchedulerAccess {
public:
    PowerPolicyUnitBase(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~PowerPolicyUnitBase() override;

    virtual void setWakeRequest(ke::Signal::State state) = 0;
    virtual void standbyWfi(ke::Signal::State state) = 0;
    // The derived unit's own reset step, after every register was reset.
    virtual void resetState() = 0;
    virtual bool opModesSupported() const { return false; }

    // Enters the row unless its offset is taken (the first one stays).
    void addRegister(const ke::RegisterMap& map, const ke::RegisterRow& row);

    // The device behaviours: anything but an aligned 4-byte access aborts
    // with no effect and no trace.
    pv::Tx_Result read(pv::ReadTransaction transaction);
    pv::Tx_Result write(pv::WriteTransaction transaction);
    // The access path of bus and debugger accesses alike.
    uint32_t readRegister(uint64_t offset);
    void writeRegister(uint64_t offset, uint32_t value);

    // Every register to its reset value in offset order, then resetState.
    void reset();
    void setSmpen(ke::Signal::State state) { smpenAsserted = state == ke::Signal::Set; }

    QeltBase_TUVO& debugView() { return *debugView_; }
    // The emulated modes' parameters as given.
    uint32_t offEmulation() const { return off_emu; }
    uint32_t debugRecovery() const { return dbg_recov; }
    uint32_t memoryRetentionEmulation() const { return mem_ret_emu; }
    ke::ComponentBase* busSlave() const { return busSlave_; }
    const std::map<uint64_t, const ke::RegisterRow*>& registerRows() const { return registers; }

protected:
    // What the row's reset restores; the derived unit holds the value.
    virtual void resetRegister(const ke::RegisterRow& row) = 0;
    uint32_t readRow(const ke::RegisterRow& row);

private:
    void resetLevel(int) { reset(); }
    void populateDebugMap(TUVOMap& map, const std::string& prefix) { populateTUVOMap(map, prefix); }

    std::unique_ptr<QeltBase_TUVO> debugView_;

public:
    TraceRegRead traceRegRead;
    TraceRegWrite traceRegWrite;
    TraceWriteToReadOnlyRegister traceWriteToReadOnlyRegister;
    TraceReadToWriteOnlyRegister traceReadToWriteOnlyRegister;
    TraceAccessToUnimplementedRegister traceAccessToUnimplementedRegister;

    pv::Bus pvbus_s;
    ke::Signal standbywfi;
    ke::Signal smpen;
    ke::Signal wakerequest;
    ke::Signal irq;
    ke::Signal powerdown;
    ke::ValuePort qelthwstat;

private:
    ke::ComponentBase* busSlave_ = nullptr;
    pv::Device devicePort;
    const ke::RegisterMap* map_ = nullptr;

protected:
    std::map<uint64_t, const ke::RegisterRow*> registers;

    bool staticTransitionPending = false;
    bool powerDynamicEnabled = false;
    bool smpenAsserted = false;

    uint32_t device_channels = 0;
    bool default_power_state_on = false;
    uint32_t func_ret = 0;
    uint32_t mem_off = 0;
    uint32_t full_ret = 0;
    uint32_t mem_ret = 0;
    uint32_t off_emu = 0;
    uint32_t dbg_recov = 0;
    uint32_t mem_ret_emu = 0;
    bool dynamic_off = false;
    bool dynamic_on = false;
    uint32_t logic_ret = 0;
    bool dynamic_warm_reset = false;
    bool use_active_signal = false;
    std::string revision = "r0p0";

public:
    bool isSmpenAsserted() const { return smpenAsserted; }
};

} // namespace QeltBaseNS
