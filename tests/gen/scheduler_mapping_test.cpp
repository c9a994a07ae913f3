/*
 * Runs vyt::scheduler_mapping on a real SystemC kernel and checks its timers, threads, thread
 * signals, callbacks from host threads, stop requests and environment settings. Most tests build
 * their objects first, start the kernel with sc_start() and compare recorded times afterwards; one
 * tick is 1 ps. Callbacks and thread bodies capture local variables by reference, so those locals
 * must live until the kernel has stopped using them. Tests on environment variables set them
 * before start_scheduler(), because the mapping reads them at construction.
 */
#include "tests/gen/scheduler_test_support.h"

#include "framework/scheduler_thread.h"
#include "framework/scheduler_timer.h"
#include "framework/thread_signal.h"
#include "gen/program/vyt_simcontroller.h"
#include "vyt/vyt_api.h"

#include <gtest/gtest.h>

#include <tlm>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using namespace vyt_test;
using ke::v1_scheduler::SchedulerInterfaceForComponents;

// Each test case runs in its own process, so each gets a fresh kernel.
class SchedulerMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapping = start_scheduler();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(mapping, nullptr);
        report_capture::install();
    }

    // Runs `body` as a plain SystemC thread (not a scheduler thread).
    void spawn(std::function<void()> body) { sc_core::sc_spawn(std::move(body)); }

    // Borrowed from start_scheduler(); the fixture never deletes it.
    vyt::scheduler_mapping* mapping = nullptr;
};

TEST_F(SchedulerMapping, PublishesItselfInItsRegistry)
{
    // The marker 77 shows whether the call wrote a revision: a match stores 1, and a request for
    // the unsupported revision 2 leaves the marker alone. The revision pointer may also be null,
    // as the later lookups show.
    uint32_t rev = 77;
    EXPECT_EQ(mapping->ObtainInterface("ke.SchedulerInterfaceForComponents", 1, &rev),
              static_cast<eslapi::CAInterface*>(mapping));
    EXPECT_EQ(rev, 1u);
    rev = 77;
    EXPECT_EQ(mapping->ObtainInterface("ke.SchedulerInterfaceForComponents", 2, &rev), nullptr);
    EXPECT_EQ(rev, 77u);
    EXPECT_NE(mapping->ObtainInterface("eslapi.CAInterface", 0, nullptr), nullptr);
    EXPECT_EQ(mapping->ObtainInterface("eslapi.CAInterfaceRegistry", 0, nullptr), nullptr);
}

TEST_F(SchedulerMapping, QuantumLatencyAndResolution)
{
    // The quantum is kept in TLM's global quantum, which other models share, so 10000 ticks read
    // back there as 10 ns.
    mapping->setGlobalQuantum(uint64_t{10000});
    EXPECT_EQ(tlm::tlm_global_quantum::instance().get(), sc_core::sc_time(10, sc_core::SC_NS));
    EXPECT_EQ(mapping->getGlobalQuantum(), 10000u);
    EXPECT_DOUBLE_EQ(mapping->getGlobalQuantumSeconds(), 1e-8);
    fixed_frequency mhz100(100e6);
    mapping->setGlobalQuantum(3, &mhz100);
    EXPECT_EQ(mapping->getGlobalQuantum(), 30000u);
    // A missing source converts to zero ticks and overwrites the 30000 set before; the call is not
    // ignored.
    mapping->setGlobalQuantum(3, nullptr);
    EXPECT_EQ(mapping->getGlobalQuantum(), 0u);
    EXPECT_EQ(mapping->getMinSyncLatency(), 0u);
    mapping->setMinSyncLatency(uint64_t{100});
    EXPECT_EQ(mapping->getMinSyncLatency(), 100u);
    EXPECT_DOUBLE_EQ(mapping->getSimulatedTimeResolution(), 1e-12);
}

// One set-up of pending activity and the distance in ticks to the sync point it should give.
struct sync_case {
    uint64_t latency;
    // Counted from the current time, not from the start of the simulation.
    int64_t event_ahead; // -1: no timed event
    bool delta_pending;
    uint64_t expected;
};

