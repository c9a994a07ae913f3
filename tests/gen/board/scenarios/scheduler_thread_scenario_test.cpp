// The scheduler thread and its event on the real scheduler: threads are
// co-routines of the kernel, started by "init" and "setupThread", waiting
// through "waitTicks" and the event.

#include "tests/gen/board/scenarios/thread_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/params.h"
#include "framework/scheduler_thread.h"
#include "framework/scheduler_thread_parameters.h"
#include "framework/thread_signal.h"
#include "gen/board/component_scheduler_thread.h"
#include "gen/board/component_scheduler_thread_event.h"

namespace {

using namespace threadtest;
using IoT_Velmora_NMS::Component__SchedulerThread;
using IoT_Velmora_NMS::Component__SchedulerThreadEvent;

struct ThreadCall {
    uint32_t id;
    void* argument;
    uint64_t time;
};

// The parent side of "control": records each thread procedure and runs the
// test's body for it.
struct Parent {
    Parent() { port.threadProc.bind<&Parent::threadProc>(this); }
    void threadProc(uint32_t id, void* argument)
    {
        // The entry goes in before the body runs, because a body may block in sc_core::wait past
        // the end of the test and would otherwise leave no record.
        calls.push_back(ThreadCall{id, argument, nowTicks()});
        if (body)
            body(id);
    }

    IoT_Velmora_NMS::SchedulerThreadControl_03 port;
    std::vector<ThreadCall> calls;
    std::function<void(uint32_t)> body;
};

class SchedulerThreadScenario : public ::testing::Test {
protected:
    // Leaves init to the test, which can first attach a clock, set the body or install the report
    // capture. Environment variables and the time resolution have to be set before this call, as
    // it starts the scheduler.
    void build()
    {
        scheduler.start();
        thread.reset(new Component__SchedulerThread("top:thr", &scheduler.env.context, ke::Params()));
        driver.reset(new Driver(*thread));
        parent.port.connect(*thread->findPort("control"));
    }
    // The driver is null when a test never got as far as build(). Terminate deletes the threads
    // that still wait in a body, while the component and the scheduler are still there.
    void TearDown() override
    {
        if (driver)
            driver->control.terminate();
    }

