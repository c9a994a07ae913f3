// One firewall component's registers, driven through its decode as the
// programming interface drives it: the access rules, lockdown, the region
// registers and the lockdown mends.

#include "firewall_rig.h"

#include <gtest/gtest.h>

namespace {

using fwtest::FirewallRig;
using fwtest::InterruptStatus;

// RGN_SCTRL0 and RGN_SST0 speak for a whole group of regions, while the other RGN_ offsets act on
// the region that RWE_CTRL last selected. A test therefore writes RWE_CTRL before it touches them;
// without that, region 0 answers.
constexpr uint32_t LD_CTRL = 0x010, RGN_SCTRL0 = 0x020, RGN_SST0 = 0x040, PE_CTRL = 0x100, PE_ST = 0x104,
                   RWE_CTRL = 0x10C, RGN_CTRL0 = 0x110, RGN_CTRL1 = 0x114, RGN_LCTRL = 0x118, RGN_CFG0 = 0x120,
                   RGN_SIZE = 0x128, RGN_MPL0 = 0x144, RGN_MPL1 = 0x14C, FC_CAP0 = 0xFA0, FC_CAP1 = 0xFA4;
// takeStatus results are compared whole with these values, so a test also fails if a second bit
// comes up with the expected one. takeStatus clears what it returns, which lets a later status()
// check cover just the accesses after it.
constexpr uint32_t accessError = InterruptStatus::accessError, regionError = InterruptStatus::regionError;

// FCs 0 to 2 with programmable regions, monitoring (so access errors show)
// and lockdown level 2.
FirewallRig& programmable(FirewallRig& rig, const char* seLvl = "1", const char* numRgn = "3,3,3")
{
    // The comma lists hold one value per component, FC 0 first.
    rig.params["SE_LVL"] = seLvl;
    rig.params["LDE_LVL"] = "2";
    rig.params["PE_LVL"] = "2,2,2";
    rig.params["ME_LVL"] = "1,1,1";
    // NUM_RGN is the highest region number, not the count: 3 gives regions 0 to 3. NUM_MPE and
    // NUM_FC count the same way, so NUM_FC 2 goes with build(3).
    rig.params["NUM_RGN"] = numRgn;
    rig.params["MXRS"] = "32,32,32";
    rig.params["MNRS"] = "7,7,7";
    rig.params["NUM_MPE"] = "3,3,3";
    rig.params["NUM_FC"] = "2";
    rig.params["PRIV_SPT"] = "1,1,1";
    rig.params["INST_SPT"] = "1,1,1";
    return rig.build(3);
}

TEST(FirewallRegisters, UnknownOffsetsErrAndConstantsReadQuietly)
{
    FirewallRig rig;
    programmable(rig);
    EXPECT_EQ(rig.read(1, 0x000), 0u);
    EXPECT_EQ(rig.takeStatus(1), accessError);
    // Zero is a real answer here, unlike at offset 0x000, so no error may come up. The status
    // check after the next three accesses covers all four.
    EXPECT_EQ(rig.read(1, FC_CAP1), 0u);
    EXPECT_EQ(rig.read(1, 0xFB0), 1u); // FC_CFG0: the FC number
    // A constant refuses the write silently, whereas the unknown offset 0x300 below refuses it
    // with an access error.
    EXPECT_FALSE(rig.write(1, FC_CAP0, 0x1234));
    EXPECT_EQ(rig.read(1, FC_CAP0), 0x12u); // PE 2, ME 1
    EXPECT_EQ(rig.status(1), 0u);
    EXPECT_FALSE(rig.write(1, 0x300, 1));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    EXPECT_FALSE(rig.tamper.empty()); // LDE_LVL 2: every access error is a tamper event
}

TEST(FirewallRegisters, LockdownControlStoresZeroTwoOrThree)
{
    FirewallRig rig;
    programmable(rig);
    // Each pair is the value written through FC 1 and the value FC 2 then reads. 1 is stored as 0,
    // and 6 (binary 110) loses bit 2 and becomes 2. The value 3 has to come after the others
    // because nothing can be stored once it is in.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 0}, {6, 2}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(rig.write(1, LD_CTRL, c.first)) << c.first;
        EXPECT_EQ(rig.read(2, LD_CTRL), c.second) << c.first; // shared by every FC
        if (c.second == 3)
            break; // 3 refuses every further write, LD_CTRL's own included
    }
    EXPECT_FALSE(rig.write(1, LD_CTRL, 0));
    EXPECT_EQ(rig.read(0, LD_CTRL), 3u);