TEST_F(SchedulerMapping, NextSyncPointBreaksTheQuantumOnlyForEventsFarEnoughAhead)
{
    // Quantum 10000 ticks, now 2500: the local quantum is 7500.
    const sync_case cases[] = {
        {100, 3000, false, 3000},
        {100, 7450, false, 7500}, // 7450 + 100 > 7500
        {100, 50, false, 7500},   // nearer than the latency
        {100, -1, false, 7500},   // nothing scheduled
        {100, 3000, true, 7500},  // activity now
        {4000, 3000, false, 7500},// 7500 / 2 < 4000: queue not consulted
        {0, 1, false, 1},
    };
    mapping->setGlobalQuantum(uint64_t{10000});
    std::vector<uint64_t> results;
    sc_core::sc_event later, now_event;
    spawn([&] {
        // Moves the clock to 2500, which leaves 10000 - 2500 = 7500 ticks of the quantum. The loop
        // never waits, so this holds for each case.
        sc_core::wait(sc_core::sc_time::from_value(2500));
        for (const sync_case& c : cases) {
            mapping->setMinSyncLatency(c.latency);
            // The cast would turn -1 into a huge delay, so the case without a timed event skips
            // the notification.
            if (c.event_ahead >= 0)
                later.notify(sc_core::sc_time::from_value(static_cast<uint64_t>(c.event_ahead)));
            if (c.delta_pending)
                now_event.notify(sc_core::SC_ZERO_TIME);
            results.push_back(mapping->getNextSyncPoint());
            // Both events are withdrawn so that the next case starts without pending activity from
            // this one.
            later.cancel();
            now_event.cancel();
        }
        mapping->setGlobalQuantum(uint64_t{0});
        // With the global quantum at 0 there is no quantum to run through, so the next sync point
        // is 0 ticks away whatever the latency.
        results.push_back(mapping->getNextSyncPoint());
        uint64_t latency = 0, next = 0;
        mapping->getSyncPointInfo(&latency, &next);
        results.push_back(latency);
    });
    sc_core::sc_start();
    // The two extra entries are the answer for quantum 0 and the latency read back, which is 0
    // from the last case.
    ASSERT_EQ(results.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(results[i], cases[i].expected) << "case " << i;
    EXPECT_EQ(results[std::size(cases)], 0u) << "global quantum 0";
    EXPECT_EQ(results.back(), 0u) << "latency of the last case";
}

// Activity as far ahead as the end of simulated time (what a timer due past
// the end leaves pending) is beyond any quantum.
TEST_F(SchedulerMapping, NextSyncPointLooksPastActivityAtTheEndOfTime)
{
    mapping->setGlobalQuantum(uint64_t{10000});
    mapping->setMinSyncLatency(uint64_t{100});
    function_timer_callback cb([] { return uint64_t{0}; });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("beyond", &cb));
    sc_core::sc_event last_tick;
    std::vector<uint64_t> results;
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(50)); // nearer the start than the latency
        // Due exactly on the kernel's last tick. Both answers must be the rest of the quantum,
        // 10000 - 50 = 9950, and adding the latency to so large a distance must not wrap round.
        last_tick.notify(sc_core::sc_max_time() - sc_core::sc_time_stamp());
        results.push_back(mapping->getNextSyncPoint());
        last_tick.cancel();
        // From tick 50 this is due past the end of time, so it checks the activity that the
        // mapping itself leaves pending for such a timer.
        timer->set(UINT64_MAX);
        results.push_back(mapping->getNextSyncPoint());
    });
    sc_core::sc_start();
    EXPECT_EQ(results, (std::vector<uint64_t>{9950, 9950}));
}

// ---- Timers ------------------------------------------------------------------

TEST_F(SchedulerMapping, TimerFiresOnceItsIntervalHasPassed)
{
    std::vector<uint64_t> fired;
    std::unique_ptr<ke::v1_scheduler::Timer> timer;
    // Starts as true so that the final false proves the callback ran and saw its timer already
    // idle.
    bool set_in_callback = true;
    function_timer_callback cb([&] {
        fired.push_back(now_ticks());
        set_in_callback = timer->isSet();
        return uint64_t{0};
    });
    // The callback refers to `timer` before it is assigned. This works because the callback cannot
    // run until sc_start().
    timer.reset(mapping->createTimer("t", &cb));
    ASSERT_NE(timer, nullptr);
    EXPECT_STREQ(timer->getName(), "t");
    uint64_t remaining_at_1040 = 0;
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(1000));
        // Set at 1000 for 100 ticks, so it is due at 1100 and has 60 ticks left when asked at
        // 1040.
        EXPECT_TRUE(timer->set(100));
        EXPECT_TRUE(timer->isSet());
        sc_core::wait(sc_core::sc_time::from_value(40));
        remaining_at_1040 = timer->remaining();
    });
    sc_core::sc_start();
    EXPECT_EQ(remaining_at_1040, 60u);
    EXPECT_EQ(fired, std::vector<uint64_t>{1100});
    EXPECT_FALSE(set_in_callback);
    EXPECT_FALSE(timer->isSet());
    EXPECT_EQ(timer->remaining(), 0u);
}

TEST_F(SchedulerMapping, TimerIsRearmedByItsCallbacksAnswer)
{
    std::vector<uint64_t> fired;
    function_timer_callback cb([&] {
        fired.push_back(now_ticks());
        // A non-zero answer is a new interval counted from this firing: 100, then 350, 600 and
        // 850. The fourth firing answers 0, which leaves the timer idle and lets the kernel run
        // out of work.
        return fired.size() < 4 ? uint64_t{250} : uint64_t{0};
    });
    // A null name is allowed and replaced by a fixed one.
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer(nullptr, &cb));
    EXPECT_STREQ(timer->getName(), "_anonymous_timer_");
    timer->set(100);
    sc_core::sc_start();
    EXPECT_EQ(fired, (std::vector<uint64_t>{100, 350, 600, 850}));
}

// What a callback does at its first firing, at tick 100, and when the second firing must follow.
struct rearm_case {
    const char* what;
    uint64_t set_in_callback; // 0: none
    uint64_t answer;
    uint64_t second_firing;
};

