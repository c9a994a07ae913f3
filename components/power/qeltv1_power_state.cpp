// The power-mode state machine of the Qelt v1 unit: the policy check of a
// PWPR write, the choice of the next power and operating mode, and one
// transition carried out and recorded in PWSR.

#include "components/power/qeltv1.h"

namespace Qeltv1NS {

namespace {

// Modes are compared as numbers throughout: a policy below the current status is a power-down.
// lastMode is also the highest index used on the support arrays.
constexpr uint32_t OFF = 0;
constexpr uint32_t ON = 8;
constexpr uint32_t lastMode = 10;

bool bit(uint32_t value, uint32_t n) { return ((value >> n) & 1) != 0; }

} // namespace

void Qeltv1::doPWPRWrite(uint32_t value)
{
    // Masking comes first, so bits the variant lacks cannot fail the check. With the mask
    // 0x0000110F, a write of 0x01020108 is judged as 0x00000108.
    const uint32_t v = set_.masked(QELT_PWPR, value);
    if (!isPolicySupported(v)) {
        traceTransitionStatus.fire(TRANS_UNSUPPORTED);
        raiseUnsupportedPolicyIrq();
        return;
    }
    regs_[QELT_PWPR] = v;
    // isPolicySupported() accepts any operating policy when there are no operating modes, so the
    // field is zeroed here.
    if (!opModesSupported())
        set(QELT_PWPR, OP_POLICY, 0);
    // Must precede updatePowerState(), which picks its targets from the dynamic flags and the lock
    // state set here.
    applyPolicyEnables();
    updatePowerState();
    notifyStatusChange();
    fireKeyRegisters("doPWPRWrite(chk passed)");
}

bool Qeltv1::isPolicySupported(uint32_t value) const
{
    const uint32_t mode = PWR_POLICY.get(value);
    const uint32_t op = OP_POLICY.get(value);
    // The range check has to come before the array lookups below, which use mode as the index.
    if (mode > lastMode)
        return false;
    const bool supported = PWR_DYN_EN.get(value) != 0 ? dynamicSupported_[mode] : staticSupported_[mode];
    if (!supported)
        return false;
    // num_opmode_cfg_ is the highest value allowed, not a count: with 3, policies 0 to 3 pass and
    // 4 fails.
    return !(opModesSupported() && op > num_opmode_cfg_);
}

void Qeltv1::applyPolicyEnables()
{
    const uint32_t cur = get(QELT_PWSR, PWR_STATUS);
    const uint32_t pol = get(QELT_PWPR, PWR_POLICY);
    // Dynamic operation takes over a held power-down.
    if (staticTransitionPending && get(QELT_PWPR, PWR_DYN_EN) != 0 && !powerDynamicEnabled && cur > pol &&
        !staticTransitionAllowed())
        staticTransitionPending = false;
    // While a static move is still held, the old enables stay in force. updatePowerState() turns
    // on dynamic power operation once that move is accepted.
    if (staticTransitionPending)
        return;

    powerDynamicEnabled = get(QELT_PWPR, PWR_DYN_EN) != 0;
    set(QELT_PWSR, PWR_DYN_STATUS, powerDynamicEnabled);
    opDynamicEnabled_ = get(QELT_PWPR, OP_DYN_EN) != 0;
    set(QELT_PWSR, OP_DYN_STATUS, opDynamicEnabled_);

    // The lock works only with dynamic power operation, so a write that selects static operation
    // also releases a lock already engaged.
    if (lock_support_ && powerDynamicEnabled && get(QELT_PWPR, OFF_LOCK_EN) != 0) {
        offLockEnabled_ = true;
        traceOffLockStatus.fire(LOCK_ENABLE);
        if (isLockMode(cur))
            engageLock();
    } else {
        offLockEnabled_ = false;
        lockWasActive_ = get(QELT_PWSR, OFF_LOCK_STATUS) != 0;
        set(QELT_PWSR, OFF_LOCK_STATUS, 0);
        traceOffLockStatus.fire(LOCK_DISABLE);
    }
}

// Tells whether device activity permits a power-down to the policy. With status 8, policy 0 and
// input 8 active and enabled, the second loop returns false at m = 8. With policy 5, activity on
// input 5 does not matter, because that loop stops at 6.
bool Qeltv1::staticTransitionAllowed() const
{
    const uint32_t cur = get(QELT_PWSR, PWR_STATUS);
    const uint32_t pol = get(QELT_PWPR, PWR_POLICY);
    const uint32_t act = pactiveVector_;
    // Ten bits are kept, so mode 10 has no enable and cannot hold a transition.
    const uint32_t en = (regs_[QELT_PWCR] >> 8) & 0x3FF; // bit m: mode m, m = 0 to 9
    for (uint32_t m = lastMode; m > cur; --m)
        if (staticSupported_[m] && bit(act, m) && bit(en, m))
            return false;
    for (uint32_t m = cur; m > pol; --m)
        if (bit(act, m) && bit(en, m))
            return false;
    return true;
}

// The policy is the floor and the highest active supported mode above it wins. With policy 2 and
// activity 0x120, modes 8 and 5 are asked for and 8 is returned if supported; activity on input 1
// alone returns 2. Unlike the static check, this does not consult the PWCR enables.
uint32_t Qeltv1::dynamicPowerTarget() const
{
    const uint32_t pol = get(QELT_PWPR, PWR_POLICY);
    if (pol >= lastMode)
        return lastMode;
    for (uint32_t m = lastMode; m > pol; --m)
        if (bit(pactiveVector_, m) && dynamicSupported_[m])
            return m;
    return pol;
}

uint32_t Qeltv1::dynamicOpTarget()
{
    if (!opModesSupported()) {
        message(getName() + " : tried changing opmode when opmode is disabled (NUM_OPMODE=0)\n", Warning);
        return 0;
    }
    uint32_t t = 0;
    if (get(QELT_IDR1, OP_ACTIVE_CFG) != 0) {
        // The inputs are read as a binary number: activity 0x00050000 gives 5.
        t = (pactiveVector_ >> 16) & 0xF;
    } else {
        // Here the highest active input decides: activity 0x00050000 has inputs 0 and 2 set, so t
        // becomes 3. No active input leaves 0.
        for (uint32_t i = 8; i-- > 0;)
            if (bit(pactiveVector_, 16 + i)) {
                t = i + 1;
                break;
            }
    }
    const uint32_t opPol = get(QELT_PWPR, OP_POLICY);
    return t > opPol ? t : opPol;
}

void Qeltv1::updatePowerState()
{
    traceTransitionStatus.fire(TRANS_START);
    const uint32_t cur = get(QELT_PWSR, PWR_STATUS);
    const uint32_t curOp = get(QELT_PWSR, OP_STATUS);
    const uint32_t pol = get(QELT_PWPR, PWR_POLICY);
    const uint32_t opPol = get(QELT_PWPR, OP_POLICY);

    // Only a static power-down can be held; a power-up goes ahead whatever the activity.
    // handle_pactive() clears the flag and calls this method again when the device next reports.
    if (!powerDynamicEnabled && cur > pol && !staticTransitionAllowed()) {
        traceTransitionStatus.fire(TRANS_PEND);
        staticTransitionPending = true;
        return;
    }
    uint32_t tgt = powerDynamicEnabled ? dynamicPowerTarget() : pol;
    const uint32_t tgtOp = opDynamicEnabled_ ? dynamicOpTarget() : opPol;

    if (get(QELT_PWSR, OFF_LOCK_STATUS) != 0 && !isLockExemptTransition(cur, tgt)) {
        if (tgtOp == curOp) {
            // Blocked; only the first block after the lock engaged reports.
            if (!lockWasActive_ && recordIsrEvent(DYN_POLICY_DONE))
                irq.setValue(ke::Signal::Set);
            return;
        }
        tgt = cur; // only the operating mode may change
    }

    // A unit that stays in OFF makes no device request; only the operating mode is recorded.
    if (cur == OFF && tgt == OFF) {
        set(QELT_PWSR, OP_STATUS, tgtOp);
        traceTransitionStatus.fire(TRANS_IGNORED);
        return;
    }

    bool irqNeeded = false;
    if (requestDeviceTransition(tgt, tgtOp) == 0) {
        set(QELT_PWSR, PWR_STATUS, tgt);
        set(QELT_PWSR, OP_STATUS, tgtOp);
        // Reads the mode back from PWSR, so PWR_STATUS must be written first.
        updateDeviceOutputs();
        if (offLockEnabled_ && isLockMode(tgt) && !isLockExemptTransition(cur, tgt))
            engageLock();
        irqNeeded = updateAcceptInterrupts(cur, curOp, tgt, tgtOp);
        traceTransitionStatus.fire(TRANS_ACCEPT);
        // Dynamic operation starts once the static transition has completed.
        if (!staticTransitionPending && !powerDynamicEnabled && get(QELT_PWPR, PWR_DYN_EN) != 0) {
            set(QELT_PWSR, PWR_DYN_STATUS, 1);
            powerDynamicEnabled = true;
        }
    } else {
        // A refused static policy is withdrawn, so software sees it did not happen.
        if (!powerDynamicEnabled)
            set(QELT_PWPR, PWR_POLICY, get(QELT_PWSR, PWR_STATUS));
        if (!opDynamicEnabled_)
            set(QELT_PWPR, OP_POLICY, get(QELT_PWSR, OP_STATUS));
        // A refused move leaves the unit in cur, so the lock is engaged for that mode and not for
        // tgt.
        if (offLockEnabled_ && isLockMode(cur) && !isLockExemptTransition(cur, tgt))
            engageLock();
        irqNeeded = updateDenyInterrupts(cur, curOp, tgt, tgtOp);
        traceTransitionStatus.fire(TRANS_DENY);
    }
    if (irqNeeded)
        irq.setValue(ke::Signal::Set);
}

// Does not test the lock and does not drive irq: handle_pactive() checks the lock beforehand and
// combines the result with its edge events. A refusal leaves the policy in PWPR alone, unlike a
// refused static move.
bool Qeltv1::doDynamicTransition(uint32_t mode, uint32_t op)
{
    // Kept from before PWSR changes, since the lock rule depends on the mode being left.
    const uint32_t cur = get(QELT_PWSR, PWR_STATUS);
    traceTransitionStatus.fire(TRANS_START);
    bool recorded = false;
    if (requestDeviceTransition(mode, op) == 0) {
        set(QELT_PWSR, PWR_STATUS, mode);
        set(QELT_PWSR, OP_STATUS, op);
        updateDeviceOutputs();
        recorded |= recordAisrEvent(DYN_ACCEPT);
        bool engage = false;
        recorded |= recordDynPolicyDone(cur, mode, engage);
        if (engage)
            engageLock();
        traceTransitionStatus.fire(TRANS_ACCEPT);
    } else {
        recorded |= recordAisrEvent(DYN_DENY);
        if (offLockEnabled_ && isLockMode(cur) && !isLockExemptTransition(cur, mode))
            engageLock();
        traceTransitionStatus.fire(TRANS_DENY);
    }
    return recorded;
}

// Writes the default policy straight into PWPR, without the support check that doPWPRWrite()
// makes.
void Qeltv1::resetState()
{
    // The bits are added to what IMR already holds, so earlier mask bits survive. 0x3A masks bits
    // 1, 3, 4 and 5.
    regs_[QELT_IMR] = set_.masked(QELT_IMR, regs_[QELT_IMR] | 0x3A);
    regs_[QELT_AIMR] = set_.masked(QELT_AIMR, regs_[QELT_AIMR] | 0x1E);

    powerDynamicEnabled = default_pwr_dyn_en_;
    opDynamicEnabled_ = default_op_dyn_en_;
    staticTransitionPending = false;
    lockWasActive_ = false;
    offLockEnabled_ = false;
    smpenAsserted = true;

    set(QELT_PWPR, PWR_DYN_EN, default_pwr_dyn_en_);
    set(QELT_PWPR, OP_DYN_EN, default_op_dyn_en_);
    set(QELT_PWPR, OP_POLICY, default_op_policy_ & 0xF);
    set(QELT_PWPR, PWR_POLICY, default_power_state_on ? ON : OFF);

    configureSupportedModes();
    // notifyHwStat() publishes only a changed mode. Neither OFF (0) nor ON (8) equals 1, so the
    // first status after reset is sent in both cases.
    lastPublishedMode_ = 1;
    delayedWakePending_ = false;
    powerdown.setValue(default_power_state_on ? ke::Signal::Clear : ke::Signal::Set);
    set(QELT_PWSR, PWR_STATUS, OFF);
    // The outputs are driven for OFF first; a unit that starts in ON then gets there by an
    // ordinary transition, which the device can refuse.
    updateDeviceOutputs();
    if (default_power_state_on)
        updatePowerState();
}

void Qeltv1::fireKeyRegisters(const char* source)
{
    traceKeyRegisters.fire(trace_fixed_length_string<30>(source), regs_[QELT_PWSR], regs_[QELT_PWPR],
                           regs_[QELT_IESR], regs_[QELT_ISR], regs_[QELT_DISR]);
}

} // namespace Qeltv1NS
