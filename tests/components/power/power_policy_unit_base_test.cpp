// The shared front end of a power policy unit, seen through a Qelt v1
// unit: the access path and its traces, the debug view, reset order and
// the ports.

#include <gtest/gtest.h>

#include "framework/register_map.h"
#include "tests/components/power/qelt_fixture.h"

namespace {

using qelttest::Unit;
using clocktest::TraceListener;

// Records accesses from its construction onwards, so the tests build it after their setup writes
// and those do not appear in the counts.
struct Traces {
    explicit Traces(Qeltv1NS::Qeltv1& u)
        : reads(u.traceRegRead), writes(u.traceRegWrite), readOnly(u.traceWriteToReadOnlyRegister),
          writeOnly(u.traceReadToWriteOnlyRegister), missing(u.traceAccessToUnimplementedRegister)
    {
    }
    // Sums all five sources, so comparing it with the expected number of one kind also proves that
    // no other kind was traced.
    size_t total() const
    {
        return reads.records.size() + writes.records.size() + readOnly.records.size() + writeOnly.records.size() +
               missing.records.size();
    }
    TraceListener reads, writes, readOnly, writeOnly, missing;
};

TEST(PowerPolicyUnitBase, AnythingButAnAlignedWordAbortsWithoutEffectOrTrace)
{
    Unit u;
    u.write(qelttest::PMER, 1);
    Traces t(*u.unit);
    // Width code 2 is the word that the fixture's read and write use. The first three cases have a
    // good offset and a wrong width, 0x002 has the right width but is not a multiple of four, and
    // 0x00C shows that a wrong width aborts before the missing register is traced.
    struct Case {
        uint64_t offset;
        int width;
    } cases[] = {{0x004, 0}, {0x004, 1}, {0x004, 3}, {0x002, 2}, {0x00C, 0}};
    for (const Case& c : cases) {
        EXPECT_FALSE(u.access(c.offset, c.width, false).result.isOK()) << c.offset << "/" << c.width;
        // The write carries 0 while PMER holds 1, so a write that slipped through at 0x004 would
        // show in the final read.
        EXPECT_FALSE(u.access(c.offset, c.width, true, 0).result.isOK()) << c.offset << "/" << c.width;
    }
    // The total is taken before PMER is read, because that read is a traced access itself.
    EXPECT_EQ(0u, t.total());
    EXPECT_EQ(1u, u.read(qelttest::PMER));
}

TEST(PowerPolicyUnitBase, MissingRegistersReadZeroAndTraceTheirAddress)
{
    Unit u;
    Traces t(*u.unit);
    // Each offset is written and then read, which gives six records: even indexes are writes, odd
    // ones reads, and record 5 is the read of 0xFFFC. Writing all ones first shows that nothing is
    // stored.
    for (uint64_t offset : {0x00Cu, 0x1000u, 0xFFFCu}) {
        const qelttest::Access r = u.access(offset, 2, true, 0xFFFFFFFF);
        EXPECT_TRUE(r.result.isOK());
        const qelttest::Access a = u.access(offset, 2, false);
        EXPECT_TRUE(a.result.isOK());
        EXPECT_EQ(0u, a.value);
    }
    ASSERT_EQ(6u, t.missing.records.size());
    EXPECT_EQ((std::vector<uint64_t>{0, 0xC}), t.missing.records[0]);   // READ false
    EXPECT_EQ((std::vector<uint64_t>{1, 0xC}), t.missing.records[1]);   // READ true
    EXPECT_EQ((std::vector<uint64_t>{1, 0xFFFC}), t.missing.records[5]);
    EXPECT_EQ(6u, t.total());
}

TEST(PowerPolicyUnitBase, ReadOnlyWritesAreRefusedAndClearsTraceTheValueAfterTheHook)
{
    Unit u(qelttest::dynamicParams());
    u.reset();
    u.write(qelttest::PWPR, 11); // refused: AISR bit 0, ISR bit 7
    Traces t(*u.unit);
    const uint32_t status = u.read(qelttest::PWSR);
    u.write(qelttest::PWSR, 0xFFFFFFFF);
    EXPECT_EQ(status, u.read(qelttest::PWSR));
    ASSERT_EQ(1u, t.readOnly.records.size());
    EXPECT_EQ(0x8u, t.readOnly.records[0][0]);
    // The two reads are those of PWSR around the refused write, which counts as a read-only access
    // and not as a write.
    EXPECT_EQ(2u, t.reads.records.size());
    EXPECT_EQ(0u, t.writes.records.size());

    // Writing ones clears bits here. AISR bit 0 is not touched by this write, so the interrupt
    // line stays set until AISR is cleared as well.
    u.write(qelttest::ISR, 0xFFFFFFFF);
    EXPECT_EQ(ke::Signal::Set, u.irq.state) << "AISR still holds an event";
    u.write(qelttest::AISR, 0x1);
    // A write record holds the offset, the value before and the value after.
    ASSERT_EQ(2u, t.writes.records.size());
    EXPECT_EQ(0x38u, t.writes.records[0][0]);
    EXPECT_EQ(0x80u, t.writes.records[0][1]); // before
    EXPECT_EQ(0x0u, t.writes.records[0][2]);  // after the clear, not the value written
    EXPECT_EQ(0x3Cu, t.writes.records[1][0]);
    EXPECT_EQ(0x1u, t.writes.records[1][1]);
    EXPECT_EQ(0x0u, t.writes.records[1][2]);
    EXPECT_EQ(0u, u.read(qelttest::ISR)) << "the summary goes with the last AISR bit";
    EXPECT_EQ(ke::Signal::Clear, u.irq.state);
}

TEST(PowerPolicyUnitBase, TheDebugViewShowsTheFrameAndTakesTheSamePath)
{
    Unit u;
    QeltBaseNS::QeltBase_TUVO& view = u.unit->debugView();
    const auto& entries = view.getRegisterEntries();
    ASSERT_EQ(38u, entries.size());
    EXPECT_EQ("QELT_PWPR", entries.front()->name);
    EXPECT_EQ(0x000u, entries.front()->tag);
    EXPECT_EQ("QELT_CIDR_3", entries.back()->name);
    EXPECT_EQ(0xFFCu, entries.back()->tag);
    EXPECT_EQ("Default", entries.front()->group);

    Traces t(*u.unit);
    uint32_t value = 0;
    EXPECT_EQ(0, view.debugRegRead(0xFE0, &value));
    EXPECT_EQ(0xC9u, value);
    EXPECT_EQ(1u, t.reads.records.size());
    // PWSR is read-only, so this write has no effect, yet the call returns 0 just as a successful
    // one does; only the trace tells the two apart.
    value = 1;
    EXPECT_EQ(0, view.debugRegWrite(0x008, &value)); // refused, still ok
    EXPECT_EQ(1u, t.readOnly.records.size());
    EXPECT_EQ(0, view.debugRegRead(0x00C, &value));
    EXPECT_EQ(0u, value);
}

TEST(PowerPolicyUnitBase, ResetRestoresEveryRegisterWithoutTraceThenRunsTheUnitsStep)
{
    Unit u;
    u.write(qelttest::PMER, 1);
    u.write(qelttest::PTCR, 3);
    Traces t(*u.unit);
    u.reset();
    // Checked before the reads below, which would add records of their own.
    EXPECT_EQ(0u, t.total());
    EXPECT_EQ(0u, u.read(qelttest::PMER));
    EXPECT_EQ(0u, u.read(qelttest::PTCR));
    EXPECT_EQ(0x3Au, u.read(qelttest::IMR)); // the unit's own step ran after
    EXPECT_TRUE(u.unit->isSmpenAsserted());
}

TEST(PowerPolicyUnitBase, PortsAndTheBusSlave)
{
    Unit u;
    EXPECT_EQ(nullptr, u.unit->lookupPort("smpen"));
    EXPECT_EQ(nullptr, u.unit->lookupPort("standbywfi"));
    for (const char* name : {"pvbus_s", "wakerequest", "irq", "powerdown", "qelthwstat", "devpactive", "reset_in",
                             "dev_clk_en_out", "dev_emu_clk_en_out", "dev_poresetn_out", "dev_ret_resetn_out",
                             "dev_warm_resetn_out", "dev_isolaten_out", "dev_emu_isolaten_out"})
        EXPECT_NE(nullptr, u.unit->lookupPort(name)) << name;
    ASSERT_NE(nullptr, u.unit->busSlave());
    EXPECT_EQ("busslave", u.unit->busSlave()->getName());
    // The qualified name calls the base's own version without virtual dispatch, so the answer is
    // the base default and not that of the Qelt v1 unit.
    EXPECT_FALSE(u.unit->QeltBaseNS::PowerPolicyUnitBase::opModesSupported());
}

} // namespace
