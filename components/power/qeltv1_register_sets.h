#pragma once
// The register sets of the Qelt v1 power policy unit as data. All five
// variants have the same 38 registers (qeltv1.cpp holds their one table);
// a variant is the implemented bits of each functional register and the
// positions of the five fields that move between variants. Every other
// field has one position, a named constant below.
//
// Fields follow the framework's rule (ke::RegisterBitField::set with the
// register's implemented bits): a field with any implemented bit is
// written whole and the register's next masked store drops the bits the
// variant lacks; a field without implemented bits stores 0. So the unit's
// logic is the same for all five variants.

#include <cstdint>

#include "framework/register_bit_field.h"

namespace Qeltv1NS {

// The functional registers, in offset order; the identification registers
// follow them in the table and hold constants.
enum Qeltv1RegisterIndex : uint32_t {
    QELT_PWPR,
    QELT_PMER,
    QELT_PWSR,
    QELT_DISR,
    QELT_MISR,
    QELT_STSR,
    QELT_UNLK,
    QELT_PWCR,
    QELT_PTCR,
    QELT_IMR,
    QELT_AIMR,
    QELT_ISR,
    QELT_AISR,
    QELT_IESR,
    QELT_OPSR,
    QELT_FUNRR,
    QELT_FULRR,
    QELT_MEMRR,
    QELT_EDTR0,
    QELT_EDTR1,
    QELT_DCDR0,
    QELT_DCDR1,
    QELT_IDR0,
    QELT_IDR1,
    QELT_IIDR,
    QELT_AIDR,
    qeltFunctionalRegisterCount
};

struct Qeltv1RegisterSet {
    const char* name;
    uint32_t mask[qeltFunctionalRegisterCount]; // implemented bits, by register
    ke::RegisterBitField DEV_OP_ACTIVE;         // DISR
    ke::RegisterBitField PWR_ACTIVE_EDGE;       // ISR: field bit j is input j (Base) or j + 1
    ke::RegisterBitField OP_ACTIVE_EDGE;        // ISR
    ke::RegisterBitField DEV_CHAN_EN;           // PWCR
    ke::RegisterBitField OP_ACTIVE_EN;          // PWCR

