// The counter module alone on the fake scheduler, clocked at 1 MHz, driven
// through its operations and registers as the Lasko timer drives it.
#include "gen/peripherals/component_counter_module.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__CounterModule;
using periphtest::us;
typedef Component__CounterModule C;

struct CounterRig {
    explicit CounterRig(bool reset = true) : clock(1e6)
    {
        counter.reset(new C("top:counter", &env.context, ke::Params()));
        clockOut.connect(counter->getPorts().clk_in);
        clockOut.setClock(&clock);
        irq.line.connect(counter->getPorts().intr_out);
        control.connect(*counter->findPort("$control"));
        control.init();
        if (reset)
            control.reset(0);
    }
    ~CounterRig() { control.terminate(); }

    void ticks(uint64_t n) { env.scheduler.advance(n * us); }
    uint32_t timerRemaining() { return counter->getPorts().timer_control.remaining(); }
    uint32_t value() { return counter->registerRead(C::Value); }

    fakeenv::Environment env;
    clocktest::TestClock clock;
    ke::ClockSignal clockOut;
    periphtest::LineProbe irq;
    ke::KEControlProtocol control;
    std::unique_ptr<C> counter;
};

TEST(CounterModule, ResetValuesHoldFromConstructionAndAfterReset)
{
    CounterRig r(false);
    C& c = *r.counter;
    EXPECT_EQ(0u, c.mode);
    EXPECT_TRUE(c.int_enable);
    EXPECT_EQ(0xFFFFFFFFu, c.remainder);
    EXPECT_FALSE(c.started);
    r.control.reset(0);
    EXPECT_TRUE(c.started);
    EXPECT_EQ(0x20u, c.registerRead(C::Control)) << "only the interrupt enable";
    EXPECT_EQ((std::vector<ke::Signal::State>{ke::Signal::Clear}), r.irq.states);
}

// Prescale code 1 (shift 4): the timer gets load << 4 ticks; the value is
// the ticks left >> 4.
TEST(CounterModule, PrescaledLoadArmsTheTimerAndCountsDown)
{
    CounterRig r;
    C& c = *r.counter;
    c.registerWrite(C::Control, C::ControlPeriodic | C::ControlSize32 | (1u << C::ControlPrescaleShift));
    c.setCounterValue(0x12345);
    c.setEnable(true);
    EXPECT_EQ(0x123450u, r.timerRemaining());
    EXPECT_EQ(0x12345u, r.value());
    r.ticks(0x10);
    EXPECT_EQ(0x12344u, r.value());
    EXPECT_EQ(0x12345u, c.registerRead(C::Load));
}

// load << shift above 32 bits: the first interval is 0xFFFFFFFF ticks, the
// rest waits in the remainder, and the interrupt comes after the whole count.
TEST(CounterModule, ALongCountIsServedInChunksAndInterruptsOnceAtItsEnd)
{
    CounterRig r;
    C& c = *r.counter;
    r.clock.setHz(1e9); // keeps the simulated span short: 1000 scheduler ticks per clock tick
    c.registerWrite(C::Control, C::ControlPeriodic | C::ControlSize32 | C::ControlIntEnable |
                                    (2u << C::ControlPrescaleShift));
    c.setCounterValue(0x02000000);
    c.setEnable(true);
    const uint64_t whole = uint64_t(0x02000000) << 8;
    EXPECT_EQ(0xFFFFFFFFu, r.timerRemaining());
    EXPECT_EQ(whole - 0xFFFFFFFFu, c.remainder);
    EXPECT_EQ(0x02000000u, r.value());
    r.env.scheduler.advance((whole - 1) * 1000);
    EXPECT_TRUE(r.irq.states.size() == 1 && !c.ris) << "no interrupt before the whole count";
    r.env.scheduler.advance(1000);
    EXPECT_TRUE(c.ris);
    EXPECT_TRUE(r.irq.raised());
}

