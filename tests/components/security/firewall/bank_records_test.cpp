// The firewall-wide registers with the interrupt status they drive, and
// each component's fault and monitor records.

#include "firewall_rig.h"

#include <gtest/gtest.h>

namespace {

using FirewallComponent_ns::AccessKind;
using fwtest::FirewallRig;
using fwtest::InterruptStatus;
namespace Mpl = FirewallComponent_ns::Mpl;

// Builds firewalls of one to three components, provokes faults and follows them into the
// registers. An error in component n sets a bit in its status word, which sets bit n of FW_INT_ST
// and drives the interrupt; the component's mask word stops that path but not the tamper signal.
// Fault and monitor records are queues whose address and property registers show the oldest entry
// until a write to the control register releases it. Parameters must be in place before build().
// Firewall-wide registers are reached through rig.bank, a component's own through rig.read and
// rig.write.
constexpr uint32_t FW_CTRL = 0x000, FW_INT_ST = 0xD90, IIDR = 0xFC8, AIDR = 0xFCC;
// One status word per component, four bytes apart: component 2 has 0xD08, and its mask word is at
// 0xE08.
constexpr uint32_t intSt(uint32_t n) { return 0xD00 + 4 * n; }
constexpr uint32_t intMsk(uint32_t n) { return 0xE00 + 4 * n; }
// These offsets count from the start of one component's registers and go with rig.read and
// rig.write, not with rig.bank.
constexpr uint32_t PE_CTRL = 0x100, PE_ST = 0x104, FE_TAL = 0x180, FE_TAU = 0x184, FE_TP = 0x188, FE_MID = 0x18C,
                   FE_CTRL = 0x190, ME_CTRL = 0x200, ME_ST = 0x204, EDR_TAL = 0x260, EDR_TAU = 0x264,
                   EDR_TP = 0x268, EDR_CTRL = 0x26C, LD_CTRL = 0x010;

// Fills in the parameters and builds; list entry n belongs to component n, so FC 0 has protection
// level 2, FC 1 has 0 and FC 2 has 1. Settings a test wants to add must go into `rig.params`
// before the call.
FirewallRig& threeComponents(FirewallRig& rig, const char* lde = "1")
{
    rig.params["LDE_LVL"] = lde;
    rig.params["PE_LVL"] = "2,0,1";
    rig.params["ME_LVL"] = "1,1,1";
    // FC 2 has protection level 1, for which a missing CONFIG_FILE is reported as an error, so a
    // path is named even though no such file exists.
    rig.params["CONFIG_FILE"] = "/nonexistent/velmora_regions.json";
    return rig.build(3);
}

TEST(FirewallBank, AnAccessErrorRaisesStatusPendingAndTheInterrupt)
{
    FirewallRig rig;
    threeComponents(rig);
    rig.read(2, 0x000); // FC 2 has no register there
    EXPECT_EQ(rig.bank->read(intSt(2), true), 0x8u);
    // Component 2 is bit 2 of the pending word, hence 0x4, while the 0x8 above is the access error
    // bit within that component's own word.
    EXPECT_EQ(rig.bank->read(FW_INT_ST, true), 0x4u);
    ASSERT_FALSE(rig.irq.empty());
    EXPECT_EQ(rig.irq.back(), InterruptStatus::Set);
    // Status bits are cleared by writing 1 to them. This was the sole one set, so the pending bit
    // and the interrupt go with it.
    EXPECT_TRUE(rig.bank->write(intSt(2), 0x8, true));
    EXPECT_EQ(rig.bank->read(intSt(2), true), 0u);
    EXPECT_EQ(rig.bank->read(FW_INT_ST, true), 0u);
    EXPECT_EQ(rig.irq.back(), InterruptStatus::Clear);
}

TEST(FirewallBank, AMaskedErrorStillTampers)
{
    FirewallRig rig;
    threeComponents(rig);
    ASSERT_TRUE(rig.bank->write(intMsk(2), 0x8, true));
    rig.read(2, 0x000);
    // A masked error is not recorded at all, so it cannot show up later when the mask is lifted.
    EXPECT_EQ(rig.bank->read(intSt(2), true), 0u);
    EXPECT_TRUE(rig.irq.empty());
    ASSERT_EQ(rig.tamper.size(), 1u);
    EXPECT_EQ(rig.tamper[0], InterruptStatus::Set);
}

TEST(FirewallBank, MasksKeepTheImplementedBits)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2,0,1";
    rig.params["ME_LVL"] = "1,1,0";
    rig.build(3);
    // A protection level brings bits 0 to 2 and a monitor level bits 3 and 4. FC 0 has both and
    // keeps 0x1F, FC 1 has just the monitor and keeps 0x18, FC 2 has just protection and keeps
    // 0x7.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0x1F}, {1, 0x18}, {2, 0x7}};
    for (const auto& c : cases) {
        ASSERT_TRUE(rig.bank->write(intMsk(c.first), 0x1F, true));
        EXPECT_EQ(rig.bank->read(intMsk(c.first), true), c.second) << c.first;
    }
}

