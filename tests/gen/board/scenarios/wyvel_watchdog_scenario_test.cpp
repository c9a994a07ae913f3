// The board watchdog on the real scheduler at 1 MHz: its "clocktimer"
// child's co-routine delivers each expiry. On the board's wiring reset_out
// comes back through a WideOrGate into reset_in; alone, probes take both
// outputs. Registers are reached through the bus port and the debugger's
// register hooks.
#include "tests/gen/board/scenarios/thread_scenario.h"

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"
#include "framework/kelvor/debug_table_records.h"
#include "gen/board/component_wyvel_watchdog.h"
#include "gen/system/component_wide_or_gate.h"
#include "tests/gen/peripherals/peripheral_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace threadtest;
using IoT_Velmora_NMS::Component__WideOrGate;
using IoT_Velmora_NMS::Component__Wyvel_Watchdog;
typedef Component__Wyvel_Watchdog W;

// The engine's side of the debug adaptor: counts halt requests.
class StopEngine : public ke::ComponentWithPorts {
public:
    StopEngine() : ke::ComponentWithPorts("engine")
    {
        sim.stop.bind<&StopEngine::stop>(this);
        publishSlavePort("tuvoExec", &exec);
        publishSlavePort("simExec", &sim);
    }
    ~StopEngine() override
    {
        // The ports are members of this class and die before the base destructor runs, so the base
        // has to forget them here.
        unpublishPort("tuvoExec");
        unpublishPort("simExec");
    }
    void stop() { ++stops; }

    int stops = 0;
    ke::TUVOExecutionControlProtocolKelvor exec;
    ke::SimExecutionControlProtocolKelvor sim;
};

// The cast is unchecked: the factory passed has to be the one that makes C. The caller owns the
// component, which outlives the released factory.
template <class C>
std::unique_ptr<C> make(ke::ComponentFactory* factory, const char* name, ke::SimulationContext* context,
                        const ke::Params& params)
{
    std::unique_ptr<C> component(static_cast<C*>(factory->instantiate(name, context, params)));
    factory->release();
    return component;
}

class WatchdogScenario : public ::testing::Test {
protected:
    // `throughGate`: reset_out into input 1 of an OR gate whose output is
    // reset_in, as on the board; otherwise a probe on reset_out.
    void start(bool throughGate, const ke::Params& params = ke::Params())
    {
        scheduler.start();
        watchdog = make<W>(IoT_Velmora_NMS::Wyvel_Watchdog_GetFactory(), "top.board:wyvel_watchdog",
                           &scheduler.env.context, params);
        clock.attach(*watchdog->findPort("clk_in"));
        irq.line.connect(*watchdog->findPort("irq_out"));
        if (throughGate) {
            gate = make<Component__WideOrGate>(IoT_Velmora_NMS::WideOrGate_GetFactory(), "top:resetOrGate",
                                               &scheduler.env.context, ke::Params());
            watchdog->findPort("reset_out")->connect(*gate->findPort("input[1]"));
            gate->findPort("output")->connect(*watchdog->findPort("reset_in"));
            gateControl.reset(new periphtest::ControlDriver(*gate));
            // The gate is initialised before the watchdog's reset below, which already drives
            // reset_out into it.
            gateControl->port.init();
        } else {
            resetOut.line.connect(*watchdog->findPort("reset_out"));
            resetIn.connect(*watchdog->findPort("reset_in"));
        }
        bus.reset(new periphtest::BusProbe(*watchdog->findPort("pvbus_s")));
        control.reset(new periphtest::ControlDriver(*watchdog));
        watchdog->setDebugAdaptor(&adaptor);
        control->port.init();
        // Gives the registers their reset values, with the counter stopped, which is the state
        // each test starts from.
        control->port.reset(0);
    }
    void TearDown() override
    {
        if (!watchdog)
            return;
        // The adaptor is a plain member of this fixture, so the component has to let go of it
        // before terminate and before the adaptor is destroyed.
        watchdog->setDebugAdaptor(nullptr);
        bus.reset();
        control->port.terminate();
        if (gateControl)
            gateControl->port.terminate();
    }