    FirewallRig none;
    // Monitoring is set so that access errors show, and LDE_LVL is left out. LD_CTRL then answers
    // like an unknown offset.
    none.params["ME_LVL"] = "1";
    none.build(1);
    EXPECT_EQ(none.read(0, LD_CTRL), 0u);
    EXPECT_EQ(none.takeStatus(0), accessError);
    EXPECT_FALSE(none.write(0, LD_CTRL, 2));
}

TEST(FirewallRegisters, LockdownThreeRefusesAllButTheFourControls)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, LD_CTRL, 3));
    EXPECT_FALSE(rig.write(1, PE_CTRL, 0x80000000));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    EXPECT_EQ(rig.read(1, PE_CTRL) & 0x80000000u, 0u);
    // Selection has to stay writable: region registers are reached through it, so a frozen
    // RWE_CTRL would leave a single region readable.
    EXPECT_TRUE(rig.write(1, RWE_CTRL, 2));
    EXPECT_EQ(rig.read(1, RWE_CTRL), 2u);
    EXPECT_TRUE(rig.write(1, 0x190, 0));        // FE_CTRL
    EXPECT_TRUE(rig.write(1, 0x200, 0));        // ME_CTRL
    EXPECT_TRUE(rig.write(1, 0x26C, 0));        // EDR_CTRL
    // The earlier error was taken above, so a zero here shows that none of the four accepted
    // writes raised anything.
    EXPECT_EQ(rig.status(1), 0u);
}

TEST(FirewallRegisters, LockdownTwoRefusesWritesWhileTheSelectedRegionIsLocked)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    // The lock goes on before LD_CTRL is written, and the selection then moves to region 2,
    // because level 2 judges a write by the region selected at that moment.
    ASSERT_TRUE(rig.write(1, RGN_LCTRL, 1));
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 2));
    ASSERT_TRUE(rig.write(1, LD_CTRL, 2));
    EXPECT_TRUE(rig.write(1, RGN_CFG0, 0x10000)); // region 2 is not locked
    EXPECT_EQ(rig.status(1), 0u);
    // Selecting a locked region is still allowed at level 2; it is the writes after it that are
    // refused.
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    EXPECT_FALSE(rig.write(1, RGN_CFG0, 0x20000));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    // The lock cannot be cleared at this level, though it can without lockdown. Otherwise one
    // extra write would undo the protection.
    EXPECT_FALSE(rig.write(1, RGN_LCTRL, 0));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    EXPECT_EQ(rig.read(1, RGN_LCTRL), 1u);
}

TEST(FirewallRegisters, ALockedRegionIgnoresItsRegistersWithoutLockdown)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    ASSERT_TRUE(rig.write(1, RGN_LCTRL, 1));
    // Without lockdown the write is dropped silently: it returns false and raises no status, where
    // level 2 answers with an access error.
    EXPECT_FALSE(rig.write(1, RGN_CFG0, 0x20000));
    EXPECT_FALSE(rig.write(1, RGN_CTRL0, 1));
    EXPECT_EQ(rig.status(1), 0u);
    EXPECT_EQ(rig.read(1, RGN_CTRL0), 0u);
    EXPECT_TRUE(rig.write(1, RGN_LCTRL, 0)); // the lock itself stays writable
}

