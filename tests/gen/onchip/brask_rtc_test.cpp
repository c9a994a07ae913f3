// The real-time clock at 32768 Hz on the fake scheduler (a tick is 1024
// scheduler ticks), with the host's time fixed: the timer child's thread is
// played by the rig, which calls "signal" at each expiry and re-arms with
// its answer, as the thread does.
#include "gen/onchip/component_brask_rtc.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "framework/kelvor/debug_table_records.h"
#include "gen/board/component_clock_timer_thread.h"
#include "host/wall_clock.h"
#include "tests/components/clocks/clock_tree_fixture.h"
#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Brask_RTC;
using IoT_Velmora_NMS::Component__ClockTimerThread;
typedef Component__Brask_RTC RTC;

constexpr double rate = 32768.0;
// With this period a scheduler tick lasts 1 / (32768 * 1024) s, about 29.8 ns, so clock ticks fall
// on whole scheduler ticks.
constexpr uint64_t period = 1024; // scheduler ticks per clock tick
// Wider than the 32-bit counter, so the cut shows: the low word is 0x23456789.
const uint64_t hostTime = 0x123456789ull;

uint64_t fixedHostTime() { return hostTime; }

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// Counting from 5 instead of the host's time keeps the expected values small: three ticks after
// the start the counter reads 8.
const ke::Params counted = with({{"RTCDR_use_current_time", "false"}, {"RTCDR_reset_value", "5"}});

enum : uint32_t { DR = 0x00, MR = 0x04, LR = 0x08, CR = 0x0C, IMSC = 0x10, RIS = 0x14, MIS = 0x18, ICR = 0x1C };

struct Rig {
    explicit Rig(const ke::Params& params = ke::Params()) : tree(1.0 / (rate * double(period))), env(tree.env)
    {
        // Set before the component exists, so the host's time is already fixed whenever it is
        // read, at construction or at reset.
        zv::setWallClockSource(&fixedHostTime);
        rtc.reset(new RTC("top:rtc", &env.context, params));
        // The board's 32768 Hz divider of its 1 Hz master clock.
        tree.divider("clock32k", 0x8000, 1, &tree.master().clk_out).clk_out.connect(*rtc->findPort("clock"));
        tree.interconnect();
        // Connected before init and reset, so the recorded states may hold entries before a case
        // begins. Cases that compare the sequence skip or clear those first.
        irq.line.connect(*rtc->findPort("intr"));
        bus.reset(new periphtest::BusProbe(*rtc->findPort("pvbus")));
        control.reset(new periphtest::ControlDriver(*rtc));
        // Gives run the ports on which it plays the child's thread. The cast is to a reference and
        // throws if the child is of another type.
        thread = &dynamic_cast<Component__ClockTimerThread&>(*rtc->findChild("timer")).getPorts();
        control->port.init();
        control->port.reset(0);
    }
    ~Rig()
    {
        // Terminate needs the component alive, and the bus probe goes before the component whose
        // port it uses. The other members follow in reverse order of declaration, so control goes
        // before rtc and the clock tree last.
        control->port.terminate();
        bus.reset();
        zv::setWallClockSource(nullptr);
    }
    // Moves time on by `t` scheduler ticks, playing the timer's thread.
    void run(uint64_t t)
    {
        const uint64_t until = env.scheduler.now + t;
        // An expiry exactly at the end still counts, which lets a case stop one scheduler tick
        // short of an event and then step onto it. The next due timer is looked up afresh each
        // time round, because the callback may have armed it again.
        for (fakeenv::Timer* due = env.scheduler.nextDue(); due != nullptr && due->expiry <= until;
             due = env.scheduler.nextDue()) {
            // Only the end of the whole arming wakes the thread: the timer
            // re-arms itself between the pieces of a long count.
            const bool armed = thread->timer_control.isSet();
            env.scheduler.advanceTo(due->expiry);
            // The callback is due only when the timer was armed before the step and is not
            // afterwards.
            if (!armed || thread->timer_control.isSet())
                continue;
            ++signals;
            // An answer of 0 leaves the timer stopped; any other is the next count.
            const uint32_t again = thread->timer_callback.signal();
            if (again != 0)
                thread->timer_control.set(again);
        }
        // Brings time to the end of the span even when no timer was due.
        env.scheduler.advanceTo(until);
    }
    void ticks(uint64_t n) { run(n * period); }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }
    // Status 1 is an accepted access. A failed assertion leaves only this helper, and the calling
    // case goes on.
    void write(uint32_t offset, uint32_t value) { ASSERT_EQ(1u, bus->write(offset, value)); }
    uint64_t armings() const
    {
        // Summed over all timers of the scheduler, so an unchanged sum means that none was armed
        // in between.
        uint64_t n = 0;
        for (const fakeenv::Timer* t : env.scheduler.timers)
            n += t->setCount;
        return n;
    }

    clocktest::ClockTree tree;
    // Refers into tree, which is declared first and so is built before it and destroyed after it.
    fakeenv::Environment& env;
    periphtest::LineProbe irq;
    std::unique_ptr<RTC> rtc;
    std::unique_ptr<periphtest::BusProbe> bus;
    std::unique_ptr<periphtest::ControlDriver> control;
    Component__ClockTimerThread::Ports* thread = nullptr;
    uint64_t signals = 0;
};

