// The interrupt side of the Qelt v1 unit: which events set ISR and AISR
// bits under the IMR and AIMR masks, when `irq` is driven, and the OFF
// lock with its Rev D interrupt rule.

#include "components/power/qeltv1.h"

namespace Qeltv1NS {

namespace {
constexpr uint32_t OFF = 0;
constexpr uint32_t ON = 8;
} // namespace

// Returns true when the event was stored, which tells the caller to drive irq; this method does
// not drive it. A set IMR bit, at the same position as the ISR bit, drops the event: clearing the
// mask later does not bring it back.
bool Qeltv1::recordIsrEvent(ke::RegisterBitField event)
{
    if (event.get(regs_[QELT_IMR]) != 0)
        return false;
    regs_[QELT_ISR] = set_.masked(QELT_ISR, regs_[QELT_ISR] | event.bits());
    return true;
}

bool Qeltv1::recordAisrEvent(ke::RegisterBitField event)
{
    if (event.get(regs_[QELT_AIMR]) != 0)
        return false;
    // A bit the variant lacks stores nothing, yet the summary still shows the event.
    regs_[QELT_AISR] = set_.masked(QELT_AISR, regs_[QELT_AISR] | event.bits());
    set(QELT_ISR, AISR_PENDING, 1);
    return true;
}

// With RevD_support_, a finished move reports only if it also engages the lock; without it,
// reaching the policy mode is enough. engage is returned even when IMR masks the event, so masking
// the interrupt does not disable the lock.
bool Qeltv1::recordDynPolicyDone(uint32_t cur, uint32_t mode, bool& engage)
{
    const bool lockCond = offLockEnabled_ && isLockMode(mode) && !isLockExemptTransition(cur, mode);
    engage = false;
    if (RevD_support_ && !lockCond)
        return false;
    engage = lockCond;
    // A mode above the policy, such as 8 kept by device activity under policy 0, does not complete
    // the policy.
    if (powerDynamicEnabled && mode == get(QELT_PWPR, PWR_POLICY))
        return recordIsrEvent(DYN_POLICY_DONE);
    return false;
}

// Runs after PWSR holds the new modes, so cur and curOp must be read before the change.
// powerDynamicEnabled must still have the value the transition ran under.
bool Qeltv1::updateAcceptInterrupts(uint32_t cur, uint32_t curOp, uint32_t tgt, uint32_t tgtOp)
{
    if (cur != tgt) {
        if (tgt == ON)
            powerdown.setValue(ke::Signal::Clear);
        else if (tgt == OFF)
            powerdown.setValue(ke::Signal::Set);
    }
    // EMU_ACCEPT replaces the static and dynamic events here, but powerdown has already been
    // driven, so a move from 1 to 0 still sets it.
    if (isLockExemptTransition(cur, tgt))
        return raiseEmuTransitionIrq(false);

    const uint32_t pol = get(QELT_PWPR, PWR_POLICY);
    const uint32_t opPol = get(QELT_PWPR, OP_POLICY);
    // Power and operating mode are judged separately, so one transition can record both static and
    // dynamic events.
    const bool staticPower = !powerDynamicEnabled && cur != tgt;
    const bool staticOp = !opDynamicEnabled_ && curOp != tgtOp;
    const bool dynamic = (powerDynamicEnabled && cur != tgt) || (opDynamicEnabled_ && curOp != tgtOp);
    const bool powerDone = staticPower && tgt == pol;
    const bool opDone = staticOp && tgtOp == opPol;

    bool recorded = false;
    if (powerDone || opDone)
        recorded |= recordIsrEvent(STATIC_POLICY_DONE);
    if (powerDone)
        recorded |= recordAisrEvent(STATIC_PWR_DONE);
    if (opDone)
        recorded |= recordAisrEvent(STATIC_OP_DONE);
    if (staticPower || staticOp)
        recorded |= recordIsrEvent(STATIC_ACCEPT);
    if (dynamic) {
        recorded |= recordAisrEvent(DYN_ACCEPT);
        bool engage = false; // the lock after accept was handled by the caller
        recorded |= recordDynPolicyDone(cur, tgt, engage);
    }
    return recorded;
}

bool Qeltv1::updateDenyInterrupts(uint32_t cur, uint32_t curOp, uint32_t tgt, uint32_t tgtOp)
{
    if (isLockExemptTransition(cur, tgt))
        return raiseEmuTransitionIrq(true);
    const bool staticPower = !powerDynamicEnabled && cur != tgt;
    const bool staticOp = !opDynamicEnabled_ && curOp != tgtOp;
    const bool dynamic = (powerDynamicEnabled && cur != tgt) || (opDynamicEnabled_ && curOp != tgtOp);

    bool recorded = false;
    // Nothing is compared with PWPR, because updatePowerState() has already put the current modes
    // back there for the static side.
    if (staticPower || staticOp)
        recorded |= recordIsrEvent(STATIC_POLICY_DONE);
    if (staticPower)
        recorded |= recordAisrEvent(STATIC_PWR_DONE);
    if (staticOp)
        recorded |= recordAisrEvent(STATIC_OP_DONE);
    if (staticPower || staticOp)
        recorded |= recordIsrEvent(STATIC_DENY);
    if (dynamic)
        recorded |= recordAisrEvent(DYN_DENY);
    return recorded;
}

bool Qeltv1::raiseEmuTransitionIrq(bool denied) { return recordIsrEvent(denied ? EMU_DENY : EMU_ACCEPT); }

void Qeltv1::raiseUnsupportedPolicyIrq()
{
    if (recordAisrEvent(UNSUPPORTED_POLICY))
        irq.setValue(ke::Signal::Set);
}

void Qeltv1::updateIrqOnClear()
{
    // AISR_PENDING is part of ISR, so once AISR is empty, irq stays up until clearAisrSummary()
    // has run as well.
    if (regs_[QELT_ISR] == 0 && regs_[QELT_AISR] == 0)
        irq.setValue(ke::Signal::Clear);
}

void Qeltv1::updateIesrEvents()
{
    if (get(QELT_IESR, ON_EDGE) != 0)
        return;
    set(QELT_ISR, ON_ACTIVE_EDGE, 0);
    updateIrqOnClear();
}

void Qeltv1::clearAisrSummary() { set(QELT_ISR, AISR_PENDING, 0); }

void Qeltv1::doUNLKWrite()
{
    lockWasActive_ = get(QELT_PWSR, OFF_LOCK_STATUS) != 0;
    set(QELT_PWSR, OFF_LOCK_STATUS, 0);
    // The lock bit must be cleared before this call, or it would block the move. offLockEnabled_
    // is untouched, so the next accepted move into a lock mode can engage the lock again.
    updatePowerState();
    traceOffLockStatus.fire(LOCK_DISABLE_ONETIME);
    notifyStatusChange();
}

void Qeltv1::engageLock()
{
    // Must be read before the bit is set: a second engageLock() in a row then leaves
    // lockWasActive_ true, which silences the report of a blocked move.
    lockWasActive_ = get(QELT_PWSR, OFF_LOCK_STATUS) != 0;
    set(QELT_PWSR, OFF_LOCK_STATUS, 1);
    traceOffLockStatus.fire(LOCK_ACTIVE);
}

bool Qeltv1::isLockExemptTransition(uint32_t from, uint32_t to)
{
    // OFF_EMU to OFF and MEM_RET_EMU to MEM_RET, in that direction only: 0 to 1 is not exempt.
    return (from == 1 && to == 0) || (from == 3 && to == 2);
}

} // namespace Qeltv1NS
