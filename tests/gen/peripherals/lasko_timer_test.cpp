// The Lasko timer driven through its bus port by a test master, clocked at
// 1 MHz on the fake scheduler, with a probe on its interrupt.
#include "gen/peripherals/component_lasko_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/kelvor/debug_table_records.h"
#include "gen/peripherals/component_counter_module.h"
#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Lasko_Timer;
using periphtest::us;
typedef Component__Lasko_Timer T;

// At 1 MHz one clock tick lasts 1 us of simulated time, so ticks(n) moves the scheduler by n * us.
// env and clock are declared before the timer and so outlive it.
struct TimerRig {
    // The clock is set and the interrupt probe connected before init() and reset(), so irq_out can
    // be observed from the first reset on.
    explicit TimerRig(const ke::Params& params = ke::Params()) : clock(1e6)
    {
        timer.reset(new T("top:timer0", &env.context, params));
        clockOut.connect(*timer->findPort("clock"));
        clockOut.setClock(&clock);
        irq.line.connect(*timer->findPort("irq_out"));
        bus.reset(new periphtest::BusProbe(*timer->findPort("pvbus")));
        control.reset(new periphtest::ControlDriver(*timer));
        control->port.init();
        control->port.reset(0);
    }
    // terminate() comes while the bus probe and the timer still exist; the probe is then dropped
    // before the timer whose port it was built on.
    ~TimerRig()
    {
        control->port.terminate();
        bus.reset();
    }
    void ticks(uint64_t n) { env.scheduler.advance(n * us); }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }

    fakeenv::Environment env;
    clocktest::TestClock clock;
    ke::ClockSignal clockOut;
    periphtest::LineProbe irq;
    std::unique_ptr<T> timer;
    std::unique_ptr<periphtest::BusProbe> bus;
    std::unique_ptr<periphtest::ControlDriver> control;
};

TEST(LaskoTimer, AfterResetItIsStoppedPeriodicAndQuiet)
{
    TimerRig r;
    EXPECT_EQ(0u, r.reg(T::TimerControl));
    EXPECT_EQ(0u, r.reg(T::TimerReload));
    EXPECT_EQ(0u, r.reg(T::TimerStatusIntClr));
    // Mode 1 of the inner counter is the periodic one.
    EXPECT_EQ(1u, r.timer->counter().mode);
    EXPECT_EQ(0x04u, r.reg(0xFD0));
    EXPECT_EQ(0x22u, r.reg(0xFE0));
    EXPECT_EQ(0xB1u, r.reg(0xFFC));
    EXPECT_EQ(0u, r.reg(0xFEC));
    EXPECT_EQ(0u, r.reg(0x010));
}

// TimerReload 100, TimerControl 0x9: an interrupt at the end of every
// 100-tick period, TimerValue counting down within it.
TEST(LaskoTimer, PeriodicInterruptEveryReloadTicks)
{
    TimerRig r;
    ASSERT_EQ(1u, r.bus->write(T::TimerReload, 100));
    // 0x9 sets bit 0, which runs the count, and bit 3, which lets the status drive irq_out. 0x8
    // further down keeps the interrupt enabled but stops the count, and 0x1 in the next test
    // counts with irq_out held low.
    ASSERT_EQ(1u, r.bus->write(T::TimerControl, 0x9));
    EXPECT_EQ(0x9u, r.reg(T::TimerControl));
    EXPECT_EQ(100u, r.reg(T::TimerValue));
    r.ticks(40);
    EXPECT_EQ(60u, r.reg(T::TimerValue));
    // 40 + 59 = 99 ticks, one short of the period, so the next tick is the edge.
    r.ticks(59);
    EXPECT_FALSE(r.irq.raised());
    r.ticks(1);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_EQ(1u, r.reg(T::TimerStatusIntClr));
    EXPECT_EQ(100u, r.reg(T::TimerValue)) << "reloaded";

    // 0 keeps the interrupt, 1 clears it and lowers irq_out.
    ASSERT_EQ(1u, r.bus->write(T::TimerStatusIntClr, 0));
    EXPECT_TRUE(r.irq.raised());
    ASSERT_EQ(1u, r.bus->write(T::TimerStatusIntClr, 1));
    EXPECT_FALSE(r.irq.raised());
    EXPECT_EQ(0u, r.reg(T::TimerStatusIntClr));
    r.ticks(100);
    EXPECT_TRUE(r.irq.raised()) << "the next period";
    // The number of irq_out drives so far is the baseline: clearing the interrupt adds one entry,
    // and a further one would mean that the count still ran.
    const std::size_t sets = r.irq.states.size();

    // Disabling cancels the count: nothing follows until enabled again.
    ASSERT_EQ(1u, r.bus->write(T::TimerStatusIntClr, 1));
    ASSERT_EQ(1u, r.bus->write(T::TimerControl, 0x8));
    r.ticks(1000);
    EXPECT_EQ(sets + 1, r.irq.states.size()) << "only the clear";
    EXPECT_FALSE(r.timer->counter().getPorts().timer_control.isSet());
}