// After each expiry a 32-bit free-running count with shift 8 restarts as
// 0xFFFFFFFF00 ticks, served as 256 chunks; a 16-bit one with shift 4 as
// one chunk of 0xFFFF0.
TEST(CounterModule, FreeRunningRestartsFromItsWrapValue)
{
    struct Case {
        uint32_t control;
        uint64_t restart;
        uint64_t chunks;
    } cases[] = {
        {C::ControlSize32 | C::ControlIntEnable | (2u << C::ControlPrescaleShift), 0xFFFFFFFF00ull, 256},
        {C::ControlIntEnable | (1u << C::ControlPrescaleShift), 0xFFFF0ull, 1},
    };
    for (const Case& k : cases) {
        CounterRig r;
        C& c = *r.counter;
        r.clock.setHz(1e9);
        c.registerWrite(C::Control, k.control);
        c.setCounterValue(1); // first count: 1 << shift ticks
        c.setEnable(true);
        const uint64_t first = uint64_t(1) << c.shift;
        r.env.scheduler.advance(first * 1000);
        ASSERT_TRUE(c.ris);
        EXPECT_EQ(k.restart - std::min<uint64_t>(k.restart, 0xFFFFFFFFu), c.remainder) << k.control;
        EXPECT_EQ(std::min<uint64_t>(k.restart, 0xFFFFFFFFu), r.timerRemaining());
        c.clearInterrupt();
        uint64_t chunksSeen = 1;
        while (c.remainder != 0) {
            r.env.scheduler.advance(uint64_t(r.timerRemaining()) * 1000);
            ++chunksSeen;
        }
        EXPECT_EQ(k.chunks, chunksSeen) << k.control;
        EXPECT_FALSE(c.ris) << "no expiry until the last chunk has run";
        r.env.scheduler.advance(uint64_t(r.timerRemaining()) * 1000);
        EXPECT_TRUE(c.ris) << k.control;
    }
}

// One-shot: the expiry answers 0, the value reads 0 and nothing follows.
// Periodic with load 0: one interrupt, then the timer stays stopped.
TEST(CounterModule, OneShotAndPeriodicZeroStopAfterOneInterrupt)
{
    struct Case {
        uint32_t control;
        uint32_t load;
    } cases[] = {
        {C::ControlOneShot | C::ControlSize32 | C::ControlIntEnable | C::ControlPeriodic, 50},
        {C::ControlSize32 | C::ControlIntEnable | C::ControlPeriodic, 0},
    };
    for (const Case& k : cases) {
        CounterRig r;
        C& c = *r.counter;
        c.registerWrite(C::Control, k.control);
        c.setCounterValue(k.load);
        c.setEnable(true);
        r.ticks(k.load == 0 ? 1 : k.load);
        r.ticks(1000);
        EXPECT_TRUE(c.ris);
        EXPECT_EQ(2u, r.irq.states.size()) << "the reset's Clear, then one Set";
        EXPECT_TRUE(r.irq.raised());
        EXPECT_FALSE(r.counter->getPorts().timer_control.isSet());
        EXPECT_EQ(0u, r.value());
    }
}

TEST(CounterModule, StatusRegistersAndTheInterruptEnable)
{
    CounterRig r;
    C& c = *r.counter;
    c.registerWrite(C::Control, C::ControlPeriodic | C::ControlSize32); // interrupt enable clear
    c.setCounterValue(10);
    c.setEnable(true);
    r.ticks(10);
    EXPECT_EQ(1u, c.registerRead(C::RIS));
    EXPECT_EQ(0u, c.registerRead(C::MIS)) << "MIS stays 0 while the interrupt is disabled";
    EXPECT_EQ(1u, r.irq.states.size()) << "intr_out untouched by the expiry";
    c.int_enable = true;
    EXPECT_EQ(1u, c.registerRead(C::MIS));
    c.registerWrite(C::IntClr, 0);
    EXPECT_EQ(0u, c.registerRead(C::RIS));
    EXPECT_EQ(ke::Signal::Clear, r.irq.level());
    c.registerWrite(C::BGLoad, 77);
    EXPECT_EQ(77u, c.registerRead(C::Load));
    EXPECT_EQ(0u, c.registerRead(0x1C));
    EXPECT_EQ(77u, c.registerRead(0x100 + C::Load)) << "decoded modulo 256";
}

// A value set before the first reset acts at it, over the reset values.
TEST(CounterModule, CallsBeforeTheFirstResetActAtIt)
{
    CounterRig r(false);
    C& c = *r.counter;
    c.setCounterValue(300);
    c.setEnable(true);
    EXPECT_EQ(300u, c.load);
    EXPECT_FALSE(c.getPorts().timer_control.isSet()) << "the timer waits for the first reset";
    r.control.reset(0);
    EXPECT_EQ(300u, c.load);
    EXPECT_TRUE(c.enable);
    EXPECT_EQ(300u, r.timerRemaining());
    r.control.reset(0);
    EXPECT_EQ(0u, c.load) << "later resets replay nothing";
    EXPECT_FALSE(c.enable);
}

} // namespace