TEST(BraskRTC, RegisterWindow)
{
    Rig r;
    const uint32_t ids[] = {0xB2, 0xD7, 0x09, 0x00, 0x7A, 0xC1, 0x62, 0x8E};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(ids[i], r.reg(0xFE0 + 4 * i)) << i;
    EXPECT_EQ(0u, r.reg(0x020));
    EXPECT_EQ(0u, r.reg(ICR));
    // The counter holds 0x23456789 from the host's time, and offset 1 is its second lowest byte.
    EXPECT_EQ(0x67u, r.bus->value(0x001, 1)) << "bits 15:8 of the counter";
    // Status 2 marks the refused accesses: two bytes wide, off a word boundary, or eight bytes
    // wide. The refused write leaves its register at 0.
    EXPECT_EQ(2u, r.bus->write(MR, 7, 2));
    EXPECT_EQ(2u, r.bus->read(0x002, 4).status);
    EXPECT_EQ(2u, r.bus->read(0x000, 8).status);
    EXPECT_EQ(0u, r.reg(MR));
    // A write to an identification word is accepted but changes nothing.
    EXPECT_EQ(1u, r.bus->write(0xFE0, 7));
    EXPECT_EQ(0xB2u, r.reg(0xFE0));
    EXPECT_TRUE(r.control->messages.empty());
}

TEST(BraskRTC, HostTimeIsTheValueAfterResetModulo32Bits)
{
    Rig r;
    EXPECT_EQ(uint32_t(hostTime), r.reg(DR));
    r.ticks(100);
    EXPECT_EQ(uint32_t(hostTime), r.reg(DR)) << "stopped";
}

TEST(BraskRTC, CountsFromTheStartOneTickAPeriodLater)
{
    Rig r(counted);
    // Ten periods pass before the start and leave the counter at 5.
    r.ticks(10);
    EXPECT_EQ(5u, r.reg(DR));
    r.write(CR, 1);
    EXPECT_EQ(1u, r.reg(CR));
    r.run(period - 1);
    EXPECT_EQ(5u, r.reg(DR)) << "no part-tick";
    r.run(1);
    EXPECT_EQ(6u, r.reg(DR));
    // 768 of the 1024 scheduler ticks that make a clock tick.
    r.run(period / 2 + period / 4);
    EXPECT_EQ(6u, r.reg(DR)) << "three quarters on, still the last whole tick";
    // Writing 0 does not stop the clock: the register still reads 1 and counting goes on. The 768
    // scheduler ticks already gone carry over, so 1000 periods later the count stands at 6.75 +
    // 1000, read as 1006.
    r.write(CR, 0);
    EXPECT_EQ(1u, r.reg(CR));
    r.ticks(1000);
    EXPECT_EQ(1006u, r.reg(DR));
}

// The reset value takes any 64-bit value and keeps its low 32 bits: -1 is
// the largest counter value.
TEST(BraskRTC, TheLargestResetValueWrapsOnTheFirstTick)
{
    for (const char* value : {"0xFFFFFFFF", "-1", "0x1FFFFFFFF"}) {
        SCOPED_TRACE(value);
        Rig r(with({{"RTCDR_use_current_time", "false"}, {"RTCDR_reset_value", value}}));
        EXPECT_EQ(0xFFFFFFFFu, r.reg(DR));
        r.write(CR, 1);
        r.ticks(1);
        EXPECT_EQ(0u, r.reg(DR));
    }
}