TEST(FirewallRegisters, TheLockdownInputHoldsLockdownThroughAReset)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    // The lock must be set before LD_CTRL takes 3, which refuses RGN_LCTRL from then on.
    ASSERT_TRUE(rig.write(1, RGN_LCTRL, 1));
    ASSERT_TRUE(rig.write(0, LD_CTRL, 3));
    // The input leaves the stored level at 3 and only adds bit 2 to what FC 0 reads, giving 7.
    rig.bank->setLockdownInput(1);
    EXPECT_EQ(rig.read(0, LD_CTRL), 3u | 4u); // FC 0 shows the input
    EXPECT_EQ(rig.read(1, LD_CTRL), 3u);
    // Emptied here so that the tamper check below can be met only by the resets and the read that
    // follows them.
    rig.tamper.clear();
    // Every component is reset, since the level is shared but each component has its own region
    // locks.
    for (auto& fc : rig.fcs)
        fc->reset();
    EXPECT_EQ(rig.read(1, LD_CTRL), 3u);
    EXPECT_EQ(rig.takeStatus(1), accessError);
    EXPECT_FALSE(rig.tamper.empty());
    EXPECT_EQ(rig.fc(1).regions().region(1).lock, 1u); // the locks hold with it

    // The same resets now clear both the level and the lock, which shows that the input, not the
    // stored 3, held them before.
    rig.bank->setLockdownInput(0);
    for (auto& fc : rig.fcs)
        fc->reset();
    EXPECT_EQ(rig.read(1, LD_CTRL), 0u);
    EXPECT_EQ(rig.fc(1).regions().region(1).lock, 0u);
}

TEST(FirewallRegisters, SecurityControlNeedsASecureAccess)
{
    FirewallRig rig;
    programmable(rig);
    // The last argument false makes the access non-secure.
    EXPECT_EQ(rig.read(1, RGN_SCTRL0, false), 0u);
    EXPECT_EQ(rig.takeStatus(1), accessError);
    // The status register, unlike the control, answers a non-secure read. Bit n is 1 for a secure
    // region n; nothing has been retagged, so all ones come back, even for numbers beyond region
    // 3.
    EXPECT_EQ(rig.read(1, RGN_SST0, false), 0xFFFFFFFFu);
    EXPECT_EQ(rig.status(1), 0u);
    EXPECT_FALSE(rig.write(1, RGN_SCTRL0, 0, false));
    EXPECT_EQ(rig.takeStatus(1), accessError);
}

TEST(FirewallRegisters, SecurityControlDisablesAndRetagsItsGroup)
{
    FirewallRig rig;
    // Regions 0 to 40 spill into a second group of 32, so region 32 can serve as the untouched
    // neighbour.
    programmable(rig, "1", "40,40,40");
    // Region 0 is the exception, 1 and 31 are the edges of the first group, and 32 starts the
    // next. Each is enabled with its permission entry 0, so that a retag has something to switch
    // off.
    for (uint32_t r : {0u, 1u, 31u, 32u}) {
        ASSERT_TRUE(rig.write(1, RWE_CTRL, r));
        ASSERT_TRUE(rig.write(1, RGN_CTRL0, 1));
        ASSERT_TRUE(rig.write(1, RGN_CTRL1, 0x2));
    }
    ASSERT_TRUE(rig.write(1, RGN_SCTRL0, 0));
    for (uint32_t r : {1u, 31u}) {
        EXPECT_EQ(rig.fc(1).regions().region(r).enable, 0u) << r;
        EXPECT_EQ(rig.fc(1).regions().region(r).security, 0u) << r;
        EXPECT_EQ(rig.fc(1).regions().region(r).mpe[0].enable, 0u) << r;
    }
    EXPECT_EQ(rig.fc(1).regions().region(0).enable, 1u); // kept at PE_LVL 2
    EXPECT_EQ(rig.fc(1).regions().region(0).security, 1u);
    EXPECT_EQ(rig.fc(1).regions().region(32).enable, 1u); // another group
    // Zero was written but 1 reads back, because region 0 kept its secure tag.
    EXPECT_EQ(rig.read(1, RGN_SST0), 0x1u);
}