TEST_F(SchedulerMapping, CallbackAnswerOverridesASetInsideTheCallback)
{
    // A non-zero answer replaces a set() made inside the callback: set 30 and answer 70 gives 170,
    // not 130. An answer of 0 does not cancel that set(), so the first case still fires at 130.
    const rearm_case cases[] = {
        {"set 30, answer 0", 30, 0, 130},
        {"set 30, answer 70", 30, 70, 170},
        {"no set, answer 20", 0, 20, 120},
    };
    struct run {
        std::vector<uint64_t> fired;
        std::unique_ptr<ke::v1_scheduler::Timer> timer;
        std::unique_ptr<function_timer_callback> cb;
    };
    std::vector<std::unique_ptr<run>> runs;
    for (const rearm_case& c : cases) {
        auto r = std::make_unique<run>();
        // The unique_ptr is moved into the vector later, but the run stays where it is on the
        // heap, so the raw pointer held by the callback remains valid.
        run* rp = r.get();
        r->cb = std::make_unique<function_timer_callback>([rp, c] {
            rp->fired.push_back(now_ticks());
            // The second firing answers 0 without setting the timer again, which ends the run.
            if (rp->fired.size() > 1)
                return uint64_t{0};
            if (c.set_in_callback != 0)
                rp->timer->set(c.set_in_callback);
            return c.answer;
        });
        r->timer.reset(mapping->createTimer(c.what, r->cb.get()));
        r->timer->set(100);
        runs.push_back(std::move(r));
    }
    sc_core::sc_start();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(runs[i]->fired, (std::vector<uint64_t>{100, cases[i].second_firing})) << cases[i].what;
}

TEST_F(SchedulerMapping, SettingAgainReplacesTheInterval)
{
    std::vector<uint64_t> fired;
    function_timer_callback cb([&] {
        fired.push_back(now_ticks());
        return uint64_t{0};
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("t", &cb));
    timer->set(100);
    // The interval of 100 is dropped, not added: the timer fires once, at 50.
    timer->set(50);
    std::unique_ptr<ke::v1_scheduler::Timer> zero(mapping->createTimer("zero", &cb));
    uint64_t zero_remaining = 99;
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(200));
        // An interval of 0 is a valid setting that fires at the current time, 200. It still arms
        // the timer instead of cancelling it.
        zero->set(0);
        zero_remaining = zero->remaining();
    });
    sc_core::sc_start();
    EXPECT_EQ(fired, (std::vector<uint64_t>{50, 200}));
    EXPECT_EQ(zero_remaining, 0u);
}

// The kernel's clock ends at 2^64 - 1 ticks. A timer due past that is armed
// but never fires (SystemC would wrap its time round and fire it at once,
// again and again); the kernel runs on to the end, where nothing runs.
TEST_F(SchedulerMapping, TimerDuePastTheEndOfTimeNeverFires)
{
    const uint64_t end = sc_core::sc_max_time().value();
    const uint64_t start = end - 1000;
    // Each timer is set at end - 1000. Set to 400 it fires at end - 600, where an answer of 601 is
    // due one tick past the end and stays pending with 1 tick remaining. An answer of 600 is due
    // on the last tick itself, and that does not fire either. A set of 1001 is likewise one tick
    // too far.
    const struct {
        const char* what;
        uint64_t set;
        uint64_t answer; // at each firing
        std::vector<uint64_t> fired;
        uint64_t remaining_at_end;
    } cases[] = {
        {"answer past the end", 400, 601, {end - 600}, 1},
        {"answer up to the last tick", 400, 600, {end - 600}, 0},
        {"set past the end", 1001, 0, {}, 1},
        {"set the largest count", UINT64_MAX, 0, {}, UINT64_MAX - 1000},
    };
    // Members are destroyed in reverse order, so the timer goes before the callback it was created
    // with.
    struct run {
        std::vector<uint64_t> fired;
        std::unique_ptr<function_timer_callback> cb;
        std::unique_ptr<ke::v1_scheduler::Timer> timer;
    };
    std::vector<std::unique_ptr<run>> runs;
    for (const auto& c : cases) {
        auto r = std::make_unique<run>();
        run* rp = r.get();
        const uint64_t answer = c.answer;
        r->cb = std::make_unique<function_timer_callback>([rp, answer] {
            rp->fired.push_back(now_ticks());
            return rp->fired.size() < 3 ? answer : uint64_t{0}; // a timer that keeps firing stops
        });
        r->timer.reset(mapping->createTimer(c.what, r->cb.get()));
        runs.push_back(std::move(r));
    }
    std::vector<uint64_t> remaining_when_set;
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(start));
        for (size_t i = 0; i < std::size(cases); ++i) {
            runs[i]->timer->set(cases[i].set);
            // Taken straight after set(): the full interval must be reported even when it reaches
            // past the end, 1001 where only 1000 ticks are left.
            remaining_when_set.push_back(runs[i]->timer->remaining());
        }
    });
    sc_core::sc_start();
    EXPECT_EQ(now_ticks(), end);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(runs[i]->fired, cases[i].fired);
        EXPECT_EQ(remaining_when_set.at(i), cases[i].set);
        // A timer that can no longer fire still counts as set.
        EXPECT_TRUE(runs[i]->timer->isSet());
        EXPECT_EQ(runs[i]->timer->remaining(), cases[i].remaining_at_end);
    }
}

