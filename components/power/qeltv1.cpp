#include "components/power/qeltv1.h"

#include "components/power/qeltv1_component_factory.h"
#include "framework/instance_info.h"
#include "framework/params.h"
#include "framework/register_map.h"
#include "framework/static_description.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_types.h"

namespace Qeltv1NS {

namespace {

constexpr ke::RegisterMapAccess RO = ke::RegisterMapAccess::ReadOnly;
constexpr ke::RegisterMapAccess RW = ke::RegisterMapAccess::ReadWrite;

// The reset value of each functional register, and the parameter that
// replaces it when given.
struct ResetRow {
    uint32_t value;
    const char* parameter;
};
const ResetRow resetRows[qeltFunctionalRegisterCount] = {
    {0, nullptr},                     // PWPR
    {0, nullptr},                     // PMER
    {0, nullptr},                     // PWSR
    {0, nullptr},                     // DISR
    {0, nullptr},                     // MISR
    {0, nullptr},                     // STSR
    {0, nullptr},                     // UNLK
    {0, "qelt_pwcr_reset_value"},     // PWCR
    {0, nullptr},                     // PTCR
    {0, "qelt_imr_reset_value"},      // IMR
    {0, "qelt_aimr_reset_value"},     // AIMR
    {0, nullptr},                     // ISR
    {0, nullptr},                     // AISR
    {0, nullptr},                     // IESR
    {0, nullptr},                     // OPSR
    {0, nullptr},                     // FUNRR
    {0, nullptr},                     // FULRR
    {0, nullptr},                     // MEMRR
    {0, nullptr},                     // EDTR0
    {0, nullptr},                     // EDTR1
    {0, nullptr},                     // DCDR0
    {0, nullptr},                     // DCDR1
    {0, "qelt_idr0_reset_value"},     // IDR0
    {0, "qelt_idr1_reset_value"},     // IDR1
    {0x72E, "qelt_iidr_reset_value"}, // IIDR
    {0x11, "qelt_aidr_reset_value"},  // AIDR
};

// A declared parameter the parent did not give takes its declared default.
ke::Params withDeclaredDefaults(const ke::Params& given)
{
    ke::Params completed(given);
    const ke::InstanceInfo& info = qeltv1Description().instanceInfo();
    for (uint32_t i = 0; i < info.parameterCount; ++i) {
        const eslapi::TUVOParameterInfo_t& declared = info.parameters[i];
        std::string present;
        if (given[declared.name].getString(present))
            continue;
        if (declared.dataType == eslapi::TUVO_PARAM_STRING)
            completed[declared.name] = std::string(declared.defaultText);
        else
            completed[declared.name] = static_cast<long long>(declared.defaultValue);
    }
    return completed;
}

} // namespace

struct Qeltv1Rows {
    template <std::size_t I>
    static constexpr ke::RegisterRow stored(uint32_t offset, const char* name, ke::RegisterMapAccess access,
                                            ke::RegisterWriteHandler write = ke::registerWriter<&Qeltv1::storeMasked>)
    {
        return {offset, name, 32, access, 0, ke::elementAddress<&Qeltv1::regs_, I>, nullptr, write, true, I};
    }
    static constexpr ke::RegisterRow constant(uint32_t offset, const char* name, uint32_t value)
    {
        return {offset, name, 32, RO, value};
    }