TEST(FirewallRegisters, MendedLockdownTwoKeepsLockedRegionsProtected)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, PE_CTRL, 0x80000000));
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    ASSERT_TRUE(rig.write(1, RGN_CTRL0, 1));
    ASSERT_TRUE(rig.write(1, RGN_LCTRL, 1));
    // Region 2 is selected so that the refusals below come from region 1 being locked somewhere in
    // the component, not from the selected region being locked.
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 2));
    ASSERT_TRUE(rig.write(1, LD_CTRL, 2));
    // Retagging the group would unlock and disable region 1.
    EXPECT_FALSE(rig.write(1, RGN_SCTRL0, 0xFFFFFFFF));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    EXPECT_EQ(rig.fc(1).regions().region(1).lock, 1u);
    EXPECT_EQ(rig.fc(1).regions().region(1).enable, 1u);
    // Protection stays on while a region is locked; bypass may still change.
    EXPECT_FALSE(rig.write(1, PE_CTRL, 0x20));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    // The refused 0x20 would have cleared bit 31 and set bit 5. Neither half may be taken, so the
    // old 0x80000000 must still read back.
    EXPECT_EQ(rig.read(1, PE_CTRL) & 0x80000020u, 0x80000000u);
    EXPECT_TRUE(rig.write(1, PE_CTRL, 0x80000020));
    // Without a locked region both pass.
    FirewallRig open;
    programmable(open);
    ASSERT_TRUE(open.write(1, PE_CTRL, 0x80000000));
    ASSERT_TRUE(open.write(1, LD_CTRL, 2));
    EXPECT_TRUE(open.write(1, RGN_SCTRL0, 0xFFFFFFFF));
    EXPECT_TRUE(open.write(1, PE_CTRL, 0));
}

TEST(FirewallRegisters, ProtectionControlAtLevelZeroReadsNoEnable)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "0";
    rig.build(1);
    // The write itself is accepted at level 0, but bit 31 is not stored: 0x80000020 reads back as
    // 0x20.
    EXPECT_TRUE(rig.write(0, PE_CTRL, 0x80000020));
    EXPECT_EQ(rig.read(0, PE_CTRL) & 0x80000020u, 0x20u);
    EXPECT_EQ(rig.read(0, 0x108) & 0x2u, 0u); // bypass inactive
}

// ---- regions ----

TEST(FirewallRegions, SelectionTakesTheImplementedBits)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 2));
    // Selection keeps the low three bits. 7 survives whole and lies beyond region 3, so it is
    // refused and the old selection stays; 9 (binary 1001) loses bit 3 and selects region 1.
    EXPECT_FALSE(rig.write(1, RWE_CTRL, 7));
    EXPECT_EQ(rig.takeStatus(1), regionError);
    EXPECT_EQ(rig.read(1, RWE_CTRL), 2u);
    EXPECT_TRUE(rig.write(1, RWE_CTRL, 9));
    EXPECT_EQ(rig.read(1, RWE_CTRL), 1u);
}

TEST(FirewallRegions, SizeIsCutToTheComponentsRange)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    // Values are powers of two, written and then read back: 3 and 65 turn into 0, 8 rises to 12,
    // 20 is kept and 40 is cut to the 32 of MXRS.
    const std::pair<uint32_t, uint32_t> cases[] = {{3, 0}, {40, 32}, {8, 12}, {20, 20}, {65, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(rig.write(1, RGN_SIZE, c.first));
        EXPECT_EQ(rig.read(1, RGN_SIZE), c.second) << c.first;
    }
    // A stored exponent of 0 gives a size of 0 bytes, not 1; the coverage rules read that as one
    // minimum block.
    EXPECT_TRUE(rig.write(1, RGN_SIZE, 3));
    EXPECT_EQ(rig.fc(1).regions().region(1).size, 0u);
}

TEST(FirewallRegions, AnEnabledRegionKeepsItsBaseButTakesPermissions)
{
    FirewallRig rig;
    programmable(rig);
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    // The size comes before the base because it decides how much of the base survives: with 16,
    // the low 16 bits go.
    ASSERT_TRUE(rig.write(1, RGN_SIZE, 16));
    EXPECT_TRUE(rig.write(1, RGN_CFG0, 0x12345678));
    EXPECT_EQ(rig.read(1, RGN_CFG0), 0x12340000u); // below the size cleared
    ASSERT_TRUE(rig.write(1, RGN_CTRL0, 1));
    EXPECT_FALSE(rig.write(1, RGN_CFG0, 0x20000));
    EXPECT_EQ(rig.takeStatus(1), accessError);
    EXPECT_TRUE(rig.write(1, RGN_MPL0, 0x600));
    EXPECT_EQ(rig.read(1, RGN_MPL0), 0x600u);
}