TEST(FirewallBank, ControlClearsTheErrorResponseForGood)
{
    FirewallRig rig;
    threeComponents(rig);
    EXPECT_TRUE(rig.bank->errorResponse());
    EXPECT_EQ(rig.bank->read(FW_CTRL, true), 1u);
    EXPECT_TRUE(rig.bank->write(FW_CTRL, 0x2, true));
    EXPECT_FALSE(rig.bank->errorResponse());
    EXPECT_EQ(rig.bank->read(FW_CTRL, true), 2u);
    EXPECT_TRUE(rig.bank->write(FW_CTRL, 0x7, true));
    // Writing bit 0 back to 1 changes what the register reads but not the behaviour, so
    // errorResponse() and not the register tells which response is in force.
    EXPECT_FALSE(rig.bank->errorResponse());
    EXPECT_EQ(rig.bank->read(FW_CTRL, true), 3u); // the write mask
    EXPECT_FALSE(rig.bank->write(0x004, 1, true)); // FW_ST is read-only
    EXPECT_FALSE(rig.bank->write(0x800, 1, true)); // nothing there
}

TEST(FirewallBank, LockdownThreeRefusesControlAndMasksButNotStatus)
{
    FirewallRig rig;
    threeComponents(rig);
    // The error is caused before the lockdown so that there is a status bit to clear afterwards.
    rig.read(2, 0x000);
    // The lockdown is set in FC 0, and it is FC 0 that governs the firewall-wide registers.
    ASSERT_TRUE(rig.write(0, LD_CTRL, 3));
    // Removes the tamper event of the read above; the two counted below are then the two refused
    // writes.
    rig.tamper.clear();
    EXPECT_FALSE(rig.bank->write(FW_CTRL, 0, true));
    EXPECT_TRUE(rig.bank->errorResponse());
    EXPECT_FALSE(rig.bank->write(intMsk(2), 0x8, true));
    EXPECT_EQ(rig.bank->read(intMsk(2), true), 0u);
    EXPECT_EQ(rig.bank->read(intSt(0), true), 0x8u); // FC 0 took the refusals
    EXPECT_EQ(rig.tamper.size(), 2u);
    // Status stays writable under lockdown, so a pending interrupt can still be acknowledged.
    EXPECT_TRUE(rig.bank->write(intSt(2), 0x8, true));
    EXPECT_EQ(rig.bank->read(intSt(2), true), 0u);
}

TEST(FirewallBank, IdentificationAndTamperRegisters)
{
    FirewallRig rig;
    threeComponents(rig);
    EXPECT_EQ(rig.bank->read(IIDR, true) >> 12, 0x00151u);
    EXPECT_EQ(rig.bank->read(IIDR, false), rig.bank->read(IIDR, true));
    EXPECT_EQ(rig.bank->read(AIDR, true), 0u);
    EXPECT_TRUE(rig.bank->write(0xEA4, 0x80000001, true)); // bit 31 never set: no effect
    // The write above reports success although nothing is stored, so its result does not show that
    // the value was taken.
    EXPECT_EQ(rig.bank->read(0xEA4, true), 0u);
    // The qualified name is needed: the FW_CTRL of this file is a bus offset, while cell() takes
    // the bank's own identifier.
    EXPECT_EQ(rig.bank->cell(Firewall_ns::FirewallRegisterBank::FW_CTRL).row->name, std::string("FW_CTRL"));
}

TEST(FirewallBank, BankedStatusPerSecurity)
{
    FirewallRig rig;
    // Level 2 gives the status word one copy for secure and one for non-secure access. The
    // non-secure read below leaves the secure copy at 0.
    rig.params["SE_LVL"] = "2";
    rig.params["ME_LVL"] = "1";
    rig.build(1);
    rig.read(0, 0x000, false);
    EXPECT_EQ(rig.bank->read(intSt(0), false), 0x8u);
    EXPECT_EQ(rig.bank->read(intSt(0), true), 0u);
}

// ---- records ----

AccessKind kind(uint32_t bit, uint32_t master = 7) { return AccessKind{bit, master}; }