    // The run stops 1 ns past each tick, so what happens at a tick has
    // happened when it returns.
    void run(uint64_t ticks)
    {
        sc_core::sc_time span(double(ticks), sc_core::SC_US);
        // One tick at 1 MHz is 1 us. The extra nanosecond is added on the first run only:
        // run(0xFF) ends at 255.001 us and a following run(1) at 256.001 us, so the offset does
        // not grow.
        if (!pastTick_)
            span += sc_core::sc_time(1, sc_core::SC_NS);
        pastTick_ = true;
        sc_core::sc_start(span);
    }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }
    // Status 1 is an accepted access. The ASSERT leaves this helper alone, so a refused write
    // fails the test without ending it.
    void write(uint32_t offset, uint32_t value) { ASSERT_EQ(1u, bus->write(offset, value)); }
    void debugWrite(uint32_t offset, uint32_t value)
    {
        const uint64_t word = value;
        watchdog->registerDebugWrite(offset, &word, true);
    }
    bool timerSet() { return reg(W::WYVEL_WDOG_VALUE) != 0; }

    bool pastTick_ = false;
    RealScheduler scheduler;
    TestClock clock{1e6};
    StopEngine engine;
    ke::TUVOBase adaptor{"top.board.wyvel_watchdog", &engine};
    periphtest::LineProbe irq;
    periphtest::LineProbe resetOut;
    ke::Signal resetIn;
    std::unique_ptr<W> watchdog;
    std::unique_ptr<Component__WideOrGate> gate;
    std::unique_ptr<periphtest::ControlDriver> gateControl;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> bus;
};

TEST_F(WatchdogScenario, InterruptThenResetFlagWithResetDisabled)
{
    start(false);
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_VALUE)) << "stopped after reset";
    write(W::WYVEL_WDOG_Load, 0x100);
    // Bit 0 is the interrupt enable, bit 1 the reset enable: with 1, the second expiry can set the
    // reset flag but not the output.
    write(W::WYVEL_WDOG_CONTROL, 1);
    run(0xFF);
    EXPECT_FALSE(irq.raised());
    run(1);
    EXPECT_TRUE(irq.raised());
    EXPECT_EQ(1u, reg(W::WYVEL_WDOG_RAW_INT_STATUS));
    EXPECT_EQ(1u, reg(W::WYVEL_WDOG_MASKED_INT_STATUS));
    EXPECT_EQ(0x100u, reg(W::WYVEL_WDOG_VALUE)) << "reloaded";
    // The interrupt was not cleared, so this expiry at 0x200 is the second one and counts as a
    // reset.
    run(0x100);
    EXPECT_EQ(1u, watchdog->resetStatus);
    EXPECT_FALSE(resetOut.raised()) << "reset enable is 0";
    EXPECT_FALSE(resetOut.states.empty()) << "driven Clear by the reset update";
}

// On the board's loop: the second expiry resets the watchdog through the
// gate; the counter stays stopped.
TEST_F(WatchdogScenario, ResetComesBackThroughTheGateAndStopsTheCounter)
{
    start(true);
    write(W::WYVEL_WDOG_Load, 0x100);
    write(W::WYVEL_WDOG_CONTROL, 3);
    run(0x100);
    EXPECT_TRUE(irq.raised());
    run(0xFF);
    EXPECT_EQ(0x100u, reg(W::WYVEL_WDOG_Load));
    run(1);
    EXPECT_EQ(0xFFFFFFFFu, reg(W::WYVEL_WDOG_Load)) << "reset at 0x200";
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_CONTROL));
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_LOCK));
    EXPECT_FALSE(irq.raised());
    // The Set level went round to reset_in and has to fall again: the reset that it causes also
    // clears reset_out, so the loop does not hold itself in reset.
    EXPECT_EQ(ke::Signal::Clear, gate->calculate()) << "reset_out Clear again";
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_VALUE)) << "the expiry did not re-arm the counter";
    const std::size_t irqDriven = irq.states.size();
    run(10000);
    EXPECT_EQ(irqDriven, irq.states.size()) << "no later expiry";
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_RAW_INT_STATUS));
    write(W::WYVEL_WDOG_CONTROL, 1);
    EXPECT_FALSE(irq.raised()) << "no stale interrupt";
    EXPECT_EQ(0xFFFFFFFFu, reg(W::WYVEL_WDOG_VALUE));
}