// Only something due past the end makes the kernel run to the end.
TEST_F(SchedulerMapping, WithNothingPastTheEndTheKernelStopsAtItsLastActivity)
{
    // The callback falls at end - 600 and the thread sets the timer 400 ticks earlier. Large times
    // alone must not send the kernel on to the end.
    const uint64_t last = sc_core::sc_max_time().value() - 600;
    std::vector<uint64_t> fired;
    function_timer_callback cb([&] {
        fired.push_back(now_ticks());
        return uint64_t{0};
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("last", &cb));
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(last - 400));
        timer->set(400);
    });
    sc_core::sc_start();
    EXPECT_EQ(fired, std::vector<uint64_t>{last});
    EXPECT_EQ(now_ticks(), last);
}

TEST_F(SchedulerMapping, CancelledTimerDoesNotFire)
{
    int calls = 0;
    function_timer_callback cb([&] {
        ++calls;
        return uint64_t{0};
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("t", &cb));
    timer->cancel(); // idle: nothing changes
    EXPECT_FALSE(timer->isSet());
    timer->set(100);
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(10));
        // Cancelled at 10, well before the timer is due at 100.
        timer->cancel();
    });
    sc_core::sc_start();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(timer->remaining(), 0u);
}

TEST_F(SchedulerMapping, TimerWithoutCallbackIsRefused)
{
    // The refusal is a null pointer, and the rejected timer must not be counted by the mapping.
    EXPECT_EQ(mapping->createTimer("t", nullptr), nullptr);
    EXPECT_EQ(mapping->timer_count(), 0u);
}

TEST_F(SchedulerMapping, ThrowingTimerCallbackIsDisabledWithOneWarning)
{
    int calls = 0;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not convert to a callback returning uint64_t.
    function_timer_callback cb([&]() -> uint64_t {
        ++calls;
        throw std::runtime_error("boom");
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("faulty", &cb));
    timer->set(100);
    uint64_t remaining_after = 99;
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(200));
        // Set at 200, so due at 210; when asked at 300 the difference is -90, which has to be
        // reported as 0 and not wrap to a huge unsigned number.
        timer->set(10); // arms the event, but the firing does nothing
        sc_core::wait(sc_core::sc_time::from_value(100));
        // Set again and past its interval: the difference would be negative.
        remaining_after = timer->remaining();
    });
    sc_core::sc_start();
    EXPECT_EQ(calls, 1);
    // The report carries the timer's name as its type, and a single entry shows that the later
    // firing does not warn again.
    const std::vector<std::string> warnings = report_capture::messages("faulty");
    EXPECT_EQ(warnings, std::vector<std::string>{"Uncaught exception, method terminated - boom"});
    EXPECT_EQ(remaining_after, 0u);
}

TEST_F(SchedulerMapping, TimerDeletedWhileArmedNeverCallsBack)
{
    int calls = 0;
    function_timer_callback cb([&] {
        ++calls;
        return uint64_t{0};
    });
    // Held by a raw pointer because the spawned thread deletes it during the run.
    ke::v1_scheduler::Timer* armed = mapping->createTimer("armed", &cb);
    armed->set(100);
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(10));
        delete armed;
        // Keeps the simulation going to 210, past tick 100 where the deleted timer would have
        // fired.
        sc_core::wait(sc_core::sc_time::from_value(200));
    });
    sc_core::sc_start();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(mapping->timer_count(), 0u);
}

TEST_F(SchedulerMapping, TimerDeletingItselfInItsCallbackStopsCleanly)
{
    int calls = 0;
    ke::v1_scheduler::Timer* timer = nullptr;
    function_timer_callback cb([&] {
        ++calls;
        // The timer dies while its own firing is still in progress, so after the callback returns
        // the mapping must not use it. The answer of 500 has to be dropped; otherwise the clock
        // would end at 600 instead of 100.
        delete timer;
        return uint64_t{500}; // would re-arm a live timer
    });
    timer = mapping->createTimer("self", &cb);
    timer->set(100);
    sc_core::sc_start();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mapping->timer_count(), 0u);
    EXPECT_EQ(sc_core::sc_time_stamp().value(), 100u);
}

// ---- Threads and thread signals -----------------------------------------------

TEST_F(SchedulerMapping, ThreadWaitsOnAThreadSignal)
{
    std::unique_ptr<ke::v1_scheduler::ThreadSignal> signal(mapping->createThreadSignal("go"));
    uint64_t resumed_at = 0;
    ke::v1_scheduler::SchedulerThread* seen_current = nullptr;
    function_runnable waiter([&] {
        // The notification made before the simulation is not remembered, so the thread resumes
        // only at 700, when the timer's callback notifies the signal.
        mapping->wait(signal.get());
        resumed_at = now_ticks();
        // Inside a scheduler thread the mapping must answer the very object that createThread()
        // returned.
        seen_current = mapping->getCurrentThread();
    });
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread("waiter", &waiter));
    signal->notify(); // before the simulation: does nothing
    thread->start();
    thread->start(); // one process only
    function_timer_callback notifier([&] {
        signal->notify();
        return uint64_t{0};
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("notifier", &notifier));
    timer->set(700);
    sc_core::sc_start();
    EXPECT_EQ(resumed_at, 700u);
    EXPECT_EQ(seen_current, thread.get());
    EXPECT_EQ(thread->getRunnable(), &waiter);
}