TEST(FirewallRecords, QueuesFollowTheSecurityLevel)
{
    FirewallRig one;
    one.params["SE_LVL"] = "1";
    one.params["PE_LVL"] = "2";
    one.build(1);
    one.fc(0).fault().report(kind(Mpl::nsUnprivRead), false, 0x1000, 0);
    // A single security level means a single queue.
    EXPECT_EQ(one.read(0, FE_TAL, false), 0x1000u); // the single queue

    FirewallRig two;
    two.params["SE_LVL"] = "2";
    two.params["PE_LVL"] = "2";
    two.build(1);
    two.fc(0).fault().report(kind(Mpl::nsUnprivWrite), false, 0x2000, 0);
    // With two levels a non-secure fault goes to the non-secure queue, and the secure view stays
    // empty.
    EXPECT_EQ(two.read(0, FE_CTRL, true), 0u);
    EXPECT_EQ(two.read(0, FE_CTRL, false), 0xC0000000u);
}

TEST(FirewallRecords, FaultRegistersShowTheOldestFault)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2";
    rig.build(1);
    FirewallComponent_ns::FaultRecord& fault = rig.fc(0).fault();
    ASSERT_TRUE(fault.report(kind(Mpl::sPrivWrite, 0x42), true, 0x123456780ull, 0));
    // Bit 30 is set while a fault is held and bit 31 joins it when that fault is the last one: one
    // fault gives 0xC0000000, two give 0x40000000, none gives 0.
    EXPECT_EQ(rig.read(0, FE_CTRL), 0xC0000000u);
    ASSERT_TRUE(fault.report(kind(Mpl::sUnprivRead), false, 0x5000, 0));
    EXPECT_EQ(rig.read(0, FE_CTRL), 0x40000000u);
    // The address 0x123456780 is split into its low 32 bits here and the remaining 0x1 in FE_TAU.
    EXPECT_EQ(rig.read(0, FE_TAL), 0x23456780u);
    EXPECT_EQ(rig.read(0, FE_TAU), 0x1u);
    EXPECT_EQ(rig.read(0, FE_TP), 1u << 16 | 1u << 17 | 1u << 18 | 1u << 21);
    EXPECT_EQ(rig.read(0, FE_MID), 0x42u);
    EXPECT_FALSE(fault.report(kind(Mpl::sUnprivRead), false, 0, 2)); // kind 2 is not stored
    // Mended: FE_CTRL bit 0 releases the oldest fault.
    EXPECT_TRUE(rig.write(0, FE_CTRL, 1));
    EXPECT_EQ(rig.read(0, FE_TAL), 0x5000u);
    EXPECT_TRUE(rig.write(0, FE_CTRL, 2));
    // The write of 2 has bit 0 clear and releases nothing, so the remaining fault is still shown.
    EXPECT_EQ(rig.read(0, FE_CTRL), 0xC0000000u);
}

TEST(FirewallRecords, AFullFaultRecordRaisesStatusBitTwo)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2";
    rig.build(1);
    FirewallComponent_ns::FaultRecord& fault = rig.fc(0).fault();
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_TRUE(fault.report(kind(Mpl::sUnprivRead), false, i, 0));
    // Filling the record to its 256 entries is not yet an error; the status bit comes with the
    // report that finds no room.
    EXPECT_EQ(rig.status(0), 0u);
    EXPECT_FALSE(fault.report(kind(Mpl::sUnprivRead), false, 256, 0));
    EXPECT_EQ(rig.status(0), InterruptStatus::recordFull);
    ASSERT_TRUE(rig.write(0, FE_CTRL, 1)); // released, the next is kept again
    EXPECT_TRUE(fault.report(kind(Mpl::sUnprivRead), false, 257, 0));
}

TEST(FirewallRecords, ProtectionControlFaultBits)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2";
    rig.build(1);
    EXPECT_EQ(rig.read(0, PE_ST), 0xDu); // bits 3:2 start at 3, bit 0 set
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x1F));
    EXPECT_EQ(rig.read(0, PE_ST), 0x1Fu);
    // PE_CTRL does not read back what was written: it gives 3 after 0x1F and 0 after 0x07, while
    // bits 3:2 of PE_ST stay at 3 throughout.
    EXPECT_EQ(rig.read(0, PE_CTRL), 0x3u);
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x07));
    EXPECT_EQ(rig.read(0, PE_ST), 0xCu);
    EXPECT_EQ(rig.read(0, PE_CTRL), 0x0u);
}

