// The Lasko watchdog driven through its bus port, clocked at 1 MHz on the
// fake scheduler, with probes on its two outputs.
#include "gen/peripherals/component_lasko_watchdog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/component_with_ports.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"
#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Lasko_Watchdog;
using periphtest::us;
typedef Component__Lasko_Watchdog W;

// The engine's side of the debug adaptor: counts stop requests.
class StopEngine : public ke::ComponentWithPorts {
public:
    // Only the sim protocol gets a handler, so a stop request is counted when it arrives through
    // "simExec"; exec is published without one.
    StopEngine() : ke::ComponentWithPorts("engine")
    {
        sim.stop.bind<&StopEngine::stop>(this);
        publishSlavePort("tuvoExec", &exec);
        publishSlavePort("simExec", &sim);
    }
    // The published ports are members, so they are withdrawn before they are destroyed.
    ~StopEngine() override
    {
        unpublishPort("tuvoExec");
        unpublishPort("simExec");
    }
    void stop() { ++stops; }

    int stops = 0;
    ke::TUVOExecutionControlProtocolKelvor exec;
    ke::SimExecutionControlProtocolKelvor sim;
};

// engine is declared before adaptor, which is constructed with its address, and both stand before
// the watchdog, so they outlive it.
struct WatchdogRig {
    explicit WatchdogRig(const ke::Params& params = ke::Params()) : clock(1e6), adaptor("top.watchdog", &engine)
    {
        watchdog.reset(new W("top:watchdog", &env.context, params));
        clockOut.connect(*watchdog->findPort("clk_in"));
        clockOut.setClock(&clock);
        irq.line.connect(*watchdog->findPort("irq_out"));
        resetOut.line.connect(*watchdog->findPort("reset_out"));
        resetIn.connect(*watchdog->findPort("reset_in"));
        bus.reset(new periphtest::BusProbe(*watchdog->findPort("pvbus_s")));
        control.reset(new periphtest::ControlDriver(*watchdog));
        watchdog->setDebugAdaptor(&adaptor);
        control->port.init();
        control->port.reset(0);
    }
    // The adaptor is detached first, while it still exists; then the device is terminated and the
    // bus probe released before the watchdog.
    ~WatchdogRig()
    {
        watchdog->setDebugAdaptor(nullptr);
        control->port.terminate();
        bus.reset();
    }
    void ticks(uint64_t n) { env.scheduler.advance(n * us); }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }
    // The helper returns void because a failing ASSERT_EQ returns from the function. It leaves
    // only this helper, so the calling test goes on. Writes that the device ignores must still get
    // status 1 to pass here.
    void write(uint32_t offset, uint32_t value) { ASSERT_EQ(1u, bus->write(offset, value)); }

    fakeenv::Environment env;
    clocktest::TestClock clock;
    StopEngine engine;
    ke::TUVOBase adaptor;
    ke::ClockSignal clockOut;
    periphtest::LineProbe irq;
    periphtest::LineProbe resetOut;
    ke::Signal resetIn;
    std::unique_ptr<W> watchdog;
    std::unique_ptr<periphtest::BusProbe> bus;
    std::unique_ptr<periphtest::ControlDriver> control;
};

ke::Params simhaltOn()
{
    ke::Params p;
    p["simhalt"] = "true";
    return p;
}

// Load 1000, control 0x3: the interrupt at 1000 ticks, the reset request
// at 2000; an interrupt clear in between restarts the count from 1000.
TEST(LaskoWatchdog, InterruptThenResetUnlessCleared)
{
    WatchdogRig r;
    r.write(W::LASKO_WDOG_Load, 1000);
    // 0x3 enables the interrupt with bit 0 and the reset output with bit 1.
    r.write(W::LASKO_WDOG_CONTROL, 0x3);
    r.ticks(500);
    EXPECT_EQ(500u, r.reg(W::LASKO_WDOG_VALUE)) << "half-way";
    r.ticks(499);
    EXPECT_FALSE(r.irq.raised());
    r.ticks(1);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_EQ(1u, r.reg(W::LASKO_WDOG_RAW_INT_STATUS));
    EXPECT_EQ(1u, r.reg(W::LASKO_WDOG_MASKED_INT_STATUS));
    // The interrupt is still pending when the second round of 1000 ends, so this expiry raises
    // reset_out.
    r.ticks(1000);
    EXPECT_TRUE(r.resetOut.raised());

    WatchdogRig c;
    c.write(W::LASKO_WDOG_Load, 1000);
    c.write(W::LASKO_WDOG_CONTROL, 0x3);
    c.ticks(1000);
    ASSERT_TRUE(c.irq.raised());
    c.ticks(300);
    // The write counts, not its data: 0 lowers irq_out and starts a new round at tick 1300, so the
    // next expiry moves from 2000 to 2300.
    c.write(W::LASKO_WDOG_INT_CLR, 0);
    EXPECT_FALSE(c.irq.raised());
    EXPECT_EQ(1000u, c.reg(W::LASKO_WDOG_VALUE)) << "restarted from load";
    c.ticks(999);
    EXPECT_FALSE(c.irq.raised());
    c.ticks(1);
    EXPECT_TRUE(c.irq.raised()) << "the interrupt again, not the reset";
    EXPECT_FALSE(c.resetOut.raised());
}