TEST_F(SchedulerMapping, ThreadWaitsTicksAndZeroWaitsOneDelta)
{
    std::vector<uint64_t> times;
    sc_dt::uint64 delta_before = 0, delta_after = 0;
    function_runnable body([&] {
        mapping->wait(uint64_t{300});
        times.push_back(now_ticks());
        delta_before = sc_core::sc_delta_count();
        // A wait of 0 still gives up control: the clock stays at 300, but one delta cycle passes.
        mapping->wait(uint64_t{0});
        delta_after = sc_core::sc_delta_count();
        times.push_back(now_ticks());
        fixed_frequency mhz100(100e6);
        // Two cycles of 10000 ticks each, so the thread resumes at 300 + 20000 = 20300.
        mapping->wait(2, &mhz100); // 2 cycles of 100 MHz
        times.push_back(now_ticks());
    });
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread(nullptr, &body));
    EXPECT_STREQ(thread->getName(), "_anonymous_thread_");
    thread->start();
    sc_core::sc_start();
    EXPECT_EQ(times, (std::vector<uint64_t>{300, 300, 20300}));
    EXPECT_EQ(delta_after, delta_before + 1);
}

TEST_F(SchedulerMapping, ThreadWaitingPastTheEndOfTimeNeverResumes)
{
    const uint64_t end = sc_core::sc_max_time().value();
    // The waits start at end - 10, so 11 ticks reach one past the end. The wait of 5 resumes at
    // end - 5; its second round is due on the last tick itself, where nothing runs, so just one
    // time is recorded.
    const struct {
        const char* what;
        uint64_t wait;
        std::vector<uint64_t> resumed;
    } cases[] = {
        {"one tick past the end", 11, {}},
        {"the largest count", UINT64_MAX, {}},
        {"before the end", 5, {end - 5}},
    };
    struct run {
        std::vector<uint64_t> resumed;
        std::unique_ptr<function_runnable> body;
        std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread;
    };
    std::vector<std::unique_ptr<run>> runs;
    for (const auto& c : cases) {
        auto r = std::make_unique<run>();
        run* rp = r.get();
        const uint64_t ticks = c.wait;
        r->body = std::make_unique<function_runnable>([this, rp, ticks, end] {
            mapping->wait(end - 10);
            // Bounded, should the wait come back at once.
            for (int i = 0; i < 3; ++i) {
                mapping->wait(ticks);
                rp->resumed.push_back(now_ticks());
            }
        });
        r->thread.reset(mapping->createThread(c.what, r->body.get()));
        r->thread->start();
        runs.push_back(std::move(r));
    }
    sc_core::sc_start();
    EXPECT_EQ(now_ticks(), end);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(runs[i]->resumed, cases[i].resumed) << cases[i].what;
}

TEST_F(SchedulerMapping, ThreadWithoutRunnableIsRefused)
{
    EXPECT_EQ(mapping->createThread("t", nullptr), nullptr);
    EXPECT_EQ(mapping->thread_count(), 0u);
}

TEST_F(SchedulerMapping, CurrentThreadIsFoundOnlyInsideSchedulerThreads)
{
    // A non-null marker, never dereferenced, so that a null result proves the lookup was made and
    // answered null.
    ke::v1_scheduler::SchedulerThread* from_timer = reinterpret_cast<ke::v1_scheduler::SchedulerThread*>(1);
    ke::v1_scheduler::SchedulerThread* from_host = reinterpret_cast<ke::v1_scheduler::SchedulerThread*>(1);
    function_timer_callback cb([&] {
        from_timer = mapping->getCurrentThread();
        // The host thread asks while the kernel is inside the timer's callback and is joined
        // there. Neither a timer callback nor a foreign thread may be taken for a scheduler
        // thread.
        std::thread host([&] { from_host = mapping->getCurrentThread(); });
        host.join();
        return uint64_t{0};
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("t", &cb));
    timer->set(5);
    EXPECT_EQ(mapping->getCurrentThread(), nullptr); // from sc_main, before the start
    sc_core::sc_start();
    EXPECT_EQ(from_timer, nullptr);
    EXPECT_EQ(from_host, nullptr);
}

TEST_F(SchedulerMapping, ThrowingThreadIsTerminatedWithAWarning)
{
    // The runnable and the thread have different names; the warning is filed under the thread's
    // name.
    function_runnable body([] { throw std::runtime_error("bad model"); }, "faulty");
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread("faulty thread", &body));
    thread->start();
    sc_core::sc_start();
    EXPECT_EQ(report_capture::messages("faulty thread"),
              std::vector<std::string>{"Uncaught exception, thread terminated - bad model"});
    // Terminated for good: starting again spawns nothing.
    int runs = 0;
    function_runnable counting([&] { ++runs; });
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> done(mapping->createThread("done", &counting));
    done->start();
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_NS));
    // The body has returned by now, so this start() must not spawn a second process and the count
    // stays at 1.
    done->start();
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_NS));
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerMapping, ThreadDeletedWhileWaitingNeverResumes)
{
    bool resumed = false;
    function_runnable body([&] {
        mapping->wait(uint64_t{1000});
        resumed = true;
    });
    ke::v1_scheduler::SchedulerThread* thread = mapping->createThread("victim", &body);
    thread->start();
    spawn([&] {
        sc_core::wait(sc_core::sc_time::from_value(10));
        // Deleted at 10 while its wait runs until 1000. The wait after this goes on to 5010, long
        // enough for a thread that was still alive to resume.
        delete thread;
        sc_core::wait(sc_core::sc_time::from_value(5000));
    });
    sc_core::sc_start();
    EXPECT_FALSE(resumed);
    EXPECT_EQ(mapping->thread_count(), 0u);
}