TEST(FirewallRecords, MonitorLogsErrorsWhileEnabled)
{
    FirewallRig rig;
    // Two components that differ where it matters: FC 0 has monitor level 1 and FC 1 has level 2
    // with 32-bit MXRS, so one drops addresses and the other keeps them.
    rig.params["PE_LVL"] = "2,2";
    rig.params["ME_LVL"] = "1,2";
    rig.params["MXRS"] = "12,32";
    rig.params["PRIV_SPT"] = "1,1";
    rig.params["SE_LVL"] = "1";
    rig.build(2);
    FirewallComponent_ns::MonitorRecord& m1 = rig.fc(0).monitor();
    // report() returns true with the monitor disabled as well, so its result does not say that an
    // entry was logged.
    EXPECT_TRUE(m1.report(kind(Mpl::nsPrivWrite, 3), false, 0x123456780ull));
    EXPECT_EQ(rig.read(0, EDR_CTRL), 0u); // not enabled: nothing logged
    // Taken before the enable, because switching the monitor on must move the decision group to a
    // new generation.
    const uint64_t generation = rig.fc(0).decisionGroup().generation();
    ASSERT_TRUE(rig.write(0, ME_CTRL, 0x80000000));
    EXPECT_NE(rig.fc(0).decisionGroup().generation(), generation);
    EXPECT_EQ(rig.read(0, ME_ST), 0x80000000u);
    EXPECT_TRUE(m1.report(kind(Mpl::nsPrivWrite, 3), false, 0x123456780ull));
    EXPECT_EQ(rig.read(0, EDR_TAL), 0u); // ME_LVL 1 keeps no address
    EXPECT_EQ(rig.read(0, EDR_TAU), 0u);
    EXPECT_EQ(rig.takeStatus(0), InterruptStatus::accessError);
    // The reporting master, 3, sits in the low bits of EDR_TP; the fault record has FE_MID for
    // that instead.
    EXPECT_EQ(rig.read(0, EDR_TP), 3u | 1u << 17 | 1u << 21);

    ASSERT_TRUE(rig.write(1, ME_CTRL, 0x80000000));
    rig.fc(1).monitor().report(kind(Mpl::sUnprivFetch, 1), true, 0x123456780ull);
    // The second entry waits behind the first: the registers go on showing 0x123456780 until bit 0
    // of EDR_CTRL is written, and then show 0x40.
    rig.fc(1).monitor().report(kind(Mpl::sUnprivRead, 2), false, 0x40);
    EXPECT_EQ(rig.read(1, EDR_TAU), 0x1u); // ME_LVL 2, MXRS 32
    EXPECT_EQ(rig.read(1, EDR_TAL), 0x23456780u);
    EXPECT_EQ(rig.read(1, EDR_CTRL), 0x40000000u);
    EXPECT_TRUE(rig.write(1, EDR_CTRL, 2)); // bit 0 clear: nothing removed
    EXPECT_EQ(rig.read(1, EDR_TAL), 0x23456780u);
    EXPECT_TRUE(rig.write(1, EDR_CTRL, 1));
    EXPECT_EQ(rig.read(1, EDR_TAL), 0x40u);
    EXPECT_EQ(rig.read(1, EDR_CTRL), 0xC0000000u);
    ASSERT_TRUE(rig.write(1, ME_CTRL, 0));
    EXPECT_EQ(rig.read(1, ME_ST), 0u);
}

TEST(FirewallRecords, SurviveAReset)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2";
    rig.params["ME_LVL"] = "2";
    rig.params["LDE_LVL"] = "1";
    rig.build(1);
    rig.fc(0).fault().report(kind(Mpl::sUnprivRead), false, 0x100, 0);
    // The monitor has to be on before the report below, or there would be no entry to survive.
    ASSERT_TRUE(rig.write(0, ME_CTRL, 0x80000000));
    rig.fc(0).monitor().report(kind(Mpl::sUnprivRead), false, 0x200);
    // Sets bit 4 of PE_ST, which is clear in the starting value 0xD. The 0x1C read at the end
    // therefore proves that the reset did not put the starting value back.
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x12));
    rig.fc(0).reset();
    rig.bank->resetTamperRegisters();
    EXPECT_EQ(rig.read(0, FE_TAL), 0x100u);
    EXPECT_EQ(rig.read(0, EDR_TAL), 0x200u);
    EXPECT_EQ(rig.read(0, ME_ST), 0x80000000u);
    EXPECT_EQ(rig.read(0, PE_ST) & 0x1Fu, 0x1Cu);
}

} // namespace