TEST(LaskoTimer, WritingTimerValueRestartsThePeriodLikeTheReload)
{
    TimerRig r;
    r.bus->write(T::TimerReload, 100);
    r.bus->write(T::TimerControl, 0x1);
    r.ticks(30);
    // At tick 30 the 50 replaces both the reload and the running count, so the period ends at 30 +
    // 50 = 80 ticks and not at the old 100.
    r.bus->write(T::TimerValue, 50);
    EXPECT_EQ(50u, r.reg(T::TimerReload));
    EXPECT_EQ(50u, r.reg(T::TimerValue));
    r.ticks(50);
    EXPECT_EQ(1u, r.reg(T::TimerStatusIntClr));
    EXPECT_FALSE(r.irq.raised()) << "the interrupt is disabled";
}

// The dispatch table: which accesses reach the registers and what they get.
TEST(LaskoTimer, BusDispatch)
{
    TimerRig r;
    r.bus->write(T::TimerReload, 0x12345678);
    r.bus->write(T::TimerControl, 0x0); // stopped: TimerValue reads the load
    // Reads return the addressed part of the little-endian word 0x12345678: byte 0x5 is 0x56 and
    // halfword 0x6 is 0x1234. A halfword at 0x5 or a word at 0x2 is misaligned and aborts with
    // status 2, as do the 8-byte reads.
    struct Case {
        uint64_t address;
        uint32_t bytes;
        uint32_t status;
        uint64_t value;
    } reads[] = {
        {0x4, 4, 1, 0x12345678}, {0x5, 1, 1, 0x56},   {0x6, 2, 1, 0x1234}, {0x4, 2, 1, 0x5678},
        {0x5, 2, 2, 0},          {0x4, 8, 2, 0},      {0x0, 8, 2, 0},      {0x2, 4, 2, 0},
    };
    for (const Case& c : reads) {
        const periphtest::Access a = r.bus->read(c.address, c.bytes);
        EXPECT_EQ(c.status, a.status) << std::hex << c.address << " " << c.bytes;
        if (c.status == 1) {
            EXPECT_EQ(c.value, a.value) << std::hex << c.address << " " << c.bytes;
        }
    }
    // Sub-word writes, a word at 0x2 and 8-byte writes abort and change nothing.
    EXPECT_EQ(2u, r.bus->write(0x8, 5, 1));
    EXPECT_EQ(2u, r.bus->write(0x8, 5, 2));
    EXPECT_EQ(2u, r.bus->write(0xA, 5, 4));
    EXPECT_EQ(2u, r.bus->write(0x8, 5, 8));
    EXPECT_EQ(0x12345678u, r.reg(T::TimerReload));
    EXPECT_EQ(1u, r.bus->write(0xFE0, 5)) << "identification writes are ignored";
    EXPECT_EQ(0x22u, r.reg(0xFE0));
}

TEST(LaskoTimer, AGivenWindowSizeChangesNothing)
{
    ke::Params p;
    p["busslave.size"] = "0x100";
    TimerRig r(p);
    // 0xFFC lies outside a window of 0x100 bytes, so reading the identification byte here shows
    // that the parameter has no effect.
    EXPECT_EQ(0xB1u, r.reg(0xFFC)) << "the window still spans 4 KiB";
}

TEST(LaskoTimer, DebugViewShowsTheFourRegistersThenETFR)
{
    TimerRig r;
    ke::DebugTableRecords records;
    r.timer->makeDebugTableRecords(records);
    const char* names[] = {"TimerControl", "TimerValue", "TimerReload", "TimerStatusIntClr", "ETFR"};
    // The sixth record is counted but not checked by name.
    ASSERT_EQ(6u, records.registers.size());
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(names[i], records.registers[i].name);
    EXPECT_EQ(1u, records.parameterHooks.size()) << "no parameter";
    r.bus->write(T::TimerReload, 7);
    // registerRead() does not go through the bus probe, yet must see the value that the bus write
    // stored.
    EXPECT_EQ(7u, r.timer->registerRead(T::TimerReload));
}

} // namespace
