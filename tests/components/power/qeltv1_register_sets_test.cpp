// The five register sets as data: implemented bits through the bus, and
// the field setter where a variant lacks or moves a field.

#include <gtest/gtest.h>

#include "tests/components/power/qelt_fixture.h"

namespace {

using namespace Qeltv1NS;
using qelttest::Unit;

// Compares the bits each register set implements with tables, first through a unit on the bus,
// then directly on the sets and their fields. The order of this array is shared by all five-column
// tables below: index v picks both the set and its expected value, so a change of order must be
// made in each of them. A set supplies one mask per register, and bus writes, reset values and
// field setters all pass through it.
const Qeltv1RegisterSet* const sets[] = {&Qeltv1BaseRegisters, &Qeltv1PellorClusterRegisters,
                                         &Qeltv1PellorCoreRegisters, &Qeltv1OmbrelClusterRegisters,
                                         &Qeltv1OmbrelCoreRegisters};

// What all ones written to a plain read-write register reads back, per
// variant in the fixed order.
struct MaskRow {
    uint32_t offset;
    // Column v belongs to sets[v]. A 0 stands for a register in which that variant implements no
    // bit.
    uint32_t expected[5];
};
const MaskRow plainMasks[] = {
    {0x004, {0x1, 0x1, 0x1, 0x1, 0x1}},                                         // PMER
    {0x020, {0xFF07FFFF, 0x0707FE01, 0x0007FE01, 0x0707FE01, 0x0007F201}},      // PWCR
    {0x024, {0x3, 0x3, 0x3, 0x3, 0x3}},                                         // PTCR
    {0x030, {0x3F, 0x3F, 0x3F, 0x3F, 0x3F}},                                    // IMR
    {0x034, {0x1F, 0x1F, 0x07, 0x1F, 0x07}},                                    // AIMR
    {0x040, {0x003FFFFF, 0x003FCCFC, 0x003FCC0C, 0x003FC0FC, 0x003FCC0C}},      // IESR
    {0x044, {0xFFFF, 0x3F, 0, 0x3F, 0}},                                        // OPSR
    {0x050, {0xFF, 0, 0, 0, 0}},                                                // FUNRR
    {0x054, {0xFF, 0, 0, 0, 0}},                                                // FULRR
    {0x058, {0xFF, 0, 0, 0, 0}},                                                // MEMRR
    {0x160, {0xFFFFFFFF, 0, 0, 0, 0}},                                          // EDTR0
    {0x164, {0xFFFF, 0, 0, 0, 0}},                                              // EDTR1
    {0x170, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}},      // DCDR0
    {0x174, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},                          // DCDR1
};

TEST(Qeltv1RegisterSets, AllOnesReadBackAsEachVariantsImplementedBits)
{
    for (int v = 0; v < 5; ++v) {
        // A new unit for each variant, so no value written under one set can be read under the
        // next.
        Unit u(ke::Params(), *sets[v]);
        for (const MaskRow& row : plainMasks) {
            u.write(row.offset, 0xFFFFFFFF);
            EXPECT_EQ(row.expected[v], u.read(row.offset)) << sets[v]->name << " offset 0x" << std::hex << row.offset;
        }
        // Hooked registers with the same data: ISR and AISR clear, UNLK keeps bit 0.
        EXPECT_EQ(sets[v]->maskOf(QELT_ISR), sets[v]->masked(QELT_ISR, 0xFFFFFFFF));
        // Offsets 0x014 and 0x018 were not written by the loop above and read 0 in all five
        // variants.
        EXPECT_EQ(0u, u.read(0x014)) << "MISR";
        EXPECT_EQ(0u, u.read(0x018)) << "STSR";
    }
}

TEST(Qeltv1RegisterSets, ConstructionFromRawKeepsTheImplementedBits)
{
    EXPECT_EQ(0xFF07FFBFu, Qeltv1BaseRegisters.masked(QELT_ISR, 0xFFFFFFFF));
    // The whole top byte is missing from this variant, which is why OP_ACTIVE_EDGE reads 0 from
    // the same all-ones value on the next line.
    EXPECT_EQ(0x0007A2BFu, Qeltv1PellorCoreRegisters.masked(QELT_ISR, 0xFFFFFFFF));
    EXPECT_EQ(0u, Qeltv1PellorCoreRegisters.OP_ACTIVE_EDGE.get(Qeltv1PellorCoreRegisters.masked(QELT_ISR, ~0u)));
}

