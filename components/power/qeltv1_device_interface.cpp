// The device side of the Qelt v1 unit: the P-Channel handshake, the
// device's activity vector, the wake request (deferred in a core unit until
// it is in OFF or OFF_EMU), the device outputs and the hardware status.

#include "components/power/qeltv1.h"

namespace Qeltv1NS {

namespace {

constexpr uint32_t ON = 8;
constexpr uint32_t WARM_RST = 9;
constexpr uint32_t DBG_RECOV = 10;
constexpr uint32_t wakeOnBit = 0x100; // the ON bit a wake request adds

bool bit(uint32_t value, uint32_t n) { return ((value >> n) & 1) != 0; }

// The levels of the seven outputs per power mode, in driving order:
// clk_en, emu_clk_en, poresetn, warm_resetn, ret_resetn, isolaten,
// emu_isolaten ('S' Set, 'C' Clear; 'P' Clear when PTCR
// DBG_RECOV_PORESET_EN is 1, else Set). Resets and isolation are active low.
const char* const outputLevels[] = {
    "CCCCCCC", // OFF
    "CSSCCCS", // OFF_EMU
    "CCCCCCC", // MEM_RET
    "CSSCCCS", // MEM_RET_EMU
    "CCSCSCC", // LOGIC_RET
    "CCSCSCC", // FULL_RET
    "SSSSSSS", // MEM_OFF
    "SSSSSSS", // FUNC_RET
    "SSSSSSS", // ON
    "SSSCCSS", // WARM_RST
    "SSPCCSS", // DBG_RECOV
};

} // namespace

uint32_t Qeltv1::requestDeviceTransition(uint32_t mode, uint32_t op)
{
    const uint32_t cur = get(QELT_PWSR, PWR_STATUS);
    const uint32_t curOp = get(QELT_PWSR, OP_STATUS);
    if (mode == cur && op == curOp)
        return 0;
    const bool channelEnabled = set_.DEV_CHAN_EN.get(regs_[QELT_PWCR]) != 0;
    if ((cur == ON && mode == WARM_RST) || (cur == WARM_RST && mode == ON))
        return channelEnabled && get(QELT_PTCR, WARM_RST_HANDSHAKE_EN) != 0 ? sendPChannelRequest(mode, op) : 0;
    if (!powerDynamicEnabled && !channelEnabled && mode <= cur)
        return 0;
    return sendPChannelRequest(mode, op);
}

uint32_t Qeltv1::sendPChannelRequest(uint32_t mode, uint32_t op)
{
    const uint32_t pstate = mode | (op << 4);
    tracePactivePortStatus.fire(SEND_SIG, pstate);
    return devpactive.prequest(pstate);
}

void Qeltv1::onPactive(uint32_t vector)
{
    devicePactive_ = vector;
    handle_pactive(wakeRequestDeferred() ? vector : vector | wakePactive_);
    statusUpdateSignal_.signal();
    scheduleDelayedWake();
}

void Qeltv1::handle_pactive(uint32_t a)
{
    tracePactivePortStatus.fire(RECEIVE_SIG, a);
    const uint32_t old = pactiveVector_;
    previousPactive_ = old;
    pactiveVector_ = a;
    // Inputs 1 to 9 as seen, and the operating-mode activity where the variant keeps it.
    regs_[QELT_DISR] = set_.masked(QELT_DISR, set_.DEV_OP_ACTIVE.with(a & 0x3FE, a >> 16));

    bool irqNeeded = false;
    const uint32_t cur = get(QELT_PWSR, PWR_STATUS);
    const uint32_t curOp = get(QELT_PWSR, OP_STATUS);
    if (!powerDynamicEnabled && staticTransitionPending) {
        traceTransitionStatus.fire(TRANS_RESUME);
        staticTransitionPending = false;
        updatePowerState();
    } else if (powerDynamicEnabled || opDynamicEnabled_) {
        const uint32_t tgt = powerDynamicEnabled ? dynamicPowerTarget() : cur;
        const uint32_t tgtOp = opDynamicEnabled_ ? dynamicOpTarget() : curOp;
        if (get(QELT_PWSR, OFF_LOCK_STATUS) == 0 || isLockExemptTransition(cur, tgt))
            irqNeeded = doDynamicTransition(tgt, tgtOp);
    }

    // Edge events: IESR bit 2k enables the rising edge of input k, 2k+1 the falling one.
    const uint32_t changed = old ^ a;
    for (uint32_t k = 0; k < 10; ++k) {
        if (!bit(changed, k))
            continue;
        const uint32_t enables = edgeField(k).get(regs_[QELT_IESR]);
        if (bit(enables, bit(a, k) ? 0 : 1)) {
            regs_[QELT_ISR] = set_.masked(QELT_ISR, regs_[QELT_ISR] | (1u << (8 + k)));
            irqNeeded = true;
        }
    }
    for (uint32_t k = 0; k < set_.OP_ACTIVE_EDGE.width; ++k) {
        if (!bit(changed, 16 + k))
            continue;
        const uint32_t enables = edgeField(k).get(regs_[QELT_OPSR]);
        if (bit(enables, bit(a, 16 + k) ? 0 : 1)) {
            regs_[QELT_ISR] = set_.masked(QELT_ISR, regs_[QELT_ISR] | (1u << (24 + k)));
            irqNeeded = true;
        }
    }

    if (irqNeeded)
        irq.setValue(ke::Signal::Set);
    scheduleDelayedWake();
    statusUpdateSignal_.signal();
    fireKeyRegisters("handle_pactive");
}

void Qeltv1::setWakeRequest(ke::Signal::State state)
{
    if (state == ke::Signal::Set) {
        if (wakeRequestState_ == 1)
            return;
        traceWakeRequest.fire(trace_fixed_length_string<60>("Set"));
        tracePactivePortStatus.fire(RECEIVE_WAKEUP_SIG, 1);
        const bool deferred = wakeRequestDeferred();
        wakeRequestState_ = 1;
        wakePactive_ = wakeOnBit;
        handle_pactive(deferred ? devicePactive_ : devicePactive_ | wakeOnBit);
        statusUpdateSignal_.signal();
        scheduleDelayedWake();
        if (get(QELT_PWSR, PWR_STATUS) != ON)
            traceWakeRequestFail.fire(regs_[QELT_ISR], regs_[QELT_IESR]);
        return;
    }
    // Any other level counts as Clear; only a repeated Clear is ignored.
    if (state == ke::Signal::Clear && wakeRequestState_ == 0)
        return;
    traceWakeRequest.fire(trace_fixed_length_string<60>("CLR"));
    wakeRequestState_ = 0;
    wakePactive_ = 1;
    handle_pactive(devicePactive_ | 1);
    statusUpdateSignal_.signal();
    scheduleDelayedWake();
}

bool Qeltv1::wakeRequestDeferred() const { return is_core_qelt_ && get(QELT_PWSR, PWR_STATUS) >= 2; }

void Qeltv1::scheduleDelayedWake()
{
    if (is_core_qelt_ && (wakePactive_ & wakeOnBit) != 0 && !delayedWakePending_ &&
        get(QELT_PWSR, PWR_STATUS) <= 1) {
        delayedWakePending_ = true;
        delayedWakeSignal_.signal();
    }
}

void Qeltv1::delayedWakeRequest()
{
    if (is_core_qelt_ && get(QELT_PWSR, PWR_STATUS) <= 1) {
        handle_pactive(wakePactive_ | devicePactive_);
        if (get(QELT_PWSR, PWR_STATUS) <= 1)
            traceWakeRequestFail.fire(regs_[QELT_ISR], regs_[QELT_IESR]);
        else
            statusUpdateSignal_.signal();
    }
    delayedWakePending_ = false;
}

void Qeltv1::notifyStatusChange()
{
    statusUpdateSignal_.signal();
    scheduleDelayedWake();
}

void Qeltv1::notifyHwStat()
{
    const uint32_t status = get(QELT_PWSR, PWR_STATUS);
    if (status == lastPublishedMode_)
        return;
    lastPublishedMode_ = status;
    qelthwstat.setValue(1u << status);
}

void Qeltv1::updateDeviceOutputs()
{
    const uint32_t status = get(QELT_PWSR, PWR_STATUS);
    if (status > DBG_RECOV)
        return;
    ke::Signal* const outputs[] = {&dev_clk_en_out,      &dev_emu_clk_en_out, &dev_poresetn_out,
                                   &dev_warm_resetn_out, &dev_ret_resetn_out, &dev_isolaten_out,
                                   &dev_emu_isolaten_out};
    const char* levels = outputLevels[status];
    const bool porClear = get(QELT_PTCR, DBG_RECOV_PORESET_EN) != 0;
    for (int i = 0; i < 7; ++i) {
        const bool setLevel = levels[i] == 'S' || (levels[i] == 'P' && !porClear);
        outputs[i]->setValue(setLevel ? ke::Signal::Set : ke::Signal::Clear);
    }
}

void Qeltv1::onResetIn(ke::Signal::State state)
{
    if (state == ke::Signal::Set)
        reset();
}

} // namespace Qeltv1NS