TEST_F(WatchdogScenario, InterruptClearRestartsTheCount)
{
    start(true);
    write(W::WYVEL_WDOG_Load, 0x100);
    write(W::WYVEL_WDOG_CONTROL, 3);
    run(0x180);
    ASSERT_TRUE(irq.raised());
    // A write of 0 is enough to clear. It also reloads the counter and drops the pending reset
    // stage, so the next expiry is a first one again.
    write(W::WYVEL_WDOG_INT_CLR, 0);
    EXPECT_FALSE(irq.raised());
    EXPECT_EQ(0x100u, reg(W::WYVEL_WDOG_VALUE));
    // The restart came between two ticks: its first tick is the next one.
    run(0x100);
    EXPECT_FALSE(irq.raised());
    // The restart is at 0x180 plus 1 ns; counting from the tick at 0x181, 0x100 ticks end at
    // 0x281, one more than the 0x280 reached above.
    run(1);
    EXPECT_TRUE(irq.raised()) << "the interrupt again, not the reset";
    EXPECT_EQ(0x100u, reg(W::WYVEL_WDOG_Load));
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_INT_CLR));
}

TEST_F(WatchdogScenario, ControlKeepsOrStopsTheCount)
{
    start(false);
    write(W::WYVEL_WDOG_Load, 1000);
    write(W::WYVEL_WDOG_CONTROL, 1);
    run(400);
    EXPECT_EQ(600u, reg(W::WYVEL_WDOG_VALUE));
    // 600 is 0x258, so the one-byte read of the second byte of VALUE has to give 0x02.
    EXPECT_EQ((600u >> 8) & 0xFF, bus->value(0x005, 1)) << "bits 15:8";
    write(W::WYVEL_WDOG_CONTROL, 1);
    EXPECT_EQ(600u, reg(W::WYVEL_WDOG_VALUE)) << "already enabled: keeps counting";
    write(W::WYVEL_WDOG_CONTROL, 0);
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_VALUE));
    run(2000);
    EXPECT_FALSE(irq.raised());
}

TEST_F(WatchdogScenario, LoadZeroRaisesAtOnceAndLoadStartsADisabledCount)
{
    start(false);
    write(W::WYVEL_WDOG_CONTROL, 1);
    // No simulated time is run between this write and the check: a load of 0 expires in the write
    // itself and does not restart the counter.
    write(W::WYVEL_WDOG_Load, 0);
    EXPECT_TRUE(irq.raised());
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_VALUE));

    // Reset enable without interrupt enable; the clear that follows removes the pending interrupt,
    // so both stages are counted from the next Load.
    write(W::WYVEL_WDOG_CONTROL, 2);
    write(W::WYVEL_WDOG_INT_CLR, 0);
    EXPECT_FALSE(irq.raised());
    // The Load write alone starts the count here. The first expiry is at 0x100 and the reset at
    // 0x200, so 0x1FF is the last tick with reset_out still low.
    write(W::WYVEL_WDOG_Load, 0x100);
    run(0x1FF);
    EXPECT_FALSE(resetOut.raised());
    run(1);
    EXPECT_TRUE(resetOut.raised()) << "after two periods";
    EXPECT_EQ(ke::Signal::Clear, irq.level()) << "irq_out not Set with interrupt enable 0";
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_MASKED_INT_STATUS));
    // The raw status latches the first expiry whatever the enable; only the masked one and irq_out
    // depend on it.
    EXPECT_EQ(1u, reg(W::WYVEL_WDOG_RAW_INT_STATUS));
}

TEST_F(WatchdogScenario, SimhaltHaltsTheEngineAndNeverDrivesResetOut)
{
    ke::Params p;
    p["simhalt"] = "true";
    start(false, p);
    write(W::WYVEL_WDOG_Load, 0x100);
    write(W::WYVEL_WDOG_CONTROL, 3);
    run(0x100);
    EXPECT_TRUE(irq.raised());
    EXPECT_EQ(0, engine.stops);
    run(0x100);
    EXPECT_EQ(1, engine.stops);
    // Without simhalt a reset drives reset_out Clear and leaves an entry in the probe; here even a
    // second reset has to leave it empty.
    control->port.reset(0);
    EXPECT_TRUE(resetOut.states.empty()) << "not even at reset";
}

