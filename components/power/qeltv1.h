#pragma once
// The Qelt v1 power policy unit: target software writes a power (and
// operating) policy into PWPR; the unit checks it, chooses the next mode
// from the policy and the device's activity vector, asks the device over
// its P-Channel, drives the device's clock, reset and isolation outputs,
// keeps the status in PWSR and raises interrupts; an OFF lock keeps it in
// a low-power mode until software unlocks it.
//
// One class serves the five register sets (qeltv1_register_sets.h): its
// 38 registers are one table (qeltv1.cpp), the variant gives their
// implemented bits. The behaviour is split by concern: construction,
// registers and their hooks (qeltv1.cpp), the power-mode state machine
// (qeltv1_power_state.cpp), the device side (qeltv1_device_interface.cpp),
// interrupts and the OFF lock (qeltv1_interrupts.cpp).
//
// Deferred work runs only through the two asynchronous signals "delayed
// wake request" and "notify qelthwstat update", never inside the call that
// signals them.
//
// Kept as the unit has always behaved: every Set on `reset_in` resets the
// unit again; `irq` keeps its level across a reset until the next event or
// clear check; computing an operating target without operating modes warns
// at each evaluation.

#include <cstdint>
#include <string>

#include "components/clocks/async_signal.h"
#include "components/power/power_policy_unit_base.h"
#include "components/power/qeltv1_register_sets.h"
#include "components/power/qeltv1_trace_sources.h"
#include "framework/pchannel.h"

namespace ke {
class Params;
class RegisterMap;
} // namespace ke

namespace Qeltv1NS {

class Qeltv1 : public QeltBaseNS::PowerPolicyUnitBase {
public:
    static constexpr uint32_t modeCount = 11; // power-mode codes 0 to 10

    Qeltv1(const std::string& name, ke::SimulationContext* context, const ke::Params& params,
           const Qeltv1RegisterSet& registerSet = Qeltv1BaseRegisters);
    ~Qeltv1() override;

    void setWakeRequest(ke::Signal::State state) override;
    void standbyWfi(ke::Signal::State) override {}
    void resetState() override;
    bool opModesSupported() const override;

    const Qeltv1RegisterSet& registerSet() const { return set_; }
    // A functional register's value as the unit holds it.
    uint32_t value(Qeltv1RegisterIndex r) const { return regs_[r]; }
    bool staticModeSupported(uint32_t mode) const { return mode < modeCount && staticSupported_[mode]; }
    bool dynamicModeSupported(uint32_t mode) const { return mode < modeCount && dynamicSupported_[mode]; }
    bool isCoreUnit() const { return is_core_qelt_; }
    uint32_t wakeRequestState() const { return wakeRequestState_; }
    bool powerDynamicallyEnabled() const { return powerDynamicEnabled; }
    bool offLockArmed() const { return offLockEnabled_; }
    uint32_t defaultOpPolicy() const { return default_op_policy_; }
    uint32_t opActiveConfig() const { return op_active_cfg_; }

    // The one 38-row register table (every variant).
    static const ke::RegisterMap& registerMap();

private:
    friend struct Qeltv1Rows;

    // ---- registers (qeltv1.cpp) ----
    void resetRegister(const ke::RegisterRow& row) override;
    void storeMasked(const ke::RegisterRow& row, uint32_t value);
    void writePWPR(const ke::RegisterRow& row, uint32_t value);
    void writeUNLK(const ke::RegisterRow& row, uint32_t value);
    void writeISR(const ke::RegisterRow& row, uint32_t value);
    void writeAISR(const ke::RegisterRow& row, uint32_t value);
    void writeIESR(const ke::RegisterRow& row, uint32_t value);
    void buildRegisterMap();
    void configureSupportedModes();
    uint32_t get(Qeltv1RegisterIndex r, ke::RegisterBitField field) const { return field.get(regs_[r]); }
    void set(Qeltv1RegisterIndex r, ke::RegisterBitField field, uint32_t v)
    {
        regs_[r] = set_.masked(r, field.set(regs_[r], v, set_.maskOf(r)));
    }
    void init() {}
    void terminate() {}