TEST_F(SchedulerMapping, ThreadDeletedBetweenRunsDoesNotResume)
{
    bool resumed = false;
    function_runnable body([&] {
        mapping->wait(uint64_t{1000});
        resumed = true;
    });
    ke::v1_scheduler::SchedulerThread* thread = mapping->createThread("paused", &body);
    thread->start();
    // Runs just 10 ticks and returns with the thread still inside its wait, so the deletion comes
    // from outside any SystemC process.
    sc_core::sc_start(sc_core::sc_time::from_value(10));
    delete thread; // from sc_main while the kernel is paused
    sc_core::sc_start(sc_core::sc_time::from_value(5000));
    EXPECT_FALSE(resumed);
    EXPECT_EQ(now_ticks(), 5010u);
}

TEST_F(SchedulerMapping, ThreadDeletingItselfEndsAtItsNextWait)
{
    int before_wait = 0;
    int after_delete = 0;
    ke::v1_scheduler::SchedulerThread* thread = nullptr;
    function_runnable body([&] {
        mapping->wait(uint64_t{10});
        // The body goes on running after its thread object is gone and is ended by its next wait,
        // so the first counter reaches 1 and the second stays 0. Between the two points it must
        // not touch `thread`.
        delete thread;
        ++before_wait;
        mapping->wait(uint64_t{10});
        ++after_delete;
    });
    thread = mapping->createThread("self", &body);
    thread->start();
    sc_core::sc_start();
    EXPECT_EQ(before_wait, 1);
    EXPECT_EQ(after_delete, 0);
    EXPECT_EQ(mapping->thread_count(), 0u);
}

TEST_F(SchedulerMapping, SetFrequencyWarnsButStillObservesTheSource)
{
    function_runnable body([] {});
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread("clocked", &body));
    // Declared after the thread and therefore destroyed before it. The explicit reset below makes
    // the thread stop observing while the source still exists.
    fixed_frequency source(1e6);
    thread->setFrequency(&source);
    EXPECT_EQ(source.observers, 1);
    EXPECT_EQ(report_capture::messages(vyt::VYT_ID_ZM_DEPRECATION),
              std::vector<std::string>{"clocked: ke::SchedulerThread::setFrequency() is not supported"});
    thread.reset();
    EXPECT_EQ(source.observers, 0);
}

// ---- Cross-thread callbacks and stops ----------------------------------------

TEST_F(SchedulerMapping, CallbackFromAHostThreadRunsOnTheSimulationThread)
{
    const std::thread::id simulation = std::this_thread::get_id();
    std::vector<std::string> order;
    std::thread::id ran_on;
    std::string ran_in;
    uint64_t ran_at = 0;
    // Posted twice and expected to run twice: repeated posts of one callback are not merged.
    function_callback first([&] {
        ran_on = std::this_thread::get_id();
        ran_in = sc_core::sc_get_current_process_handle().name();
        ran_at = now_ticks();
        order.push_back("first");
    });
    function_callback second([&] { order.push_back("second"); });
    function_callback dropped([&] { order.push_back("dropped"); });
    function_callback faulty([&] {
        order.push_back("faulty");
        throw std::runtime_error("oops");
    });
    // Posts another callback while the queue is being worked through. The new one must still run,
    // after those already posted.
    function_callback adder([&] {
        order.push_back("adder");
        mapping->addCallback(&second);
    });
    // Posted and partly withdrawn before the kernel can react.
    std::thread early([&] {
        mapping->addCallback(&first);
        mapping->addCallback(&dropped);
        mapping->addCallback(&faulty);
        mapping->addCallback(&first);
        mapping->addCallback(&adder);
        mapping->removeCallback(&dropped);
    });
    // Joined before the kernel starts, so these posts are in the queue in a fixed order. The order
    // expected below also shows that the exception does not stop the callbacks behind it.
    early.join();
    // Posted while the kernel runs.
    bool late_ran = false;
    std::thread::id late_on;
    function_callback late([&] {
        late_ran = true;
        late_on = std::this_thread::get_id();
    });
    std::thread host([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mapping->addCallback(&late);
    });
    // Until it ran, or for long after its post on the host's clock.
    const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Keeps timed activity pending, since sc_start() returns when there is none and could then end
    // before the late post arrives. The time limit stops the test from hanging if the callback
    // never runs.
    spawn([&] {
        while (!late_ran && std::chrono::steady_clock::now() < given_up)
            sc_core::wait(sc_core::sc_time(1, sc_core::SC_US));
    });
    sc_core::sc_start();
    host.join();
    EXPECT_TRUE(late_ran);
    EXPECT_EQ(late_on, simulation);
    EXPECT_EQ(ran_on, simulation);
    EXPECT_EQ(ran_in, "vyt__async_thread");
    EXPECT_EQ(ran_at, 0u); // posted before the start: runs in the first delta cycles
    EXPECT_EQ(order, (std::vector<std::string>{"first", "faulty", "first", "adder", "second"}));
    // The exception is caught and reported once under the mapping's own name, with the callback's
    // name in the text.
    EXPECT_EQ(report_capture::messages("vyt::scheduler_mapping"),
              std::vector<std::string>{"Uncaught exception in scheduler callback callback - oops"});
}