    // Declaration order matters: members die in reverse, so the ports of parent and driver go
    // before the component, and the component before the environment it was built on.
    RealScheduler scheduler;
    std::unique_ptr<Component__SchedulerThread> thread;
    std::unique_ptr<Driver> driver;
    Parent parent;
};

struct StackCase {
    const char* name;
    bool withParameters;
    uint64_t wanted;
    uint64_t runnableAnswer;
    // Size in the scheduler's report, after its rounding, while runnableAnswer is the size before
    // it.
    int used;
};

void PrintTo(const StackCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulerThreadStack : public SchedulerThreadScenario, public ::testing::WithParamInterface<StackCase> {};

TEST_P(SchedulerThreadStack, TheRunnableAsksItsStackAndTheSchedulerRoundsIt)
{
    // Both variables have to be in place before build(), since the scheduler reads its environment
    // as it starts.
    setenv("VYT_EVS_VERBOSE", "0x2", 1);
    setenv("ZM_VYT_VERBOSITY_LEVEL", "500", 1);
    const StackCase c = GetParam();
    build();
    // Installed ahead of init, because init already creates thread 0, whose spawn report is the
    // one checked in the case without parameters.
    vyt_test::report_capture::install();
    if (!c.withParameters) {
        driver->control.init();
    } else {
        // Thread 0 of init first, then the one under test.
        driver->control.init();
        vyt_test::report_capture::clear();
        // This object ends with the block, before getThreadProperty is asked below, so the
        // runnable has to hold the size itself and not the pointer.
        const ke::SchedulerThreadParameters parameters{c.wanted};
        parent.port.setupThread(1, nullptr, &parameters);
    }
    Component__SchedulerThread::Runnable* runnable = thread->getThreads().back();
    uint64_t answer = 0;
    EXPECT_TRUE(runnable->getThreadProperty(ke::v1_scheduler::TP_STACK_SIZE, &answer));
    EXPECT_EQ(c.runnableAnswer, answer);
    // The report gives the size in decimal, so 0x21000 is looked for as 135168, and the instance
    // top:thr under its kernel name top.thr.
    const std::string expected = "scheduler_mapping_sc_thread('top.thr'): sc_core::sc_spawn(thread_proc, stack_size=" +
                                 std::to_string(c.used) + ")";
    EXPECT_EQ(1u, vyt_test::report_capture::count(expected)) << expected;
}

// 4096 is raised to 0x20000, 0x20001 goes up to the next multiple of 0x1000, which is 0x21000, and
// 0x200000 is already a multiple and stays. The runnable's own answer is unrounded in each case.
INSTANTIATE_TEST_SUITE_P(Sizes, SchedulerThreadStack,
                         ::testing::Values(StackCase{"without_parameters", false, 0, 0x200000, 0x200000},
                                           StackCase{"of_4096", true, 4096, 4096, 0x20000},
                                           StackCase{"of_0x20001", true, 0x20001, 0x20001, 0x21000}),
                         [](const ::testing::TestParamInfo<StackCase>& info) { return info.param.name; });

TEST_F(SchedulerThreadScenario, RunnableRefusesOtherPropertiesAndStops)
{
    build();
    driver->control.init();
    Component__SchedulerThread::Runnable* runnable = thread->getThreads().front();
    // A value other than 0, so the check below proves that a refused query still writes 0 to its
    // output.
    uint64_t value = 99;
    EXPECT_FALSE(runnable->getThreadProperty(ke::v1_scheduler::TP_LOCAL_TIME, &value));
    EXPECT_EQ(0u, value);
    EXPECT_FALSE(runnable->setThreadProperty(ke::v1_scheduler::TP_DEFAULT_QUANTUM_SIZE, 5));
    EXPECT_FALSE(runnable->stopRequest());
    EXPECT_STREQ("thr", runnable->getName());
}

TEST_F(SchedulerThreadScenario, SetupThreadAddsThreadsOfOneNameEachWithItsIdAndArgument)
{
    build();
    driver->control.init();
    int a = 0;
    int b = 0;
    parent.port.setupThread(1, &a, nullptr);
    parent.port.setupThread(2, &b, nullptr);
    ASSERT_EQ(3u, thread->getThreads().size());
    for (Component__SchedulerThread::Runnable* r : thread->getThreads()) {
        ASSERT_NE(nullptr, r->thread());
        EXPECT_STREQ("top.thr", r->thread()->getName());
    }
    // Nothing runs before the kernel schedules it.
    EXPECT_TRUE(parent.calls.empty());
    // Set after the threads exist, which is early enough because they first run in sc_start. The 1
    // s wait outlasts the 1 ns run, so no procedure returns within it.
    parent.body = [](uint32_t) { sc_core::wait(sc_core::sc_time(1, sc_core::SC_SEC)); };
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_NS));
    ASSERT_EQ(3u, parent.calls.size());
    std::vector<std::pair<uint32_t, void*>> seen;
    for (const ThreadCall& c : parent.calls)
        seen.emplace_back(c.id, c.argument);
    // The kernel promises no order among processes that are ready together. The ids differ, so the
    // sort never gets to compare the pointers.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::pair<uint32_t, void*>>{{0, nullptr}, {1, &a}, {2, &b}}), seen);
}

TEST_F(SchedulerThreadScenario, ThreadProcStartsOneZeroTimeStepAfterTheThread)
{
    build();
    driver->control.init();
    uint64_t deltaAtStart = 0;
    parent.body = [&](uint32_t) { deltaAtStart = sc_core::sc_delta_count(); };
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_NS));
    ASSERT_EQ(1u, parent.calls.size());
    EXPECT_EQ(0u, parent.calls[0].time);
    // Time is still 0 but a delta cycle has passed: the procedure is put off by a zero-time wait,
    // not called as soon as the kernel starts the thread.
    EXPECT_GE(deltaAtStart, 1u);
}

TEST_F(SchedulerThreadScenario, AReturnedRunnableIsDeletedAtTheNextCleanUp)
{
    build();
    driver->control.init();
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_NS));
    ASSERT_EQ(1u, parent.calls.size());
    // With no body set, the procedure returned at once. Its runnable is now in both lists, as one
    // object, until the clean-up.
    ASSERT_EQ(1u, thread->getFinished().size());
    EXPECT_EQ(thread->getThreads().front(), thread->getFinished().front());

    parent.body = [](uint32_t) { sc_core::wait(sc_core::sc_time(1, sc_core::SC_SEC)); };
    // setupThread also does the clean-up: runnable 0 leaves both lists, so with the new one added
    // the size is 1 and not 2. Pointers taken from getThreads() earlier are dangling from here on.
    parent.port.setupThread(1, nullptr, nullptr);
    EXPECT_TRUE(thread->getFinished().empty());
    ASSERT_EQ(1u, thread->getThreads().size());
    EXPECT_EQ(1u, thread->getThreads().front()->id());
}