    static const ke::RegisterRow rows[];
    static const ke::RegisterMap map;
};

// Offset, name, access and hook of every register; reset values are
// resetRows' (identification registers: their constant).
const ke::RegisterRow Qeltv1Rows::rows[] = {
    stored<QELT_PWPR>(0x000, "QELT_PWPR", RW, ke::registerWriter<&Qeltv1::writePWPR>),
    stored<QELT_PMER>(0x004, "QELT_PMER", RW),
    stored<QELT_PWSR>(0x008, "QELT_PWSR", RO),
    stored<QELT_DISR>(0x010, "QELT_DISR", RO),
    stored<QELT_MISR>(0x014, "QELT_MISR", RO),
    stored<QELT_STSR>(0x018, "QELT_STSR", RO),
    stored<QELT_UNLK>(0x01C, "QELT_UNLK", RW, ke::registerWriter<&Qeltv1::writeUNLK>),
    stored<QELT_PWCR>(0x020, "QELT_PWCR", RW),
    stored<QELT_PTCR>(0x024, "QELT_PTCR", RW),
    stored<QELT_IMR>(0x030, "QELT_IMR", RW),
    stored<QELT_AIMR>(0x034, "QELT_AIMR", RW),
    stored<QELT_ISR>(0x038, "QELT_ISR", RW, ke::registerWriter<&Qeltv1::writeISR>),
    stored<QELT_AISR>(0x03C, "QELT_AISR", RW, ke::registerWriter<&Qeltv1::writeAISR>),
    stored<QELT_IESR>(0x040, "QELT_IESR", RW, ke::registerWriter<&Qeltv1::writeIESR>),
    stored<QELT_OPSR>(0x044, "QELT_OPSR", RW),
    stored<QELT_FUNRR>(0x050, "QELT_FUNRR", RW),
    stored<QELT_FULRR>(0x054, "QELT_FULRR", RW),
    stored<QELT_MEMRR>(0x058, "QELT_MEMRR", RW),
    stored<QELT_EDTR0>(0x160, "QELT_EDTR0", RW),
    stored<QELT_EDTR1>(0x164, "QELT_EDTR1", RW),
    stored<QELT_DCDR0>(0x170, "QELT_DCDR0", RW),
    stored<QELT_DCDR1>(0x174, "QELT_DCDR1", RW),
    stored<QELT_IDR0>(0xFB0, "QELT_IDR0", RO),
    stored<QELT_IDR1>(0xFB4, "QELT_IDR1", RO),
    stored<QELT_IIDR>(0xFC8, "QELT_IIDR", RO),
    stored<QELT_AIDR>(0xFCC, "QELT_AIDR", RO),
    constant(0xFD0, "QELT_PIDR_4", 0x07),
    constant(0xFD4, "QELT_PIDR_5", 0x00),
    constant(0xFD8, "QELT_PIDR_6", 0x00),
    constant(0xFDC, "QELT_PIDR_7", 0x00),
    constant(0xFE0, "QELT_PIDR_0", 0xC9),
    constant(0xFE4, "QELT_PIDR_1", 0xE0),
    constant(0xFE8, "QELT_PIDR_2", 0x1A),
    constant(0xFEC, "QELT_PIDR_3", 0x10),
    constant(0xFF0, "QELT_CIDR_0", 0x0D),
    constant(0xFF4, "QELT_CIDR_1", 0xF0),
    constant(0xFF8, "QELT_CIDR_2", 0x05),
    constant(0xFFC, "QELT_CIDR_3", 0xB1),
};

const ke::RegisterMap Qeltv1Rows::map(Qeltv1Rows::rows);

const ke::RegisterMap& Qeltv1::registerMap() { return Qeltv1Rows::map; }

Qeltv1::Qeltv1(const std::string& name, ke::SimulationContext* context, const ke::Params& params,
               const Qeltv1RegisterSet& registerSet)
    : QeltBaseNS::PowerPolicyUnitBase(name, context, withDeclaredDefaults(params)), set_(registerSet),
      delayedWakeSignal_("delayed wake request", context), statusUpdateSignal_("notify qelthwstat update", context)
{
    for (uint32_t r = 0; r < qeltFunctionalRegisterCount; ++r) {
        resetValues_[r] = resetRows[r].value;
        if (resetRows[r].parameter != nullptr)
            params[resetRows[r].parameter].getUInt32(resetValues_[r]);
        regs_[r] = set_.masked(static_cast<Qeltv1RegisterIndex>(r), resetValues_[r]);
    }

    const ke::Params own = withDeclaredDefaults(params);
    own["default_op_dyn_en"].getBool(default_op_dyn_en_);
    own["default_pwr_dyn_en"].getBool(default_pwr_dyn_en_);
    own["default_op_policy"].getUInt32(default_op_policy_);
    own["op_active_cfg"].getUInt32(op_active_cfg_);
    own["num_opmode_cfg"].getUInt32(num_opmode_cfg_);
    own["lock_support"].getBool(lock_support_);
    own["RevD_support"].getBool(RevD_support_);
    own["is_core_qelt"].getBool(is_core_qelt_);

    publishPeerPort("devpactive", &devpactive);
    publishPeerPort("reset_in", &reset_in);
    publishPeerPort("dev_clk_en_out", &dev_clk_en_out);
    publishPeerPort("dev_emu_clk_en_out", &dev_emu_clk_en_out);
    publishPeerPort("dev_poresetn_out", &dev_poresetn_out);
    publishPeerPort("dev_ret_resetn_out", &dev_ret_resetn_out);
    publishPeerPort("dev_warm_resetn_out", &dev_warm_resetn_out);
    publishPeerPort("dev_isolaten_out", &dev_isolaten_out);
    publishPeerPort("dev_emu_isolaten_out", &dev_emu_isolaten_out);

    getControlPort().init.bind<&Qeltv1::init>(this);
    getControlPort().terminate.bind<&Qeltv1::terminate>(this);
    devpactive.pactive.bind<&Qeltv1::onPactive>(this);
    reset_in.setValue.bind<&Qeltv1::onResetIn>(this);

    buildRegisterMap();
    configureSupportedModes();

    debugView().setTargetName("Qeltv1");
    debugView().populateTUVORegisters();
    debugView().attachParameterTable(qeltv1Description().instanceInfo(), own);
    ke::ComponentTrace& trace = debugView().getComponentTrace();
    traceTransitionStatus.declareFields();
    trace.registerEventSource(&traceTransitionStatus);
    traceOffLockStatus.declareFields();
    trace.registerEventSource(&traceOffLockStatus);
    tracePactivePortStatus.declareFields();
    trace.registerEventSource(&tracePactivePortStatus);
    traceWakeRequestFail.declareFields();
    trace.registerEventSource(&traceWakeRequestFail);
    traceKeyRegisters.declareFields();
    trace.registerEventSource(&traceKeyRegisters);
    traceWakeRequest.declareFields();
    trace.registerEventSource(&traceWakeRequest);

    lastPublishedMode_ = 1;
    delayedWakePending_ = false;
    delayedWakeSignal_.async_callback.signal.bind<&Qeltv1::delayedWakeRequest>(this);
    statusUpdateSignal_.async_callback.signal.bind<&Qeltv1::notifyHwStat>(this);

    pactiveVector_ = devicePactive_ = wakePactive_ = 1;

    unpublishPort("smpen");
    unpublishPort("standbywfi");
}

Qeltv1::~Qeltv1() = default;

void Qeltv1::buildRegisterMap()
{
    for (const ke::RegisterRow& row : Qeltv1Rows::map)
        addRegister(Qeltv1Rows::map, row);
}

void Qeltv1::resetRegister(const ke::RegisterRow& row)
{
    if (row.value == nullptr)
        return; // an identification constant
    const Qeltv1RegisterIndex r = static_cast<Qeltv1RegisterIndex>(row.index);
    regs_[r] = set_.masked(r, resetValues_[r]);
}

bool Qeltv1::opModesSupported() const { return get(QELT_IDR0, OP_MODE_NUM) != 0; }

void Qeltv1::configureSupportedModes()
{
    const bool logicAllowed = device_channels == 0;
    const bool statics[modeCount] = {true,          off_emu != 0, mem_ret != 0, mem_ret_emu != 0,
                                     logic_ret != 0 && logicAllowed, full_ret != 0, mem_off != 0, func_ret != 0,
                                     true,          true,         dbg_recov != 0};
    const bool dynamics[modeCount] = {dynamic_off,  off_emu == 2,   mem_ret == 2, mem_ret_emu == 2,
                                      logic_ret == 2 && logicAllowed, full_ret == 2, mem_off == 2, func_ret == 2,
                                      dynamic_on,   dynamic_warm_reset, dbg_recov == 2};
    for (uint32_t m = 0; m < modeCount; ++m) {
        staticSupported_[m] = statics[m];
        dynamicSupported_[m] = dynamics[m];
    }

    // Bits without a field keep what the reset value put there.
    constexpr uint32_t keptIdr0 = (1u << 9) | (1u << 11) | (1u << 18) | (1u << 19) | (1u << 21) | (1u << 23) |
                                  (1u << 30) | (1u << 31);
    uint32_t idr0 = regs_[QELT_IDR0] & keptIdr0;
    idr0 = DEV_CHAN_NUM.with(idr0, device_channels & 0xF);
    idr0 = OP_MODE_NUM.with(idr0, num_opmode_cfg_ & 0xF);
    idr0 = OFF_STATIC.with(idr0, 1);
    idr0 = ON_STATIC.with(idr0, 1);
    idr0 = WARM_RST_STATIC.with(idr0, 1);
    idr0 = MEM_RET_STATIC.with(idr0, staticSupported_[2]);
    idr0 = LOGIC_RET_STATIC.with(idr0, staticSupported_[4]);
    idr0 = MEM_OFF_STATIC.with(idr0, staticSupported_[6]);
    idr0 = FULL_RET_STATIC.with(idr0, staticSupported_[5]);
    idr0 = FUNC_RET_STATIC.with(idr0, staticSupported_[7]);
    idr0 = OFF_DYN.with(idr0, dynamicSupported_[0]);
    idr0 = MEM_RET_DYN.with(idr0, dynamicSupported_[2]);
    idr0 = LOGIC_RET_DYN.with(idr0, dynamicSupported_[4]);
    idr0 = MEM_OFF_DYN.with(idr0, dynamicSupported_[6]);
    idr0 = FULL_RET_DYN.with(idr0, dynamicSupported_[5]);
    idr0 = FUNC_RET_DYN.with(idr0, dynamicSupported_[7]);
    idr0 = ON_DYN.with(idr0, dynamicSupported_[8]);
    idr0 = WARM_RST_DYN.with(idr0, dynamicSupported_[9]);
    regs_[QELT_IDR0] = set_.masked(QELT_IDR0, idr0);

    uint32_t idr1 = regs_[QELT_IDR1] & ~(LOCK_SUPPORT.bits() | OP_ACTIVE_CFG.bits());
    idr1 = LOCK_SUPPORT.with(idr1, lock_support_);
    idr1 = OP_ACTIVE_CFG.with(idr1, op_active_cfg_ != 0);
    regs_[QELT_IDR1] = set_.masked(QELT_IDR1, idr1);
}

void Qeltv1::storeMasked(const ke::RegisterRow& row, uint32_t value)
{
    const Qeltv1RegisterIndex r = static_cast<Qeltv1RegisterIndex>(row.index);
    regs_[r] = set_.masked(r, value);
}

void Qeltv1::writePWPR(const ke::RegisterRow&, uint32_t value) { doPWPRWrite(value); }

void Qeltv1::writeUNLK(const ke::RegisterRow&, uint32_t value)
{
    regs_[QELT_UNLK] = set_.masked(QELT_UNLK, value);
    if (get(QELT_UNLK, OFF_UNLOCK) != 0)
        doUNLKWrite();
}

void Qeltv1::writeISR(const ke::RegisterRow&, uint32_t value)
{
    regs_[QELT_ISR] = set_.masked(QELT_ISR, regs_[QELT_ISR] & ~value);
    updateIrqOnClear();
}

void Qeltv1::writeAISR(const ke::RegisterRow&, uint32_t value)
{
    regs_[QELT_AISR] = set_.masked(QELT_AISR, regs_[QELT_AISR] & ~value);
    if (regs_[QELT_AISR] == 0)
        clearAisrSummary();
    updateIrqOnClear();
}

void Qeltv1::writeIESR(const ke::RegisterRow&, uint32_t value)
{
    regs_[QELT_IESR] = set_.masked(QELT_IESR, value);
    updateIesrEvents();
}

} // namespace Qeltv1NS