TEST_F(SchedulerMapping, StopFromATimerIsAcknowledgedByTheAsyncThreadWithoutAdvancingTime)
{
    recording_listener listener;
    vyt::vyt_simcontroller* controller = vyt::vyt_simcontroller::instance();
    controller->add_callback(&listener);
    uint64_t stopped_at = 0;
    std::string acknowledged_in;
    // Notes when and in which process the stop is announced, then lets the simulation go on with
    // run().
    listener.on_stopped = [&] {
        stopped_at = now_ticks();
        acknowledged_in = sc_core::sc_get_current_process_handle().name();
        controller->run();
    };
    function_timer_callback cb([&] {
        // Two requests in one callback must lead to one stop. It is announced at 400, the time of
        // the request, but from the async thread's process and not from the timer's.
        mapping->stopRequest();
        mapping->stopRequest(); // merged into the first
        return uint64_t{0};
    });
    std::unique_ptr<ke::v1_scheduler::Timer> timer(mapping->createTimer("stopper", &cb));
    timer->set(400);
    sc_core::sc_start();
    EXPECT_EQ(listener.stopped, 1);
    EXPECT_EQ(listener.running, 1);
    EXPECT_EQ(stopped_at, 400u);
    EXPECT_EQ(acknowledged_in, "vyt__async_thread");
}

TEST_F(SchedulerMapping, RunnableThatTakesTheStopAcknowledgesItself)
{
    recording_listener listener;
    vyt::vyt_simcontroller* controller = vyt::vyt_simcontroller::instance();
    controller->add_callback(&listener);
    listener.on_stopped = [&] { controller->run(); };
    // Starts at -1 so that the expected 0 cannot be mistaken for a body that never ran.
    int stopped_before_ack = -1;
    // The body has to pass its own runnable to stopAcknowledge(), but the lambda is built before
    // that object exists. The pointer is filled in before the thread starts.
    function_runnable* self = nullptr;
    function_runnable body([&] {
        mapping->stopRequest();
        // The stop is asked for before this wait and must still be outstanding 100 ticks later,
        // because the runnable has taken it over. The listener hears of it only through the
        // acknowledgement below.
        mapping->wait(uint64_t{100});
        stopped_before_ack = listener.stopped;
        mapping->stopAcknowledge(self);
    });
    self = &body;
    body.takes_stop_requests = true;
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread("model", &body));
    thread->start();
    sc_core::sc_start();
    EXPECT_EQ(body.stop_requests, 1);
    EXPECT_EQ(stopped_before_ack, 0);
    EXPECT_EQ(listener.stopped, 1);
    EXPECT_EQ(body.clears, 1);
}

// ---- Environment -------------------------------------------------------------

struct env_case {
    const char* variable;
    const char* value;
};

// The value is quoted: a blank at its end would vanish from the name.
void PrintTo(const env_case& c, std::ostream* os) { *os << c.variable << "='" << c.value << "'"; }

class SchedulerMappingEnvironment : public ::testing::TestWithParam<env_case> {};

TEST_P(SchedulerMappingEnvironment, ReadsItsVariablesAtConstruction)
{
    const env_case c = GetParam();
    // Must come before start_scheduler(), as a mapping that already exists would not see the
    // change.
    setenv(c.variable, c.value, 1);
    vyt::scheduler_mapping* mapping = start_scheduler();
    const std::string variable = c.variable;
    const std::string value = c.value;
    if (variable == "ZOLVAR_DISABLE_TA") {
        // Only the exact text "1" switches the flag on; "1 ", "11" and "true" leave it off.
        EXPECT_EQ(mapping->thread_quantum(), value == "1") << value;
    } else {
        // Hexadecimal and decimal text are both read, 288 being 0x120, and text that is not a
        // number gives 0.
        const uint32_t expected = value == "0x120" || value == "288" ? 0x120u : 0u;
        EXPECT_EQ(mapping->flags(), expected) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SchedulerMappingEnvironment,
                         ::testing::Values(env_case{"ZOLVAR_DISABLE_TA", "1"}, env_case{"ZOLVAR_DISABLE_TA", "1 "},
                                           env_case{"ZOLVAR_DISABLE_TA", "11"},
                                           env_case{"ZOLVAR_DISABLE_TA", "true"},
                                           env_case{"VYT_EVS_VERBOSE", "0x120"}, env_case{"VYT_EVS_VERBOSE", "288"},
                                           env_case{"VYT_EVS_VERBOSE", "junk"}));

} // namespace