    // ---- power-mode state machine (qeltv1_power_state.cpp) ----
    void doPWPRWrite(uint32_t value);
    bool isPolicySupported(uint32_t value) const;
    void applyPolicyEnables();
    void updatePowerState();
    bool staticTransitionAllowed() const;
    uint32_t dynamicPowerTarget() const;
    uint32_t dynamicOpTarget();
    bool doDynamicTransition(uint32_t mode, uint32_t op);
    void fireKeyRegisters(const char* source);

    // ---- device side (qeltv1_device_interface.cpp) ----
    uint32_t requestDeviceTransition(uint32_t mode, uint32_t op);
    uint32_t sendPChannelRequest(uint32_t mode, uint32_t op);
    void onPactive(uint32_t vector);
    void handle_pactive(uint32_t vector);
    bool wakeRequestDeferred() const;
    void scheduleDelayedWake();
    void delayedWakeRequest();
    void notifyStatusChange();
    void notifyHwStat();
    void updateDeviceOutputs();
    void onResetIn(ke::Signal::State state);

    // ---- interrupts and the OFF lock (qeltv1_interrupts.cpp) ----
    bool updateAcceptInterrupts(uint32_t cur, uint32_t curOp, uint32_t tgt, uint32_t tgtOp);
    bool updateDenyInterrupts(uint32_t cur, uint32_t curOp, uint32_t tgt, uint32_t tgtOp);
    bool raiseEmuTransitionIrq(bool denied);
    void raiseUnsupportedPolicyIrq();
    bool recordIsrEvent(ke::RegisterBitField bit);
    bool recordAisrEvent(ke::RegisterBitField bit);
    bool recordDynPolicyDone(uint32_t cur, uint32_t mode, bool& engage);
    void updateIrqOnClear();
    void updateIesrEvents();
    void clearAisrSummary();
    void doUNLKWrite();
    void engageLock();
    static bool isLockExemptTransition(uint32_t from, uint32_t to);
    static bool isLockMode(uint32_t mode) { return mode <= 3; }

    const Qeltv1RegisterSet& set_;
    uint32_t regs_[qeltFunctionalRegisterCount] = {};
    uint32_t resetValues_[qeltFunctionalRegisterCount] = {};

    bool default_op_dyn_en_ = false;
    bool default_pwr_dyn_en_ = false;
    uint32_t default_op_policy_ = 0;
    uint32_t op_active_cfg_ = 0;
    uint32_t num_opmode_cfg_ = 0;
    bool offLockEnabled_ = false;
    bool RevD_support_ = true;
    bool lock_support_ = true;
    bool opDynamicEnabled_ = false;
    bool lockWasActive_ = false;
    uint32_t wakeRequestState_ = 2;

public:
    ke::PChannel devpactive;

private:
    uint32_t pactiveVector_ = 1;
    uint32_t previousPactive_ = 1;
    uint32_t devicePactive_ = 1;
    uint32_t wakePactive_ = 1;

public:
    ke::Signal reset_in;
    ke::Signal dev_clk_en_out;
    ke::Signal dev_emu_clk_en_out;
    ke::Signal dev_poresetn_out;
    ke::Signal dev_ret_resetn_out;
    ke::Signal dev_warm_resetn_out;
    ke::Signal dev_isolaten_out;
    ke::Signal dev_emu_isolaten_out;

    trace_qelt_wake_request_fail_t traceWakeRequestFail;
    trace_qelt_transition_status_t traceTransitionStatus;
    trace_qelt_pactive_port_status_t tracePactivePortStatus;
    trace_qelt_offlock_status_t traceOffLockStatus;
    trace_qelt_wakerequest_t traceWakeRequest;
    trace_qelt_key_registers_when_pwr_state_change_t traceKeyRegisters;

private:
    bool dynamicSupported_[modeCount] = {};
    bool staticSupported_[modeCount] = {};
    bool is_core_qelt_ = false;

    ke::AsyncSignal delayedWakeSignal_;
    ke::AsyncSignal statusUpdateSignal_;
    uint32_t lastPublishedMode_ = 1;
    bool delayedWakePending_ = false;
};

} // namespace Qeltv1NS