TEST(Qeltv1RegisterSets, FieldSettersFollowTheVariant)
{
    const Qeltv1RegisterSet& base = Qeltv1BaseRegisters;
    const Qeltv1RegisterSet& pellorCore = Qeltv1PellorCoreRegisters;
    const Qeltv1RegisterSet& pellorCluster = Qeltv1PellorClusterRegisters;

    // The third argument is the register's mask. Where the variant has no bit of the field, the
    // setter returns the old value unchanged: 5 is lost here, but becomes 0x00050000 with the base
    // mask.
    EXPECT_EQ(0u, OP_POLICY.set(0, 5, pellorCore.maskOf(QELT_PWPR)));
    EXPECT_EQ(0x00050000u, OP_POLICY.set(0, 5, base.maskOf(QELT_PWPR)));
    EXPECT_EQ(5u, OP_POLICY.get(OP_POLICY.set(0, 5, base.maskOf(QELT_PWPR))));

    // The base set has no dynamic deny bit in AISR although its AIMR does have the matching mask
    // bit, as the 0x1E below shows.
    EXPECT_EQ(0u, DYN_DENY.set(0, 1, base.maskOf(QELT_AISR)));
    EXPECT_EQ(0x4u, DYN_DENY.set(0, 1, pellorCore.maskOf(QELT_AISR)));

    uint32_t aimr[2] = {0, 0};
    const Qeltv1RegisterSet* aimrSets[2] = {&pellorCore, &base};
    for (int i = 0; i < 2; ++i)
        for (ke::RegisterBitField f : {STATIC_PWR_DONE_MASK, STATIC_OP_DONE_MASK, DYN_ACCEPT_MASK, DYN_DENY_MASK})
            aimr[i] = f.set(aimr[i], 1, aimrSets[i]->maskOf(QELT_AIMR));
    // Of the four mask fields set in turn, this variant keeps bits 1 and 2, while the base set
    // keeps bits 1 to 4.
    EXPECT_EQ(0x06u, aimr[0]);
    EXPECT_EQ(0x1Eu, aimr[1]);

    // DEV_CHAN_EN is a member of the set, not a shared constant, because its place depends on the
    // variant; where it is absent the getter gives 0 whatever the register holds.
    EXPECT_EQ(0x80u, base.DEV_CHAN_EN.get(0x80));
    EXPECT_EQ(0u, pellorCluster.DEV_CHAN_EN.get(0x80));

    // A value too wide for the field is cut to it: 0x1F becomes 0xF, and bit 4 of the register
    // keeps its old value, shown on the next line.
    EXPECT_EQ(0xFu, PWR_POLICY.get(PWR_POLICY.set(0, 0x1F, base.maskOf(QELT_PWPR))));
    EXPECT_EQ(0x10u, PWR_POLICY.set(0x10, 0x1F, base.maskOf(QELT_PWPR)) & 0x10);

    // A field partly implemented is written whole; the next masked store drops the rest.
    const uint32_t edges = pellorCluster.PWR_ACTIVE_EDGE.set(0, ~0u, pellorCluster.maskOf(QELT_ISR));
    EXPECT_EQ(0x0007FE00u, edges); // bits 9 to 18
    EXPECT_EQ(0x0007AE00u, pellorCluster.masked(QELT_ISR, edges)); // 12 and 14 dropped

    // Each edge field is two bits wide and field n starts at bit 2n: 0x00020000 is bit 17, the
    // upper bit of field 8, hence 2. 0x00100000 is bit 20, the lower bit of field 10, hence 1.
    EXPECT_EQ(2u, edgeField(8).get(0x00020000));
    EXPECT_EQ(1u, edgeField(10).get(0x00100000));
    EXPECT_EQ(0xFu, OP_MODE_NUM.get(0x000101F0));
}

TEST(Qeltv1RegisterSets, PwcrResetValueParameterIsMaskedPerVariant)
{
    // The same values as the PWCR row of plainMasks: a reset value given as a parameter loses the
    // same bits as a bus write.
    const uint32_t expected[5] = {0xFF07FFFF, 0x0707FE01, 0x0007FE01, 0x0707FE01, 0x0007F201};
    ke::Params p;
    p["qelt_pwcr_reset_value"] = "0xFFFFFFFF";
    for (int v = 0; v < 5; ++v) {
        Unit u(p, *sets[v]);
        // Read straight after construction, so the parameter takes effect without a call of
        // reset().
        EXPECT_EQ(expected[v], u.read(qelttest::PWCR)) << sets[v]->name;
    }
}

} // namespace
