// Interrupt events under their masks, `irq`, and the OFF lock.

#include <gtest/gtest.h>

#include "tests/components/power/qelt_fixture.h"

namespace {

using namespace qelttest;
using clocktest::TraceListener;
using Qeltv1NS::LOCK_ACTIVE;
using Qeltv1NS::LOCK_DISABLE;
using Qeltv1NS::LOCK_DISABLE_ONETIME;
using Qeltv1NS::LOCK_ENABLE;

// Each test builds its own Unit, resets it, sets the masks, causes an event by a PWPR write or a
// device activity change, and reads the outcome back. An event passes its mask before it is
// recorded: IMR guards ISR and AIMR guards AISR, and a 0 bit lets the event through. AISR events
// also raise summary bit 7 of ISR, and `irq` follows ISR. Lock tests attach a TraceListener on the
// lock status trace and compare the whole sequence, so the moment of attaching decides what the
// sequence holds.
typedef std::vector<uint64_t> Values;

TEST(Qeltv1Interrupts, AStaticTransitionReachingThePolicy)
{
    // AIMR stays at its reset value here, which keeps the completed static transition out of AISR
    // and so keeps bit 7 out of ISR.
    Unit masked;
    masked.reset();
    masked.write(PWPR, 0x8);
    EXPECT_EQ(0x1u, masked.read(ISR));
    EXPECT_EQ(0u, masked.read(AISR));
    EXPECT_EQ(ke::Signal::Set, masked.irq.state);

    Unit u;
    u.reset();
    u.write(AIMR, 0);
    u.write(PWPR, 0x8);
    // 0x81 is bit 0 for the policy reached plus bit 7 for the unmasked AISR event.
    EXPECT_EQ(0x81u, u.read(ISR));
    EXPECT_EQ(0x8u, u.read(AISR));
    u.write(ISR, 0x1);
    // Clearing bit 0 leaves 0x80 in ISR, and one remaining bit is enough to hold the line.
    EXPECT_EQ(ke::Signal::Set, u.irq.state);
    u.write(AISR, 0x8); // the last AISR bit takes the summary with it
    EXPECT_EQ(0u, u.read(ISR));
    EXPECT_EQ(ke::Signal::Clear, u.irq.state);

    // irq keeps its level across a reset.
    masked.reset();
    EXPECT_EQ(ke::Signal::Set, masked.irq.state);
    // ISR is empty although the line is still set, so after a reset the level is no proof of a
    // recorded event.
    EXPECT_EQ(0u, masked.read(ISR));
}

TEST(Qeltv1Interrupts, ADynamicDenyWhereTheVariantLacksTheBitStillShowsTheSummary)
{
    const struct {
        const Qeltv1NS::Qeltv1RegisterSet* set;
        // Value AISR should show: 0x4 where the variant has the dynamic deny bit, 0 where it has
        // not.
        uint32_t aisr;
    } cases[] = {{&Qeltv1NS::Qeltv1BaseRegisters, 0}, {&Qeltv1NS::Qeltv1PellorCoreRegisters, 0x4}};
    for (const auto& c : cases) {
        Unit u(dynamicParams(), *c.set);
        u.reset();
        u.write(AIMR, 0);
        // The one queued answer, 1, denies the request that the activity change causes, so the
        // unit stays in mode 0.
        u.device.answers = {1};
        u.device.activity(0x100);
        EXPECT_EQ(0u, u.status()) << c.set->name;
        EXPECT_EQ(c.aisr, u.read(AISR)) << c.set->name;
        // The summary comes from the event and not from the stored AISR bits: with the base set
        // AISR reads 0 and ISR still reads 0x80.
        EXPECT_EQ(0x80u, u.read(ISR)) << c.set->name;
        EXPECT_EQ(ke::Signal::Set, u.irq.state) << c.set->name;
    }
}

TEST(Qeltv1Interrupts, TheLockHoldsALowModeUntilUnlocked)
{
    Unit u(dynamicParams());
    u.reset();
    u.device.activity(0x100);
    ASSERT_EQ(8u, u.status());
    TraceListener lock(u.unit->traceOffLockStatus);
    // 0x1100 is the lock enable (bit 12) with dynamic operation (bit 8) and policy OFF. In ON the
    // lock is armed but not yet active.
    u.write(PWPR, 0x1100); // arm while ON
    EXPECT_EQ(Values{LOCK_ENABLE}, column(lock));
    u.device.activity(0x1);
    EXPECT_EQ(0u, u.status());
    EXPECT_EQ((Values{LOCK_ENABLE, LOCK_ACTIVE}), column(lock));
    EXPECT_EQ(0x1000u, u.read(PWSR) & 0x1000);

    // The blocked request is remembered: the UNLK write below takes the unit to ON with no further
    // activity change.
    u.device.activity(0x100);
    EXPECT_EQ(0u, u.status()) << "locked";
    u.write(UNLK, 1);
    EXPECT_EQ((Values{LOCK_ENABLE, LOCK_ACTIVE, LOCK_DISABLE_ONETIME}), column(lock));
    EXPECT_EQ(8u, u.status()) << "the pending request runs";
    EXPECT_EQ(1u, u.read(UNLK));
    // A one-time unlock opens the lock but keeps it armed, unlike clearing bit 12 in PWPR.
    EXPECT_TRUE(u.unit->offLockArmed());
}

TEST(Qeltv1Interrupts, ArmingInOffWhileAskingForOnReportsTheBlockOnce)
{
    Unit u(dynamicParams());
    u.reset();
    // With nothing masked, an empty ISR further down means that no event was raised, not that one
    // was hidden.
    u.write(IMR, 0);
    // 0x1108 asks for ON with the lock enabled. The unit is already in OFF, so the lock takes hold
    // first and the move to ON is blocked, which sets bit 5.
    u.write(PWPR, 0x1108);
    EXPECT_EQ(0u, u.status());
    EXPECT_EQ(0x20u, u.read(ISR));
    EXPECT_EQ(ke::Signal::Set, u.irq.state);
    u.write(ISR, 0x20);
    EXPECT_EQ(ke::Signal::Clear, u.irq.state);
    u.write(PWPR, 0x1108);
    EXPECT_EQ(0u, u.read(ISR)) << "blocked silently";
    EXPECT_EQ(ke::Signal::Clear, u.irq.state);

    TraceListener lock(u.unit->traceOffLockStatus);
    u.write(PWPR, 0x108); // clearing OFF_LOCK_EN unlocks
    // Unlocking through PWPR traces LOCK_DISABLE, where an UNLK write traces LOCK_DISABLE_ONETIME.
    EXPECT_EQ(Values{LOCK_DISABLE}, column(lock));
    EXPECT_EQ(0u, u.read(PWSR) & 0x1000);
    EXPECT_EQ(8u, u.status());
}

TEST(Qeltv1Interrupts, EmulatedExitsRecordOnlyTheirOwnEvent)
{
    // Answer 0 accepts the exit and gives ISR bit 3; answer 1 denies it and gives bit 4.
    const struct {
        uint32_t answer;
        uint32_t isr;
    } cases[] = {{0, 0x8}, {1, 0x10}};
    for (const auto& c : cases) {
        ke::Params p;
        p["off_emu"] = "1";
        Unit u(p);
        u.reset();
        u.write(PWPR, 0x1);
        ASSERT_EQ(1u, u.status());
        u.write(IMR, 0);
        u.write(AIMR, 0);
        u.write(PWCR, 1);
        // Entering mode 1 may have left events behind, so both registers are emptied before the
        // exit under test.
        u.write(ISR, 0xFFFFFFFF);
        u.write(AISR, 0xFFFFFFFF);
        u.device.answers = {c.answer};
        u.write(PWPR, 0x0);
        EXPECT_EQ(c.isr, u.read(ISR)) << c.answer;
        // AIMR is 0, so a general accept or deny event would show here and in ISR bit 7.
        EXPECT_EQ(0u, u.read(AISR)) << c.answer;
    }
}

TEST(Qeltv1Interrupts, AnEmulatedExitRunsWhileLockedAndLeavesTheLockAlone)
{
    ke::Params p = dynamicParams();
    p["off_emu"] = "2";
    Unit u(p);
    u.reset();
    u.device.activity(0x100);
    u.write(PWPR, 0x1101); // floor OFF_EMU, armed while ON
    // Dropping the ON request brings the unit down to its floor, mode 1, where the armed lock
    // becomes active.
    u.device.activity(0x1);
    ASSERT_EQ(1u, u.status());
    ASSERT_EQ(0x1000u, u.read(PWSR) & 0x1000);
    u.write(IMR, 0);
    u.write(AIMR, 0);
    u.write(ISR, 0xFFFFFFFF);
    u.write(AISR, 0xFFFFFFFF);
    // Attached after the lock took hold, so the sequence holds what the next write causes and
    // nothing earlier.
    TraceListener lock(u.unit->traceOffLockStatus);
    // The floor moves from 1 to 0 and the unit follows it despite the active lock.
    u.write(PWPR, 0x1100);
    EXPECT_EQ(0u, u.status());
    EXPECT_EQ((Values{LOCK_ENABLE, LOCK_ACTIVE}), column(lock)) << "re-armed on the write only";
    EXPECT_EQ(0x8u, u.read(ISR)) << "EMU_ACCEPT only";
    EXPECT_EQ(0u, u.read(AISR));
}

TEST(Qeltv1Interrupts, UnlockTracesEveryTimeEvenWithoutALock)
{
    Unit u;
    u.reset();
    TraceListener lock(u.unit->traceOffLockStatus);
    // Writing 0 leaves no trace, so three writes give two entries.
    u.write(UNLK, 0);
    u.write(UNLK, 1);
    u.write(UNLK, 1);
    EXPECT_EQ((Values{LOCK_DISABLE_ONETIME, LOCK_DISABLE_ONETIME}), column(lock));
}

TEST(Qeltv1Interrupts, RevDDecidesWhetherReachingThePolicyDynamicallyIsReported)
{
    for (const char* revD : {"true", "false"}) {
        ke::Params p = dynamicParams();
        p["RevD_support"] = revD;
        Unit u(p);
        u.reset();
        u.write(IMR, 0);
        u.write(PWPR, 0x102); // floor MEM_RET, dynamic
        u.device.activity(0x100);
        // Drops what the way up to ON recorded, so that bit 5 below can come from the return
        // alone.
        u.write(ISR, 0xFFFFFFFF);
        u.device.activity(0x1); // back to the policy, outside the lock
        EXPECT_EQ(std::string(revD) == "true" ? 0u : 0x20u, u.read(ISR) & 0x20) << revD;
    }
}

} // namespace