struct WaitCase {
    const char* name;
    double clockHz; // < 0: no clock connected
    uint64_t ticks;
    uint64_t expectedTicks;
    // Whether the call gives way to the kernel at all, seen as a change of the delta count even
    // when no time passes.
    bool waits;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulerThreadWait : public SchedulerThreadScenario, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(SchedulerThreadWait, WaitTicksCountsClockTicksInSchedulerTicks)
{
    const WaitCase c = GetParam();
    // SystemC accepts a new resolution only before simulation starts and before a nonzero sc_time
    // exists, so this precedes build().
    sc_core::sc_set_time_resolution(10, sc_core::SC_NS);
    build();
    ASSERT_DOUBLE_EQ(1e-8, scheduler.mapping->getSimulatedTimeResolution());
    std::unique_ptr<TestClock> clock;
    if (c.clockHz >= 0) {
        clock.reset(new TestClock(c.clockHz));
        clock->attach(*thread->findPort("clk_in"));
    }
    uint64_t before = 0, after = 0, deltaBefore = 0, deltaAfter = 0;
    parent.body = [&](uint32_t) {
        before = nowTicks();
        deltaBefore = sc_core::sc_delta_count();
        parent.port.waitTicks(c.ticks);
        after = nowTicks();
        deltaAfter = sc_core::sc_delta_count();
    };
    driver->control.init();
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_MS));
    ASSERT_EQ(1u, parent.calls.size());
    EXPECT_EQ(c.expectedTicks, after - before) << c.name;
    EXPECT_EQ(c.waits, deltaAfter != deltaBefore) << c.name;
}