    uint32_t maskOf(Qeltv1RegisterIndex r) const { return mask[r]; }
    // A raw value as the register keeps it.
    uint32_t masked(Qeltv1RegisterIndex r, uint32_t raw) const { return raw & mask[r]; }
};

// The five variants, in their fixed order.
extern const Qeltv1RegisterSet Qeltv1BaseRegisters;
extern const Qeltv1RegisterSet Qeltv1PellorClusterRegisters;
extern const Qeltv1RegisterSet Qeltv1PellorCoreRegisters;
extern const Qeltv1RegisterSet Qeltv1OmbrelClusterRegisters;
extern const Qeltv1RegisterSet Qeltv1OmbrelCoreRegisters;
extern const Qeltv1RegisterSet* const qeltv1RegisterSets[5];

// PWPR
constexpr ke::RegisterBitField PWR_POLICY{0, 4};
constexpr ke::RegisterBitField PWR_DYN_EN{8, 1};
constexpr ke::RegisterBitField OFF_LOCK_EN{12, 1};
constexpr ke::RegisterBitField OP_POLICY{16, 4};
constexpr ke::RegisterBitField OP_DYN_EN{24, 1};
// PWSR
constexpr ke::RegisterBitField PWR_STATUS{0, 4};
constexpr ke::RegisterBitField PWR_DYN_STATUS{8, 1};
constexpr ke::RegisterBitField OFF_LOCK_STATUS{12, 1};
constexpr ke::RegisterBitField OP_STATUS{16, 4};
constexpr ke::RegisterBitField OP_DYN_STATUS{24, 1};
// PWCR (bit 8 + k: power-mode active input k)
constexpr ke::RegisterBitField PWR_ACTIVE_EN{8, 11};
// PTCR
constexpr ke::RegisterBitField WARM_RST_HANDSHAKE_EN{0, 1};
constexpr ke::RegisterBitField DBG_RECOV_PORESET_EN{1, 1};
// IMR masks ISR bit k with bit k; AIMR masks AISR likewise.
constexpr ke::RegisterBitField STATIC_POLICY_DONE_MASK{0, 1};
constexpr ke::RegisterBitField STATIC_ACCEPT_MASK{1, 1};
constexpr ke::RegisterBitField STATIC_DENY_MASK{2, 1};
constexpr ke::RegisterBitField EMU_ACCEPT_MASK{3, 1};
constexpr ke::RegisterBitField EMU_DENY_MASK{4, 1};
constexpr ke::RegisterBitField DYN_POLICY_DONE_MASK{5, 1};
constexpr ke::RegisterBitField UNSUPPORTED_POLICY_MASK{0, 1};
constexpr ke::RegisterBitField DYN_ACCEPT_MASK{1, 1};
constexpr ke::RegisterBitField DYN_DENY_MASK{2, 1};
constexpr ke::RegisterBitField STATIC_PWR_DONE_MASK{3, 1};
constexpr ke::RegisterBitField STATIC_OP_DONE_MASK{4, 1};
// ISR
constexpr ke::RegisterBitField STATIC_POLICY_DONE{0, 1};
constexpr ke::RegisterBitField STATIC_ACCEPT{1, 1};
constexpr ke::RegisterBitField STATIC_DENY{2, 1};
constexpr ke::RegisterBitField EMU_ACCEPT{3, 1};
constexpr ke::RegisterBitField EMU_DENY{4, 1};
constexpr ke::RegisterBitField DYN_POLICY_DONE{5, 1};
constexpr ke::RegisterBitField AISR_PENDING{7, 1};
constexpr ke::RegisterBitField ON_ACTIVE_EDGE{16, 1};
// AISR
constexpr ke::RegisterBitField UNSUPPORTED_POLICY{0, 1};
constexpr ke::RegisterBitField DYN_ACCEPT{1, 1};
constexpr ke::RegisterBitField DYN_DENY{2, 1};
constexpr ke::RegisterBitField STATIC_PWR_DONE{3, 1};
constexpr ke::RegisterBitField STATIC_OP_DONE{4, 1};
// IESR: input k at bits [2k+1:2k] (bit 2k asserted, 2k+1 deasserted); OPSR alike.
constexpr ke::RegisterBitField ON_EDGE{16, 2};
constexpr ke::RegisterBitField edgeField(uint32_t input) { return {2 * input, 2}; }
// DISR
constexpr ke::RegisterBitField DEV_PWR_ACTIVE{0, 11};
// UNLK
constexpr ke::RegisterBitField OFF_UNLOCK{0, 1};
// IDR0
constexpr ke::RegisterBitField DEV_CHAN_NUM{0, 4};
constexpr ke::RegisterBitField OP_MODE_NUM{4, 4};
constexpr ke::RegisterBitField OFF_STATIC{8, 1};
constexpr ke::RegisterBitField MEM_RET_STATIC{10, 1};
constexpr ke::RegisterBitField LOGIC_RET_STATIC{12, 1};
constexpr ke::RegisterBitField MEM_OFF_STATIC{13, 1};
constexpr ke::RegisterBitField FULL_RET_STATIC{14, 1};
constexpr ke::RegisterBitField FUNC_RET_STATIC{15, 1};
constexpr ke::RegisterBitField ON_STATIC{16, 1};
constexpr ke::RegisterBitField WARM_RST_STATIC{17, 1};
constexpr ke::RegisterBitField OFF_DYN{20, 1};
constexpr ke::RegisterBitField MEM_RET_DYN{22, 1};
constexpr ke::RegisterBitField LOGIC_RET_DYN{24, 1};
constexpr ke::RegisterBitField MEM_OFF_DYN{25, 1};
constexpr ke::RegisterBitField FULL_RET_DYN{26, 1};
constexpr ke::RegisterBitField FUNC_RET_DYN{27, 1};
constexpr ke::RegisterBitField ON_DYN{28, 1};
constexpr ke::RegisterBitField WARM_RST_DYN{29, 1};
// IDR1
constexpr ke::RegisterBitField LOCK_SUPPORT{2, 1};
constexpr ke::RegisterBitField OP_ACTIVE_CFG{10, 1};

} // namespace Qeltv1NS
