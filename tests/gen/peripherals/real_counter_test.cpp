// The generic timer and the generic watchdog on the real system counter,
// clocked at 1 MHz on the fake scheduler: the counter's own requests and
// call backs, no fake in between.
#include "components/clocks/memory_mapped_counter_module.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__MemoryMappedGenericTimer;
using IoT_Velmora_NMS::Component__MemoryMappedGenericWatchdog;
using periphtest::us;
// Runs a timer or a watchdog against the real counter module, with time moved by hand on the fake
// scheduler. The counter is connected to its reader, initialised, reset and then enabled over its
// control bus, and only afterwards is the reader itself initialised. One step of the `us` constant
// is one count, so the expected values are plain sums of the advances. The tests check a line one
// count before its deadline and again on it.
typedef MemoryMappedCounterModule M;

// A running counter; `reader` is the component on its "cntvalueb".
struct RealCounter {
    explicit RealCounter(fakeenv::Environment& env) : clock(1e6), counter(new M("top:counter", &env.context, ke::Params()))
    {
        clockOut.connect(counter->clk_in);
        clockOut.setClock(&clock);
    }
    // Call once, after the reader exists. The connection is made before the counter's init, and
    // counting begins with the final enable write, so the count is still 0 when the test starts to
    // advance time.
    void start(ke::ComponentBase& reader)
    {
        counter->cntvalueb.connect(*reader.findPort("cntvalueb"));
        counter->getControlPort().init();
        counter->getControlPort().reset(0);
        control.reset(new periphtest::BusProbe(counter->pvbus_control_s));
        control->write(M::CNTCR, M::CNTCR_EN);
    }
    ~RealCounter()
    {
        // The bus master is connected to a port of the counter, so it goes first, while the
        // counter is still alive and not yet terminated.
        control.reset();
        counter->getControlPort().terminate();
    }

    clocktest::TestClock clock;
    ke::ClockSignal clockOut;
    std::unique_ptr<M> counter;
    std::unique_ptr<periphtest::BusProbe> control;
};

TEST(OnTheSystemCounter, AGenericTimerFrameFiresAtItsCompareValue)
{
    fakeenv::Environment env;
    Component__MemoryMappedGenericTimer timer("top:generic_timer", &env.context, ke::Params());
    RealCounter c(env);
    c.start(timer);
    periphtest::LineProbe irq;
    irq.line.connect(*timer.findPortArrayElement("cntpsirq", 0));
    periphtest::ControlDriver control(timer);
    control.port.init();
    control.port.reset(0);
    periphtest::BusProbe ctl(*timer.findPort("pvbus_ctlbase_s"));
    periphtest::BusProbe frame(*timer.findPortArrayElement("pvbus_base_s", 0));

    // Grants frame 0 access to the physical count and timer registers, which the frame accesses
    // below rely on.
    ctl.write(0x040, Component__MemoryMappedGenericTimer::RPCT | Component__MemoryMappedGenericTimer::RWPT);
    env.scheduler.advance(10 * us);
    EXPECT_EQ(10u, frame.value(0x000));
    frame.write(0x02C, Component__MemoryMappedGenericTimer::CtlEnable);
    frame.write(0x028, 100); // TVAL: count + 100
    // The compare value is the count at the write plus the offset: 10 + 100 = 110.
    EXPECT_EQ(110u, frame.value(0x020));
    env.scheduler.advance(99 * us);
    EXPECT_FALSE(irq.raised());
    // The offset register counts down as time passes: 110 - 109 = 1.
    EXPECT_EQ(1u, frame.value(0x028));
    env.scheduler.advance(1 * us);
    EXPECT_TRUE(irq.raised());
    // Bit 0 is the enable and bit 2 the met condition; bit 1, the mask, is clear, so the line is
    // raised.
    EXPECT_EQ(0x5u, frame.value(0x02C)) << "enabled, met";
    control.port.terminate();
}

TEST(OnTheSystemCounter, TheGenericWatchdogRaisesBothStagesInTurn)
{
    fakeenv::Environment env;
    Component__MemoryMappedGenericWatchdog watchdog("top:generic_watchdog", &env.context, ke::Params());
    RealCounter c(env);
    c.start(watchdog);
    periphtest::LineProbe ws0;
    periphtest::LineProbe ws1;
    ws0.line.connect(*watchdog.findPort("WS0"));
    ws1.line.connect(*watchdog.findPort("WS1"));
    periphtest::ControlDriver control(watchdog);
    control.port.init();
    control.port.reset(0);
    periphtest::BusProbe ctl(*watchdog.findPort("ctl_pvbus_s"));
    periphtest::BusProbe ref(*watchdog.findPort("ref_pvbus_s"));

    env.scheduler.advance(20 * us);
    // The offset is written before the enable, both at count 20, so the first deadline is 20 + 50
    // = 70.
    ctl.write(0x008, 50);
    ctl.write(0x000, 1);
    env.scheduler.advance(49 * us);
    EXPECT_FALSE(ws0.raised());
    env.scheduler.advance(1 * us);
    EXPECT_TRUE(ws0.raised());
    // A write to the refresh frame drops the first signal and starts a new period, ending at 70 +
    // 50 = 120.
    ref.write(0x000, 0);
    EXPECT_FALSE(ws0.raised()) << "refreshed at 70";
    env.scheduler.advance(50 * us);
    EXPECT_TRUE(ws0.raised());
    EXPECT_FALSE(ws1.raised());
    // With no refresh at 120 a second period runs to 170, and its end raises the second signal.
    env.scheduler.advance(50 * us);
    EXPECT_TRUE(ws1.raised());
    control.port.terminate();
}

} // namespace