namespace {

// ---- Stack sizes and quantum sizes (read from the environment) ----------------

struct stack_case {
    bool answers;
    uint64_t wanted;
    int expected;
};

void PrintTo(const stack_case& c, std::ostream* os)
{
    if (c.answers)
        *os << "asks " << c.wanted;
    else
        *os << "asks nothing";
}

class SchedulerMappingStack : public ::testing::TestWithParam<stack_case> {};

TEST_P(SchedulerMappingStack, ThreadStackFollowsTheRunnableAtLeastTheDefault)
{
    // The test learns the stack size from the report issued at the spawn. Both variables are set
    // before start_scheduler(), and the capture is installed before the thread starts.
    setenv("VYT_EVS_VERBOSE", "0x2", 1);
    setenv("ZM_VYT_VERBOSITY_LEVEL", "500", 1);
    vyt::scheduler_mapping* mapping = start_scheduler();
    report_capture::install();
    const stack_case c = GetParam();
    function_runnable body([] {});
    if (c.answers)
        body.answers[ke::v1_scheduler::TP_STACK_SIZE] = c.wanted;
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread("stacked", &body));
    // The spawn is reported by start() itself, so the kernel need not run.
    thread->start();
    const std::string expected = "scheduler_mapping_sc_thread('stacked'): sc_core::sc_spawn(thread_proc, stack_size=" +
                                 std::to_string(c.expected) + ")";
    EXPECT_EQ(report_capture::count(expected), 1u) << expected;
}

// A request of 100000 is raised to 131072, which is also used when the runnable gives no answer.
// Larger requests are rounded up to a multiple of 4096: 200000 becomes 49 * 4096 = 200704, while
// 204800 is already 50 * 4096 and stays.
INSTANTIATE_TEST_SUITE_P(Sizes, SchedulerMappingStack,
                         ::testing::Values(stack_case{true, 100000, 131072}, stack_case{true, 200000, 200704},
                                           stack_case{true, 204800, 204800}, stack_case{false, 0, 131072}));

// A clock frequency and a global quantum, with the default quantum size in cycles that the
// runnable must be told.
struct quantum_case {
    double hz; // 0: no frequency source
    double global_quantum_seconds;
    uint64_t expected;
};

void PrintTo(const quantum_case& c, std::ostream* os)
{
    if (c.hz == 0)
        *os << "no frequency source";
    else
        *os << c.hz << " Hz";
    *os << ", quantum " << c.global_quantum_seconds << " s";
}

class SchedulerMappingQuantum : public ::testing::TestWithParam<quantum_case> {};

TEST_P(SchedulerMappingQuantum, ThreadQuantumFlagFeedsTheDefaultQuantumSize)
{
    setenv("ZOLVAR_DISABLE_TA", "1", 1);
    vyt::scheduler_mapping* mapping = start_scheduler();
    report_capture::install();
    const quantum_case c = GetParam();
    // Set directly on TLM's object and not through the mapping, so the thread has to pick up the
    // shared value.
    tlm::tlm_global_quantum::instance().set(sc_core::sc_time(c.global_quantum_seconds, sc_core::SC_SEC));
    function_runnable body([&] { mapping->wait(uint64_t{10}); });
    fixed_frequency source(c.hz); // outlives the thread that observes it
    std::unique_ptr<ke::v1_scheduler::SchedulerThread> thread(mapping->createThread("q", &body));
    // A frequency of 0 would not stand for a missing source, so in that case the source is left
    // unattached.
    if (c.hz > 0)
        thread->setFrequency(&source);
    thread->start();
    sc_core::sc_start();
    // Must stop the test when the list is empty, because front() and back() are undefined on an
    // empty vector.
    ASSERT_GE(body.set_properties.size(), 1u);
    EXPECT_EQ(body.set_properties.front().first, ke::v1_scheduler::TP_DEFAULT_QUANTUM_SIZE);
    EXPECT_EQ(body.set_properties.front().second, c.expected);
    // After its wait the thread is told its next quantum.
    EXPECT_EQ(body.set_properties.back().first, ke::v1_scheduler::TP_BREAK_QUANTUM);
    // With the flag set, setFrequency is supported: no deprecation warning.
    EXPECT_TRUE(report_capture::messages(vyt::VYT_ID_ZM_DEPRECATION).empty());
}

// At 100 MHz a quantum of 2 us is 100e6 * 2e-6 = 200 cycles. Without a source the size falls back
// to 1, and a global quantum of 0 gives 0.
INSTANTIATE_TEST_SUITE_P(Sizes, SchedulerMappingQuantum,
                         ::testing::Values(quantum_case{100e6, 2e-6, 200}, quantum_case{0, 2e-6, 1},
                                           quantum_case{100e6, 0, 0}));

} // namespace