TEST(LaskoWatchdog, LoadZeroRaisesTheStatusAtOnceAndStops)
{
    WatchdogRig r;
    // The interrupt is enabled first, while the count is still near its reset value, so the write
    // of 0 is what raises irq_out.
    r.write(W::LASKO_WDOG_CONTROL, 0x1);
    r.write(W::LASKO_WDOG_Load, 0);
    EXPECT_EQ(1u, r.reg(W::LASKO_WDOG_RAW_INT_STATUS));
    EXPECT_TRUE(r.irq.raised());
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_VALUE));
    // A counter that kept reloading 0 would expire again and again; an unchanged number of irq_out
    // drives shows that it does not run.
    const std::size_t before = r.irq.states.size();
    r.ticks(100000);
    EXPECT_EQ(before, r.irq.states.size()) << "the counter stopped";
}

// After reset the counter runs with the interrupt disabled: at 2^32 - 1
// ticks the status rises with irq_out Clear; enabling then raises it.
TEST(LaskoWatchdog, TheResetCountRunsWithTheInterruptDisabled)
{
    WatchdogRig r;
    EXPECT_EQ(0xFFFFFFFFu, r.reg(W::LASKO_WDOG_Load));
    EXPECT_EQ(0xFFFFFFFFu, r.reg(W::LASKO_WDOG_VALUE));
    // The whole count is about 4295 s of simulated time, covered by one advance of the fake
    // scheduler.
    r.ticks(0xFFFFFFFFull);
    EXPECT_EQ(1u, r.reg(W::LASKO_WDOG_RAW_INT_STATUS));
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_MASKED_INT_STATUS));
    EXPECT_FALSE(r.irq.raised());
    // The status is already pending, so enabling alone raises irq_out without another expiry.
    r.write(W::LASKO_WDOG_CONTROL, 0x1);
    EXPECT_TRUE(r.irq.raised());
}

TEST(LaskoWatchdog, TheLockKeepsEveryWriteButTheUnlockValue)
{
    WatchdogRig r;
    // 0x1234 is not the unlock value, so it locks. LOCK then reads 1 as a state and does not
    // return the data written.
    r.write(W::LASKO_WDOG_LOCK, 0x1234);
    EXPECT_EQ(1u, r.reg(W::LASKO_WDOG_LOCK));
    // Writes under the lock are dropped but not aborted: write() asserts status 1, and the
    // registers keep their values. LOCK itself stays writable, or the device could not be
    // unlocked.
    r.write(W::LASKO_WDOG_Load, 77);
    r.write(W::LASKO_WDOG_TEST_CONTROL, 1);
    EXPECT_EQ(0xFFFFFFFFu, r.reg(W::LASKO_WDOG_Load));
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_TEST_CONTROL));
    r.write(W::LASKO_WDOG_LOCK, W::UnlockValue);
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_LOCK));
    r.write(W::LASKO_WDOG_Load, 77);
    EXPECT_EQ(77u, r.reg(W::LASKO_WDOG_Load));
}

// Test mode: control 1 sets both statuses without driving; output 0x3
// enables and raises both; output 0 lowers neither.
TEST(LaskoWatchdog, IntegrationTestRegisters)
{
    WatchdogRig r;
    // The number of drives is compared and not the level, since a repeated Clear would leave the
    // level unchanged.
    const std::size_t irqBefore = r.irq.states.size();
    r.write(W::LASKO_WDOG_TEST_CONTROL, 1);
    EXPECT_EQ(1u, r.reg(W::LASKO_WDOG_RAW_INT_STATUS));
    EXPECT_EQ(irqBefore, r.irq.states.size()) << "not driven by the test control write";
    // Besides driving both outputs, this write changes CONTROL, which the test never writes
    // itself: it reads back 0x3.
    r.write(W::LASKO_WDOG_TEST_OUTPUT, 0x3);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_TRUE(r.resetOut.raised());
    EXPECT_EQ(0x3u, r.reg(W::LASKO_WDOG_CONTROL));
    r.write(W::LASKO_WDOG_TEST_OUTPUT, 0);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_TRUE(r.resetOut.raised());
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_TEST_OUTPUT)) << "write-only";
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_INT_CLR)) << "write-only";
}