TEST_F(WatchdogScenario, LockIgnoresBusAndDebuggerWritesUntilUnlocked)
{
    start(false);
    write(W::WYVEL_WDOG_CONTROL, 1);
    write(W::WYVEL_WDOG_Load, 0); // raises the interrupt at once, counter stopped
    // Turns the interrupt enable off while the raw status stays latched: from here on, an INT_CLR
    // that got through the lock would show as 0.
    write(W::WYVEL_WDOG_CONTROL, 0);
    write(W::WYVEL_WDOG_LOCK, 0x1234);
    // Reading gives the lock state, 1 or 0, not the value written; 0x1234 locks because it differs
    // from UnlockValue.
    EXPECT_EQ(1u, reg(W::WYVEL_WDOG_LOCK));
    // write() still demands status 1: a locked register ignores the value but answers ok.
    write(W::WYVEL_WDOG_INT_CLR, 0);
    debugWrite(W::WYVEL_WDOG_INT_CLR, 0);
    EXPECT_EQ(1u, reg(W::WYVEL_WDOG_RAW_INT_STATUS)) << "the clear ignored";
    write(W::WYVEL_WDOG_LOCK, W::UnlockValue);
    write(W::WYVEL_WDOG_Load, 0xFFFFFFFFu);
    write(W::WYVEL_WDOG_CONTROL, 0); // the Load write started the count: stop it
    write(W::WYVEL_WDOG_LOCK, 0x1234);
    // Bus and debugger use different values, 77 and 78, so a leak would show which path let it
    // through.
    write(W::WYVEL_WDOG_Load, 77);
    debugWrite(W::WYVEL_WDOG_Load, 78);
    write(W::WYVEL_WDOG_CONTROL, 1);
    debugWrite(W::WYVEL_WDOG_CONTROL, 1);
    EXPECT_EQ(0xFFFFFFFFu, reg(W::WYVEL_WDOG_Load));
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_CONTROL));
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_VALUE));
    write(W::WYVEL_WDOG_LOCK, W::UnlockValue);
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_LOCK));
    debugWrite(W::WYVEL_WDOG_Load, 78);
    EXPECT_EQ(78u, reg(W::WYVEL_WDOG_Load));
    // Locks again, as 0 is not the unlock value either, to give the reset something to undo.
    write(W::WYVEL_WDOG_LOCK, 0);
    control->port.reset(0);
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_LOCK)) << "reset unlocks";
}

TEST_F(WatchdogScenario, IdentificationAccessesAndResetInput)
{
    start(false);
    const uint32_t ids[8] = {0xC2, 0xD6, 0x19, 0x00, 0x7A, 0xC1, 0x62, 0x8E};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(ids[i], reg(0xFE0 + 4 * i)) << i;
    EXPECT_EQ(0u, reg(W::WYVEL_WDOG_INT_CLR));
    EXPECT_EQ(0u, reg(0xF00));
    // An 8-byte read and a 2-byte write are refused with status 2, though a single-byte read is
    // served, as ControlKeepsOrStopsTheCount shows.
    EXPECT_EQ(2u, bus->read(0x000, 8).status);
    EXPECT_EQ(2u, bus->write(0x000, 5, 2));
    EXPECT_EQ(1u, bus->write(0xF00, 5)) << "no register: ignored, ok";
    write(W::WYVEL_WDOG_Load, 10);
    resetIn.setValue(ke::Signal::Clear);
    EXPECT_EQ(10u, reg(W::WYVEL_WDOG_Load)) << "Clear does nothing";
    // Only the Set level resets; Load going from 10 back to all ones is the evidence.
    resetIn.setValue(ke::Signal::Set);
    EXPECT_EQ(0xFFFFFFFFu, reg(W::WYVEL_WDOG_Load));

    ke::DebugTableRecords records;
    watchdog->makeDebugTableRecords(records);
    ASSERT_EQ(9u, records.registers.size());
    EXPECT_STREQ("WYVEL_WDOG_Load", records.registers[0].name);
    EXPECT_STREQ("WYVEL_WDOG_LOCK", records.registers[6].name);
    EXPECT_STREQ("ETFR", records.registers[7].name);
    EXPECT_EQ(0x10000023u, watchdog->parameterIdFromName("simhalt"));
}

} // namespace