TEST(FirewallRegions, OnlyEntryZeroMatchesEveryMaster)
{
    FirewallRig rig;
    programmable(rig);
    // Bit 12 makes an entry match every master. Entry 1 cannot hold it, so 0x1FFF reads back as
    // 0xFFF.
    ASSERT_TRUE(rig.write(1, RGN_MPL1, 0x1FFF));
    EXPECT_EQ(rig.read(1, RGN_MPL1), 0xFFFu);
    ASSERT_TRUE(rig.write(1, RGN_MPL0, 0x1FFF));
    EXPECT_EQ(rig.read(1, RGN_MPL0), 0x1FFFu);

    FirewallRig single;
    single.params["PE_LVL"] = "2";
    single.params["SINGLE_MST"] = "1";
    single.params["SE_LVL"] = "1";
    // With PRIV_SPT and INST_SPT set as in the first rig, the readback differs from it in bit 12
    // alone.
    single.params["PRIV_SPT"] = "1";
    single.params["INST_SPT"] = "1";
    single.build(1);
    ASSERT_TRUE(single.write(0, RGN_MPL0, 0x1FFF));
    EXPECT_EQ(single.read(0, RGN_MPL0), 0xFFFu);
}

TEST(FirewallRegions, BankedSelectionKeepsTheBanksApart)
{
    FirewallRig rig;
    programmable(rig, "2");
    // Every region starts secure: the non-secure bank cannot select one.
    EXPECT_FALSE(rig.write(1, RWE_CTRL, 1, false));
    EXPECT_EQ(rig.takeStatus(1, false), accessError);
    EXPECT_EQ(rig.read(1, RGN_CTRL0, false), 0u); // region 0, secure, not for the non-secure bank
    EXPECT_EQ(rig.takeStatus(1, false), accessError);
    ASSERT_TRUE(rig.write(1, RGN_SCTRL0, 0x2)); // region 1 secure, 2.. non-secure (0 kept)
    EXPECT_TRUE(rig.write(1, RWE_CTRL, 2, false));
    EXPECT_FALSE(rig.write(1, RWE_CTRL, 2, true)); // a non-secure region for the secure bank
    EXPECT_EQ(rig.takeStatus(1, true), accessError);
    EXPECT_TRUE(rig.write(1, RWE_CTRL, 1, true));
    // The banks hold separate selections: selecting region 1 as secure did not move the non-secure
    // bank off region 2.
    EXPECT_EQ(rig.read(1, RWE_CTRL, false), 2u);
    EXPECT_EQ(rig.read(1, RWE_CTRL, true), 1u);
}

TEST(FirewallRegions, ComponentZeroHasItsBuiltInRegions)
{
    FirewallRig rig;
    rig.params["SE_LVL"] = "2";
    rig.params["PE_LVL"] = "2";
    rig.params["MNRS"] = "7";
    rig.params["MXRS"] = "21";
    rig.params["NUM_RGN"] = "7";
    rig.params["NUM_FC"] = "14";
    rig.params["PRIV_SPT"] = "1";
    rig.build(1);
    const FirewallComponent_ns::RegionTable& t = rig.fc(0).regions();
    EXPECT_EQ(t.region(0).enable, 1u);
    EXPECT_EQ(t.region(0).MULnPO2, 1u);
    // The upper bound names the start of the last 4 KB page, 0xF000, not the last byte.
    EXPECT_EQ(t.region(0).upperBound, 0x10000u - 0x1000u);
    EXPECT_EQ(t.region(0).sizeExponent, 21u);
    EXPECT_EQ(t.region(0).mpe[0].MPL, 0x600u);
    EXPECT_EQ(t.region(0).mpe[0].enable, 1u);
    EXPECT_EQ(t.region(1).enable, 0u);
    EXPECT_EQ(t.region(1).mpe[0].MPL, 0u);
    EXPECT_EQ(t.region(1).upperBound, 0xF000u);
    for (uint32_t r : {2u, 3u}) {
        EXPECT_EQ(t.region(r).base, 0x10000u) << r;
        // NUM_FC 14 means 15 components of 0x10000 bytes each, so the last page of the whole block
        // starts at 0xEF000.
        EXPECT_EQ(t.region(r).upperBound, 15u * 0x10000 - 0x1000) << r;
        EXPECT_EQ(t.region(r).enable, 0u) << r;
        EXPECT_EQ(t.region(r).security, 1u) << r;
    }
    EXPECT_EQ(t.region(4).base, 0u);
    EXPECT_EQ(t.region(4).upperBound, 1u);
}

} // namespace
