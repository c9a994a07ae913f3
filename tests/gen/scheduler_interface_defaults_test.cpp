/*
 * Exercises the method bodies that SchedulerInterfaceForComponents supplies itself, at a
 * resolution of 1 ps per tick. tick_scheduler implements just the tick operations and stores what
 * they receive, so a call to a count form shows the ticks it was converted to, and the seconds
 * forms can be checked against known ticks. count_scheduler turns this round: it records what the
 * default tick form passes to the count form. fixed_source supplies the frequency for the
 * conversions.
 */
#include "framework/scheduler_interface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ke::v1_scheduler::FrequencySource;
using ke::v1_scheduler::SchedulerInterfaceForComponents;

// A source whose frequency never changes, so observers have nothing to be told and are ignored.
// Zero and negative values are accepted, as the conversion tests need them.
class fixed_source : public FrequencySource {
public:
    explicit fixed_source(double hz) : hz_(hz) {}
    const char* getName() const override { return "fixed"; }
    void addFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    void removeFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    double getFrequency() const override { return hz_; }
    void notifyFrequencyObservers() override {}

private:
    double hz_;
};

// Implements only the abstract operations and the tick forms, like the
// SystemC mapping; everything else comes from the interface.
class tick_scheduler : public SchedulerInterfaceForComponents {
public:
    using SchedulerInterfaceForComponents::setGlobalQuantum;
    using SchedulerInterfaceForComponents::setMinSyncLatency;
    using SchedulerInterfaceForComponents::wait;

    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
    ke::v1_scheduler::Timer* createTimer(const char*, ke::v1_scheduler::TimerCallback*) override { return nullptr; }
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char*) override { return nullptr; }
    void wait(ke::v1_scheduler::ThreadSignal*) override {}
    // Overriding one overload hides the inherited ones of the same name. The using declarations
    // above keep the count forms callable on this type.
    void wait(uint64_t ticks) override { waited = ticks; }
    void setGlobalQuantum(uint64_t ticks) override { quantum = ticks; }
    uint64_t getGlobalQuantum(void*) override { return quantum; }
    void setMinSyncLatency(uint64_t ticks) override { latency = ticks; }
    uint64_t getMinSyncLatency(void*) override { return latency; }
    // Fixed answers that the seconds forms must scale: 7500 ticks become 7.5e-9 s, and the 2500
    // below become 2.5e-9 s.
    uint64_t getNextSyncPoint(void*) override { return 7500; }
    uint64_t getCurrentSimulatedTime(void*) override { return 2500; }
    void addCallback(ke::v1_scheduler::SchedulerCallback*) override {}
    void removeCallback(ke::v1_scheduler::SchedulerCallback*) override {}
    ke::v1_scheduler::SchedulerThread* createThread(const char*, ke::v1_scheduler::SchedulerRunnable*) override
    {
        return nullptr;
    }
    void stopRequest() override {}
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}

    // None of the tests expects 99, so a default form that never reaches the tick form shows up as
    // a mismatch instead of passing as zero.
    uint64_t waited = 99;
    uint64_t quantum = 99;
    uint64_t latency = 99;
};

// Implements only the count form of setGlobalQuantum, to see what the tick
// form hands it.
class count_scheduler : public tick_scheduler {
public:
    // Reads the source during the call and keeps a copy of its name, so no pointer is held
    // afterwards. The source must not be null here.
    void setGlobalQuantum(uint64_t count, FrequencySource* source) override
    {
        last_count = count;
        source_name = source->getName();
        source_frequency = source->getFrequency();
    }
    // Undoes the override in tick_scheduler, which would store the ticks and never reach the count
    // form.
    void setGlobalQuantum(uint64_t ticks) override { SchedulerInterfaceForComponents::setGlobalQuantum(ticks); }

    uint64_t last_count = 0;
    std::string source_name;
    double source_frequency = 0;
};

// A count of cycles, the frequency they are counted at and the ticks that all three count forms
// must produce.
struct count_case {
    uint64_t count;
    double hz;
    bool null_source;
    uint64_t ticks;
};

TEST(SchedulerInterfaceDefaults, CountFormsConvertThroughTheFrequencyAndResolution)
{
    // Ticks are count / frequency / 1e-12. One cycle of 3 GHz is 333.33 ticks and gives 333; two
    // are 666.67 and give 667, where truncation would give 666. A missing source or a frequency of
    // zero or less gives 0, not a division by zero or a negative time.
    const count_case cases[] = {
        {3, 100e6, false, 30000},   // 3 cycles of 100 MHz at 1 ps
        {1, 3e9, false, 333},       // rounded to the nearest tick
        {2, 3e9, false, 667},
        {5, 0.0, false, 0},         // no frequency
        {5, -1.0, false, 0},
        {5, 100e6, true, 0},        // no source
        {0, 100e6, false, 0},
    };
    for (const count_case& c : cases) {
        // A new scheduler for each case brings the 99s back, so a result cannot be left over from
        // the case before.
        tick_scheduler s;
        fixed_source source(c.hz);
        FrequencySource* src = c.null_source ? nullptr : &source;
        s.setGlobalQuantum(c.count, src);
        s.setMinSyncLatency(c.count, src);
        s.wait(c.count, src);
        EXPECT_EQ(s.quantum, c.ticks) << c.count << " at " << c.hz;
        EXPECT_EQ(s.latency, c.ticks) << c.count << " at " << c.hz;
        EXPECT_EQ(s.waited, c.ticks) << c.count << " at " << c.hz;
    }
}

TEST(SchedulerInterfaceDefaults, SecondsFormsMultiplyByTheResolution)
{
    tick_scheduler s;
    s.setGlobalQuantum(uint64_t{10000});
    EXPECT_DOUBLE_EQ(s.getGlobalQuantumSeconds(), 1e-8);
    s.setMinSyncLatency(uint64_t{100});
    EXPECT_DOUBLE_EQ(s.getMinSyncLatencySeconds(), 1e-10);
    EXPECT_DOUBLE_EQ(s.getNextSyncPointSeconds(), 7.5e-9);
    EXPECT_DOUBLE_EQ(s.getCurrentSimulatedTimeSeconds(), 2.5e-9);
    double latency = 0, next = 0;
    // Both values come from one call and must agree with the separate getters checked above.
    s.getSyncPointInfoSeconds(&latency, &next);
    EXPECT_DOUBLE_EQ(latency, 1e-10);
    EXPECT_DOUBLE_EQ(next, 7.5e-9);
    EXPECT_DOUBLE_EQ(s.getSimulatedTimeResolution(), 1e-12);
    EXPECT_EQ(s.getCurrentThread(), nullptr);
}

TEST(SchedulerInterfaceDefaults, TickFormHandsTheGlobalFrequencySourceToTheCountForm)
{
    count_scheduler s;
    // The count arrives unchanged because the global source runs at 1e12 Hz, which makes one cycle
    // exactly one tick of 1 ps.
    s.setGlobalQuantum(uint64_t{1234});
    EXPECT_EQ(s.last_count, 1234u);
    EXPECT_EQ(s.source_name, "ke.GlobalFrequencySource");
    EXPECT_DOUBLE_EQ(s.source_frequency, 1e12);
}

} // namespace