// Ten ticks at 1 MHz are 10 us, or 1000 units of 10 ns. At 0 Hz no time passes but the caller is
// still suspended for a delta; with no clock the call returns within the same delta.
INSTANTIATE_TEST_SUITE_P(Clocks, SchedulerThreadWait,
                         ::testing::Values(WaitCase{"at_1MHz", 1e6, 10, 1000, true},
                                           WaitCase{"at_0Hz", 0.0, 10, 0, true},
                                           WaitCase{"without_clock", -1.0, 10, 0, false}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// A scheduler whose threads record their deletion.
struct RecordingScheduler : fakeenv::Scheduler {
    struct Thread : fakeenv::Thread {
        Thread(ke::v1_scheduler::SchedulerRunnable* r, int index, std::vector<int>& log)
            : fakeenv::Thread(r), index(index), log(log)
        {
        }
        ~Thread() override { log.push_back(index); }
        int index;
        std::vector<int>& log;
    };
    ke::v1_scheduler::SchedulerThread* createThread(const char*, ke::v1_scheduler::SchedulerRunnable* r) override
    {
        // Numbers threads from 0 in order of creation and hands ownership to the caller; nothing
        // in this scheduler deletes them.
        return new Thread(r, created++, deleted);
    }
    int created = 0;
    std::vector<int> deleted;
};

TEST(SchedulerThreadTerminate, DeletesEveryThreadLastCreatedFirst)
{
    fakeenv::Environment env;
    RecordingScheduler recording;
    env.registry.components["scheduler"] = &recording;
    Component__SchedulerThread thread("top:thr", &env.context, ke::Params());
    Driver driver(thread);
    Parent parent;
    parent.port.connect(*thread.findPort("control"));
    driver.control.init();
    parent.port.setupThread(1, nullptr, nullptr);
    parent.port.setupThread(2, nullptr, nullptr);
    ASSERT_EQ(3, recording.created);
    driver.control.terminate();
    EXPECT_EQ((std::vector<int>{2, 1, 0}), recording.deleted);
    EXPECT_TRUE(thread.getThreads().empty());
    // A repeated terminate finds an empty list; a second round of deletions would lengthen the log
    // beyond 3.
    driver.control.terminate();
    EXPECT_EQ(3u, recording.deleted.size());
}

TEST(SchedulerThreadFailedInit, PrintsItsLineAndLaterCallsAreHarmless)
{
    fakeenv::Environment env;
    env.registry.components.clear();
    Component__SchedulerThread thread("top:thr", &env.context, ke::Params());
    Component__SchedulerThreadEvent event("top:evt", &env.context, ke::Params());
    Driver threadDriver(thread);
    Driver eventDriver(event);
    Parent parent;
    parent.port.connect(*thread.findPort("control"));
    IoT_Velmora_NMS::SchedulerThreadEventControl_03 eventControl;
    eventControl.connect(*event.findPort("control"));

    ::testing::internal::CaptureStdout();
    threadDriver.control.init();
    eventDriver.control.init();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ("Fatal internal error: behavior init(instance=thr): global 'scheduler' component not available!\n"
              "Fatal internal error: behavior init(instance=evt): global 'scheduler' component not available!\n",
              out);
    EXPECT_TRUE(thread.getThreads().empty());
    EXPECT_EQ(nullptr, event.getThreadSignal());

    ::testing::internal::CaptureStdout();
    // None of these four calls runs inside a co-routine, so one that tried to wait on the kernel
    // could not work; each has to return at once and print nothing.
    parent.port.setupThread(1, nullptr, nullptr);
    parent.port.waitTicks(10);
    eventControl.wait();
    eventControl.notify();
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    EXPECT_TRUE(thread.getThreads().empty());
    threadDriver.control.terminate();
    eventDriver.control.terminate();
}

// ---- the event ----

class SchedulerThreadEventScenario : public SchedulerThreadScenario {
protected:
    // Initialises only the event. The thread's init stays with the test, which first sets the body
    // and spawns the notifying process. A failed ASSERT here returns from this function alone, and
    // the test goes on.
    void buildEvent()
    {
        build();
        event.reset(new Component__SchedulerThreadEvent("top:evt", &scheduler.env.context, ke::Params()));
        eventDriver.reset(new Driver(*event));
        eventControl.connect(*event->findPort("control"));
        eventDriver->control.init();
        ASSERT_NE(nullptr, event->getThreadSignal());
        EXPECT_STREQ("top.evt", event->getThreadSignal()->getName());
    }
    void TearDown() override
    {
        if (eventDriver)
            eventDriver->control.terminate();
        SchedulerThreadScenario::TearDown();
    }
    // Runs `body` as a process of its own.
    void spawn(std::function<void()> body) { sc_core::sc_spawn(std::move(body)); }

    std::unique_ptr<Component__SchedulerThreadEvent> event;
    std::unique_ptr<Driver> eventDriver;
    IoT_Velmora_NMS::SchedulerThreadEventControl_03 eventControl;
};

TEST_F(SchedulerThreadEventScenario, ANotifyWithoutAWaiterIsNotKept)
{
    buildEvent();
    std::vector<uint64_t> released;
    parent.body = [&](uint32_t) {
        // Puts the start of the wait at 10 ns, after the first notify at 5 ns.
        sc_core::wait(sc_core::sc_time(10, sc_core::SC_NS));
        eventControl.wait();
        released.push_back(nowTicks());
    };
    spawn([&] {
        sc_core::wait(sc_core::sc_time(5, sc_core::SC_NS));
        eventControl.notify(); // nobody waits yet
        sc_core::wait(sc_core::sc_time(15, sc_core::SC_NS));
        eventControl.notify();
    });
    driver->control.init();
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_US));
    ASSERT_EQ(1u, released.size());
    // The second notify comes at 5 + 15 = 20 ns. Had the first been kept, the thread would have
    // been released at 10 ns.
    EXPECT_EQ(sc_core::sc_time(20, sc_core::SC_NS).value(), released[0]);
}

TEST_F(SchedulerThreadEventScenario, OneNotifyReleasesEveryWaiterInTheSameStep)
{
    buildEvent();
    struct Release {
        uint32_t id;
        uint64_t time;
        uint64_t delta;
    };
    std::vector<Release> released;
    parent.body = [&](uint32_t id) {
        eventControl.wait();
        released.push_back(Release{id, nowTicks(), sc_core::sc_delta_count()});
    };
    uint64_t notifyDelta = 0;
    spawn([&] {
        sc_core::wait(sc_core::sc_time(10, sc_core::SC_NS));
        notifyDelta = sc_core::sc_delta_count();
        eventControl.notify();
    });
    driver->control.init();
    // A second waiter beside thread 0; both block at time 0, well before the notify at 10 ns.
    parent.port.setupThread(1, nullptr, nullptr);
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_US));
    ASSERT_EQ(2u, released.size());
    for (const Release& r : released) {
        EXPECT_EQ(sc_core::sc_time(10, sc_core::SC_NS).value(), r.time) << r.id;
        // Equal counts mean an immediate notification: the waiters run in the current evaluation
        // phase, whereas a delta or timed notify would show a higher count.
        EXPECT_EQ(notifyDelta, r.delta) << r.id;
    }
    // Terminate deletes the thread signal; a second one deletes nothing.
    eventDriver->control.terminate();
    EXPECT_EQ(nullptr, event->getThreadSignal());
}

} // namespace