TEST(BraskRTC, MatchRaisesTheMaskedInterruptOnTheThirdTick)
{
    Rig r(counted);
    r.write(MR, r.reg(DR) + 3);
    r.write(IMSC, 1);
    // Marks where this case's line changes begin, leaving out those from reset and from the
    // register writes above.
    const std::size_t before = r.irq.states.size();
    r.write(CR, 1);
    r.ticks(2);
    EXPECT_FALSE(r.irq.raised());
    EXPECT_EQ(0u, r.reg(RIS));
    r.ticks(1);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_EQ(1u, r.reg(RIS));
    EXPECT_EQ(1u, r.reg(MIS));
    r.write(ICR, 0);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_EQ(1u, r.reg(RIS));
    r.write(ICR, 1);
    EXPECT_FALSE(r.irq.raised());
    EXPECT_EQ(0u, r.reg(RIS));
    EXPECT_EQ(0u, r.reg(MIS));
    EXPECT_EQ((std::vector<ke::Signal::State>{ke::Signal::Set, ke::Signal::Clear}),
              std::vector<ke::Signal::State>(r.irq.states.begin() + before, r.irq.states.end()))
        << "the match, then the clear; a clear of 0 drives nothing";
}

TEST(BraskRTC, MaskedMatchSetsOnlyTheRawStatusUntilUnmasked)
{
    Rig r(counted);
    r.write(MR, 8);
    r.write(CR, 1);
    // From here the list holds only what the match drives: the line is driven once, to Clear,
    // because the interrupt is masked.
    r.irq.states.clear();
    r.ticks(3);
    EXPECT_EQ(1u, r.reg(RIS));
    EXPECT_EQ(0u, r.reg(MIS));
    EXPECT_EQ((std::vector<ke::Signal::State>{ke::Signal::Clear}), r.irq.states);
    r.write(IMSC, 1);
    EXPECT_TRUE(r.irq.raised());
    EXPECT_EQ(1u, r.reg(MIS));
}

TEST(BraskRTC, ArmedForTheMatchOnlyNoEventsBetween)
{
    Rig r(counted);
    // The match lies 2^31 ticks ahead, while 100 seconds are only 3276800 ticks, so it is not
    // reached.
    r.write(MR, 5 + (1u << 31));
    r.write(CR, 1);
    // Taken after the start, so the arming for the match is already counted.
    const uint64_t armed = r.armings();
    r.run(uint64_t(100 * rate) * period);
    EXPECT_EQ(armed, r.armings());
    EXPECT_EQ(0u, r.signals);
    EXPECT_EQ(5u + uint32_t(100 * rate), r.reg(DR));
}

TEST(BraskRTC, AMatchEqualToTheCounterComesRoundAfter2To32Ticks)
{
    Rig r(counted);
    r.write(MR, 5);
    r.write(CR, 1);
    // Being equal at the start is no match; a tick has to arrive at the value. One scheduler tick
    // short of the full round, 2^32 - 1 ticks have passed and the counter reads 4.
    r.run((uint64_t(1) << 32) * period - 1);
    EXPECT_EQ(0u, r.reg(RIS));
    EXPECT_EQ(4u, r.reg(DR));
    r.run(1);
    EXPECT_EQ(1u, r.reg(RIS));
    EXPECT_EQ(5u, r.reg(DR));
}

