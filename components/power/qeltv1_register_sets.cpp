/*
 * Defines, for five variants of the unit, which bits of each register exist and where the
 * variant-dependent fields lie. The unit's shared code applies these masks when it stores register
 * values and takes loop bounds from the field widths, so variants differ in data and not in code.
 * The masks are positional: a value out of order would silently apply to another register.
 */
#include "components/power/qeltv1_register_sets.h"

namespace Qeltv1NS {

// Masks in register order: PWPR PMER PWSR DISR MISR STSR UNLK PWCR PTCR IMR
// AIMR ISR AISR IESR OPSR FUNRR FULRR MEMRR EDTR0 EDTR1 DCDR0 DCDR1 IDR0
// IDR1 IIDR AIDR; then DEV_OP_ACTIVE, PWR_ACTIVE_EDGE, OP_ACTIVE_EDGE,
// DEV_CHAN_EN, OP_ACTIVE_EN.
const Qeltv1RegisterSet Qeltv1BaseRegisters = {
    "Base",
    {0x010F110F, 0x1, 0x010F110F, 0xFF0007FF, 0x00FFFF01, 0xFF, 0x1, 0xFF07FFFF, 0x3, 0x3F, 0x1F, 0xFF07FFBF, 0x1B,
     0x003FFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF, 0xFFFF, 0x00FFFFFF, 0xFFFF, 0x3FF7FFFF, 0x1777, 0xFFFFFFFF,
     0xFF},
    {24, 8},
    {8, 11},
    {24, 8},
    {0, 8},
    {24, 8},
};

// A mask of 0, as for FUNRR to EDTR1, leaves a register without bits. The OPSR mask 0x3F holds two
// edge enables for each of the three OP_ACTIVE_EDGE inputs.
const Qeltv1RegisterSet Qeltv1PellorClusterRegisters = {
    "PellorCluster",
    {0x010F110F, 0x1, 0x010F110F, 0x070007FF, 0x00010101, 0xFF, 0x1, 0x0707FE01, 0x3, 0x3F, 0x1F, 0x0707AEBF, 0x1B,
     0x003FCCFC, 0x3F, 0, 0, 0, 0, 0, 0x00FFFFFF, 0xFFFF, 0x3FF7FFFF, 0x1777, 0xFFFFFFFF, 0xFF},
    {24, 3},
    {9, 10},
    {24, 3},
    {0, 1},
    {24, 3},
};

// The ISR mask ends at bit 18, so operating-mode edges, stored from bit 24 up, leave no trace.
const Qeltv1RegisterSet Qeltv1PellorCoreRegisters = {
    "PellorCore",
    {0x0000110F, 0x1, 0x0000110F, 0x000007FF, 0x00010101, 0xFF, 0x1, 0x0007FE01, 0x3, 0x3F, 0x07, 0x0007A2BF, 0x07,
     0x003FCC0C, 0, 0, 0, 0, 0, 0, 0x00FFFFFF, 0xFFFF, 0x3FF7FFFF, 0x1777, 0xFFFFFFFF, 0xFF},
    {24, 3},
    {9, 10},
    {24, 8},
    {0, 1},
    {24, 3},
};

// Differs from the PellorCluster masks only for input 5: ISR lacks bit 13 and IESR lacks bits 10
// and 11.
const Qeltv1RegisterSet Qeltv1OmbrelClusterRegisters = {
    "OmbrelCluster",
    {0x010F110F, 0x1, 0x010F110F, 0x070007FF, 0x00010101, 0xFF, 0x1, 0x0707FE01, 0x3, 0x3F, 0x1F, 0x07078EBF, 0x1B,
     0x003FC0FC, 0x3F, 0, 0, 0, 0, 0, 0x00FFFFFF, 0xFFFF, 0x3FF7FFFF, 0x1777, 0xFFFFFFFF, 0xFF},
    {24, 3},
    {9, 10},
    {24, 3},
    {0, 1},
    {24, 3},
};

// Differs from PellorCore only in PWCR, which lacks bits 10 and 11, the enables that let inputs 2
// and 3 hold a static power-down.
const Qeltv1RegisterSet Qeltv1OmbrelCoreRegisters = {
    "OmbrelCore",
    {0x0000110F, 0x1, 0x0000110F, 0x000007FF, 0x00010101, 0xFF, 0x1, 0x0007F201, 0x3, 0x3F, 0x07, 0x0007A2BF, 0x07,
     0x003FCC0C, 0, 0, 0, 0, 0, 0, 0x00FFFFFF, 0xFFFF, 0x3FF7FFFF, 0x1777, 0xFFFFFFFF, 0xFF},
    {24, 3},
    {9, 10},
    {24, 8},
    {0, 1},
    {24, 3},
};

const Qeltv1RegisterSet* const qeltv1RegisterSets[5] = {&Qeltv1BaseRegisters, &Qeltv1PellorClusterRegisters,
                                                        &Qeltv1PellorCoreRegisters, &Qeltv1OmbrelClusterRegisters,
                                                        &Qeltv1OmbrelCoreRegisters};

} // namespace Qeltv1NS