// simhalt: the second expiry requests the stop and reset_out stays untouched.
TEST(LaskoWatchdog, SimhaltStopsTheSimulationInsteadOfTheResetOutput)
{
    WatchdogRig r(simhaltOn());
    EXPECT_TRUE(r.watchdog->simhalt);
    // The baseline is taken after init() and reset(); being 0, it covers those phases as well.
    const std::size_t resetBefore = r.resetOut.states.size();
    r.write(W::LASKO_WDOG_Load, 100);
    r.write(W::LASKO_WDOG_CONTROL, 0x3);
    r.ticks(100);
    EXPECT_TRUE(r.irq.raised());
    // The first expiry at tick 100 only interrupts. The stop is requested at tick 200, where
    // reset_out would rise without simhalt.
    EXPECT_EQ(0, r.engine.stops);
    r.ticks(100);
    EXPECT_EQ(1, r.engine.stops);
    EXPECT_EQ(resetBefore, r.resetOut.states.size());
    EXPECT_EQ(0u, resetBefore) << "reset_out is never driven with simhalt";
}

// reset_in Set resets at once; Clear does nothing.
TEST(LaskoWatchdog, ResetInputSetResetsClearDoesNothing)
{
    WatchdogRig r;
    r.write(W::LASKO_WDOG_Load, 10);
    r.write(W::LASKO_WDOG_CONTROL, 0x1);
    r.resetIn.setValue(ke::Signal::Clear);
    EXPECT_EQ(10u, r.reg(W::LASKO_WDOG_Load));
    // The registers return to their reset values inside this call, since no tick passes before
    // they are read.
    r.resetIn.setValue(ke::Signal::Set);
    EXPECT_EQ(0xFFFFFFFFu, r.reg(W::LASKO_WDOG_Load));
    EXPECT_EQ(0u, r.reg(W::LASKO_WDOG_CONTROL));
    EXPECT_EQ(ke::Signal::Clear, r.irq.level());
}

TEST(LaskoWatchdog, BusDispatchAndIdentification)
{
    WatchdogRig r;
    r.write(W::LASKO_WDOG_Load, 0xAABBCCDD);
    r.write(W::LASKO_WDOG_CONTROL, 0); // keeps VALUE still
    // Narrow reads follow the byte address: 0x002 selects the upper half of 0xAABBCCDD, and byte
    // 0xFE1 is bits 15:8 of 0x00000024, so 0. A halfword at 0x001 is misaligned and aborts.
    EXPECT_EQ(0xAABBu, r.bus->value(0x002, 2)) << "the addressed halfword";
    EXPECT_EQ(2u, r.bus->read(0x001, 2).status);
    EXPECT_EQ(2u, r.bus->read(0x000, 8).status);
    EXPECT_EQ(0x24u, r.bus->value(0xFE0, 1));
    EXPECT_EQ(0u, r.bus->value(0xFE1, 1)) << "the byte of PID0 at that address";
    EXPECT_EQ(0xB1u, r.reg(0xFFC));
    EXPECT_EQ(0u, r.reg(0xFD4));
    // A narrow write must leave the word whole; merging the 1 into the lowest byte would give
    // 0xAABBCC01.
    EXPECT_EQ(2u, r.bus->write(0x000, 1, 1));
    EXPECT_EQ(2u, r.bus->write(0x000, 1, 2));
    EXPECT_EQ(0xAABBCCDDu, r.reg(W::LASKO_WDOG_Load));
}

TEST(LaskoWatchdog, DebugViewShowsNineRegistersThenETFRAndSimhalt)
{
    WatchdogRig r;
    ke::DebugTableRecords records;
    r.watchdog->makeDebugTableRecords(records);
    const char* names[] = {"LASKO_WDOG_Load",
                           "LASKO_WDOG_VALUE",
                           "LASKO_WDOG_CONTROL",
                           "LASKO_WDOG_INT_CLR",
                           "LASKO_WDOG_RAW_INT_STATUS",
                           "LASKO_WDOG_MASKED_INT_STATUS",
                           "LASKO_WDOG_LOCK",
                           "LASKO_WDOG_TEST_CONTROL",
                           "LASKO_WDOG_TEST_OUTPUT",
                           "ETFR"};
    // Ten names are checked; the eleventh record is only counted.
    ASSERT_EQ(11u, records.registers.size());
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(names[i], records.registers[i].name);
    // The timer, which has no parameter, shows one hook; simhalt accounts for the second one here.
    ASSERT_EQ(2u, records.parameterHooks.size());
    EXPECT_EQ(0x10000023u, r.watchdog->parameterIdFromName("simhalt"));
}

} // namespace