// Reads, loads and match writes at random times against a tick-by-tick
// model whose ticks keep the phase of the start.
TEST(BraskRTC, ReadsAtRandomTimesEqualATickByTickReference)
{
    Rig r(counted);
    // The fixed seed repeats the same sequence in each run, so a failing step can be reproduced.
    std::mt19937_64 random(46);
    r.write(MR, 40);
    // Puts the start 300 scheduler ticks, less than one period, after the setup; the model counts
    // its ticks from that start.
    r.run(300);
    r.write(CR, 1);
    const uint64_t start = r.env.scheduler.now;
    uint32_t value = 5, match = 40;
    uint64_t ticked = 0, matches = 0;
    for (int step = 0; step < 400; ++step) {
        r.run(random() % (period * 50));
        // Whole ticks since the first start. Loads leave this count alone, so the model expects a
        // load to change the value but not the moment of the next tick.
        const uint64_t due = (r.env.scheduler.now - start) / period;
        for (; ticked < due; ++ticked)
            if (++value == match)
                ++matches;
        ASSERT_EQ(value, r.reg(DR)) << "step " << step;
        const uint64_t op = random() % 8;
        // A load does not count as a match, even if it lands on the match value; the model counts
        // matches on ticks only.
        if (op == 0) {
            value = static_cast<uint32_t>(random() % 1000);
            r.write(LR, value);
        } else if (op == 1) {
            // Always 1 to 60 ahead of the counter, so it never equals the current value, and a
            // step of up to 50 periods often reaches it.
            match = value + 1 + static_cast<uint32_t>(random() % 60);
            r.write(MR, match);
        }
    }
    r.run(2 * period);
    // Brings the model up to the time just run, as the loop above does at each step, before the
    // totals are compared.
    for (const uint64_t due = (r.env.scheduler.now - start) / period; ticked < due; ++ticked)
        if (++value == match)
            ++matches;
    uint64_t raised = 0;
    for (ke::Signal::State s : r.irq.states)
        raised += s == ke::Signal::Set;
    EXPECT_GT(matches, 5u);
    EXPECT_EQ(matches, r.signals) << "one timer call per match";
    EXPECT_EQ(0u, raised) << "masked";
}

TEST(BraskRTC, ResetStopsTheCounterAndLowersTheInterrupt)
{
    Rig r(counted);
    r.write(MR, 6);
    r.write(IMSC, 1);
    r.write(CR, 1);
    r.ticks(1);
    ASSERT_TRUE(r.irq.raised());
    r.control->port.reset(0);
    EXPECT_FALSE(r.irq.raised());
    EXPECT_EQ(0u, r.reg(CR));
    EXPECT_EQ(0u, r.reg(MR));
    // Reset must also drop the pending timer: 100 further periods bring no callback, and the
    // counter stays at its reset value of 5.
    const uint64_t signals = r.signals;
    r.ticks(100);
    EXPECT_EQ(signals, r.signals);
    EXPECT_EQ(5u, r.reg(DR));
}

TEST(BraskRTC, DebugView)
{
    Rig r(counted);
    ke::DebugTableRecords records;
    r.rtc->makeDebugTableRecords(records);
    const char* names[] = {"RTCDR", "RTCMR", "RTCLR", "RTCCR", "RTCIMSC", "RTCRIS", "RTCMIS", "ETFR"};
    // Nine records, of which the loop below compares the first eight names.
    ASSERT_EQ(9u, records.registers.size());
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_STREQ(names[i], records.registers[i].name);
    EXPECT_EQ(1u, records.registers[7].registerId);
    EXPECT_STREQ("Masked interrupt status", records.registers[6].description);
    const uint64_t load[1] = {77};
    // A debug write to the load register sets the counter, while one to the counter itself, below,
    // leaves it at 77.
    records.registerHooks[2].writeValue.call(0, LR, load, false);
    EXPECT_EQ(77u, r.reg(DR));
    const uint64_t data[1] = {9};
    records.registerHooks[0].writeValue.call(0, DR, data, false);
    EXPECT_EQ(77u, r.reg(DR));
    const uint64_t start[1] = {1};
    // A debug write starts the clock just as a bus write does, so two periods take 77 to 79.
    records.registerHooks[3].writeValue.call(0, CR, start, false);
    r.ticks(2);
    EXPECT_EQ(79u, r.reg(DR));

    testing::internal::CaptureStdout();
    const std::string text = "1";
    // An unknown parameter id returns 1 and prints its error to standard output, hence the
    // capture.
    EXPECT_EQ(1, r.rtc->parameter_write_string_func(0x100000A5, &text));
    EXPECT_EQ("error: Component__Brask_RTC::parameter_write_string_func: undefined parameter id '0x100000a5'\n",
              testing::internal::GetCapturedStdout());
}

} // namespace
