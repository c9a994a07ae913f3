// Global events of the environment as instances follow them: registry
// changes, simulation time with its run, stop and wait operations, and the
// answer to a synchronous step.
#include "nerio_event_test_support.h"

#include "nerio/environment/nerio_global_instance.h"
#include "nerio/environment/nerio_simulation_time_control.h"
#include "nerio/environment/nerio_simulation_time_instance.h"
#include "nerio/events/event_buffer.h"
#include "nerio/records/event_data.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace nerio {
namespace r0main {
namespace {

using env_test::MessageLog;
using env_test::TestFunction;
using event_test::eventsOf;
using event_test::Producer;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;
constexpr uint64_t kNone = NerioInstance::kNone;

class GlobalEventsScenario : public ::testing::Test {
protected:
    // An event call of one of the instance's ec_ functions, by hand.
    std::unique_ptr<NerioRequest> eventCall(NerioInstance& target, const std::string& function,
                                            const NerioEventFields& fields)
    {
        return env_test::call(caller, function, target.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("esId", uint64_t(0));
            p.addMember("fields", fields);
            p.addMember("time", uint64_t(0));
            p.addMember("sInstId", uint64_t(0));
        });
    }

    NerioInProcessEnvironment env;
    // What registry callbacks saw; outlives the instances whose
    // unregistration they still see.
    std::vector<std::string> order;
    NerioInstance watcher{&env, "watcher", kRaise};
    NerioInstance caller{&env, "caller", kRaise};
};

TEST_F(GlobalEventsScenario, RegistryCallbacksShareOneStreamAndAnswerTheWorstStatus)
{
    auto callback = [this](const char* name, NerioErrorCode answer) {
        return [this, name, answer](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool,
                                      std::string&) {
            order.push_back(name + std::string(":") + fields.at("EVENT").getAsString());
            return answer;
        };
    };
    watcher.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(callback("first", E_ok));
    const uint64_t esId = watcher.getRegistryChangedStreamId();
    watcher.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(callback("second", E_ok));
    EXPECT_EQ(watcher.getRegistryChangedStreamId(), esId);
    EXPECT_EQ(env.globalInstance().streamCount("NERIO_INSTANCE_REGISTRY_CHANGED"), 1u);
    {
        NerioInstance other(&env, "other", kRaise);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first:added", "second:added", "first:removed", "second:removed"}));

    // 0, E104 and E105: the first failure wins, and a warning says so.
    NerioInstance judged(&env, "judged", kRaise);
    judged.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(callback("a", E_ok));
    judged.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(callback("b", E_unknown_event_source));
    judged.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(callback("c", E_unknown_event_field));
    NerioEventFields fields;
    fields["EVENT"] = NerioValue("added");
    testing::internal::CaptureStdout();
    std::unique_ptr<NerioRequest> answer =
        eventCall(judged, "ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED", fields);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source);
    const std::string warning = "Bad status from one or more callback functions for NERIO_INSTANCE_REGISTRY_CHANGED";
    EXPECT_NE(output.find(warning), std::string::npos) << output;
    EXPECT_EQ(output.find(warning), output.rfind(warning));

    // A Nerio exception wins over an earlier status.
    judged.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(
        [](uint64_t, const NerioEventFields&, uint64_t, uint64_t, bool, std::string&) -> NerioErrorCode {
            throw NerioErrorExceptionString(E_unknown_instance_id, "gone");
        });
    testing::internal::CaptureStdout();
    answer = eventCall(judged, "ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED", fields);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer->getErrorCode(), E_unknown_instance_id);
}

TEST_F(GlobalEventsScenario, AnEmptyRegistryCallbackIsSkipped)
{
    watcher.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(GlobalEventCallback());
    watcher.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(
        [this](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&) {
            order.push_back(fields.at("EVENT").getAsString());
            return E_ok;
        });
    {
        NerioInstance other(&env, "other", kRaise);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"added", "removed"}));
}

// A watcher's callback that throws something other than a Nerio error
// while a second instance registers: the exception reaches whoever builds
// that instance, the registry lists no instance it did not get, watchers
// that heard of it hear of its removal, and the name can be registered
// again.
TEST_F(GlobalEventsScenario, ARegistryCallbackThatThrowsFailsTheRegistrationCleanly)
{
    // Shared with the callback, which still hears the fixture's caller
    // leave after this body has returned.
    const std::shared_ptr<bool> thrown = std::make_shared<bool>(false);
    watcher.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(
        [this, thrown](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool,
                       std::string&) -> NerioErrorCode {
            order.push_back(fields.at("EVENT").getAsString());
            if (!*thrown && fields.at("EVENT").getAsString() == "added") {
                *thrown = true;
                throw std::runtime_error("watcher failed");
            }
            return E_ok;
        });
    std::unique_ptr<NerioInstance> second;
    try {
        second.reset(new NerioInstance(&env, "second", kRaise));
        ADD_FAILURE() << "the watcher's exception did not arrive";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "watcher failed");
    }
    for (const InstanceInfo& info : env.getRegisteredInstances())
        EXPECT_NE(info.instName, "second") << "listed as " << info.instId;
    EXPECT_EQ(order, (std::vector<std::string>{"added", "removed"}));

    NerioInstance again(&env, "second", kRaise);
    EXPECT_EQ(again.instanceName(), "second");
    std::unique_ptr<NerioRequest> ping = env_test::call(caller, "instance_ping", again.instanceId());
    EXPECT_EQ(ping->getErrorCode(), E_ok);
}

TEST_F(GlobalEventsScenario, SimulationTimeIsFollowedRunAndStopped)
{
    MessageLog messages(env);
    EXPECT_FALSE(watcher.isSimulationTimeRunning());
    EXPECT_NE(watcher.getSimulationTimeStreamId(), kNone);

    watcher.runSimulationTime();
    EXPECT_TRUE(watcher.getRunState().running);
    EXPECT_TRUE(watcher.getRunState().sawRunning);
    EXPECT_EQ(event_test::messagesOf(messages, "simulationTime_run").size(), 1u);
    watcher.runSimulationTime(); // runs already: nothing is sent
    EXPECT_EQ(event_test::messagesOf(messages, "simulationTime_run").size(), 1u);

    watcher.stopSimulationTime();
    EXPECT_FALSE(watcher.getRunState().running);
    EXPECT_TRUE(watcher.getRunState().sawStopped);
    watcher.stopSimulationTime();
    EXPECT_EQ(event_test::messagesOf(messages, "simulationTime_stop").size(), 1u);

    // A report without "RUNNING" is a stop.
    watcher.clearRunStateFlags();
    EXPECT_FALSE(watcher.getRunState().sawStopped);
    eventCall(watcher, "ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT", NerioEventFields());
    EXPECT_TRUE(watcher.getRunState().sawStopped);
    EXPECT_TRUE(watcher.waitForSimulationTimeStop(0.5)); // arrived since the clearing

    watcher.clearRunStateFlags();
    EXPECT_FALSE(watcher.waitForSimulationTimeStop(0.5));

    // The callback follows the instance's own handling.
    std::vector<bool> seen;
    watcher.setCallback_NERIO_SIMULATION_TIME_EVENT(
        [&](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&) {
            seen.push_back(fields.at("RUNNING").toBool(false));
            return E_ok;
        });
    EXPECT_TRUE(watcher.runSimulationTimeAndWaitForStop(0.01) == false);
    EXPECT_EQ(seen, std::vector<bool>{true});

    watcher.unsubscribeSimulationTimeEvent();
    EXPECT_EQ(watcher.getSimulationTimeStreamId(), kNone);
    EXPECT_TRUE(watcher.isSimulationTimeRunning());
    EXPECT_NE(watcher.getSimulationTimeStreamId(), kNone);
}

TEST_F(GlobalEventsScenario, AStopReportedWhileTheSubscriptionHoldsTheStateDoesNotDeadlock)
{
    // Every message is held; this thread delivers them while it waits for
    // its answers. While it subscribes a report of running simulation time
    // reaches it.
    env.setHoldMessages(true);
    env.attachMessageQueue();
    bool published = false;
    env.setMessageObserver([&](const uint64_t* message) {
        if (!published && nerioIsRequestHeader(message[0]) &&
            NerioReceivedRequest(message).getFunctionName() == "simulationTime_get") {
            published = true;
            env.notifySimulationTimeRunning(true);
        }
    });
    EXPECT_TRUE(watcher.isSimulationTimeRunning());
    EXPECT_TRUE(published);
    EXPECT_TRUE(watcher.getRunState().sawRunning);
    env.setMessageObserver(nullptr);
    env.detachMessageQueue();
    env.setHoldMessages(false);
}

TEST_F(GlobalEventsScenario, AWaiterOnAnotherThreadIsWokenByTheReport)
{
    EXPECT_FALSE(watcher.isSimulationTimeRunning());
    bool stopped = false;
    std::thread waiter([&] { stopped = watcher.waitForSimulationTimeStop(0); });
    env.notifySimulationTimeRunning(true);
    env.notifySimulationTimeRunning(false);
    hosttest::joinWithin(waiter, "the wait for the stop");
    EXPECT_TRUE(stopped);
}

// Simulation time that starts just after the answer to simulationTime_get
// has read it as stopped: its report reaches the watcher before that
// answer does.
class StartAfterTheRead : public NerioSimulationTimeControl {
public:
    explicit StartAfterTheRead(NerioInProcessEnvironment& env) : env(env) {}
    uint64_t getTicks() override { return 0; }
    uint64_t getTickHz() override { return 1000; }
    bool isRunning() override
    {
        const bool answer = running;
        if (armed && !running) {
            running = true;
            env.notifySimulationTimeRunning(true);
        }
        return answer;
    }
    void run() override {}
    void stop() override {}

    bool armed = false;

private:
    NerioInProcessEnvironment& env;
    bool running = false;
};

TEST_F(GlobalEventsScenario, AReportThatOvertakesTheSubscriptionsAnswerIsKept)
{
    StartAfterTheRead control(env);
    env.setSimulationTimeControl(&control);
    control.armed = true;
    EXPECT_TRUE(watcher.isSimulationTimeRunning());
    EXPECT_TRUE(watcher.getRunState().sawRunning);
    env.setSimulationTimeControl(nullptr);
}

// A report from another thread that reaches the watcher while one of its
// calls to the environment (the trigger) is on its way. The reporter holds
// the lock of the environment's own instances while it delivers, and the
// trigger needs that lock. The watcher's operation runs on a thread of its
// own; when it has not ended within the bound, both threads are left to
// their deadlock together with this object, which the caller then leaks.
class ReportDuringACall {
public:
    static constexpr std::chrono::seconds kBound{20};

    explicit ReportDuringACall(const std::string& trigger) : trigger(trigger)
    {
        env.setMessageObserver([this](const uint64_t* message) { observe(message); });
    }
    ~ReportDuringACall() { env.setMessageObserver(nullptr); }

    // False when the operation and the report did not both end in time.
    bool run(void (*operation)(NerioInstance&))
    {
        armed = true;
        std::thread client([this, operation] {
            operation(watcher);
            const std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        const bool ended = changed.wait_for(lock, kBound, [this] { return finished && (!started || reported); });
        lock.unlock();
        if (!ended) {
            client.detach();
            if (reporter.joinable())
                reporter.detach();
            return false;
        }
        client.join();
        if (reporter.joinable())
            reporter.join();
        armed = false;
        return true;
    }
    // The report reached the watcher while the trigger was on its way.
    bool reportMetTheCall() const { return met; }

private:
    void observe(const uint64_t* message)
    {
        if (!armed || !nerioIsRequestHeader(message[0]))
            return;
        const std::string name = NerioReceivedRequest(message).getFunctionName();
        std::unique_lock<std::mutex> lock(mutex);
        if (name == "ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT") {
            onItsWay = true;
            changed.notify_all();
            return;
        }
        if (name != trigger || started)
            return;
        started = true;
        reporter = std::thread([this] {
            env.notifySimulationTimeRunning(true);
            const std::lock_guard<std::mutex> held(mutex);
            reported = true;
            changed.notify_all();
        });
        // The trigger goes on only once the reporter holds its lock.
        met = changed.wait_for(lock, kBound, [this] { return onItsWay; });
    }

    const std::string trigger;
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool onItsWay = false;
    bool met = false;
    bool reported = false;
    bool finished = false;
    std::thread reporter;

public:
    NerioInProcessEnvironment env;
    NerioInstance watcher{&env, "watcher", kRaise};
};

TEST(ReportDuringACallTest, AReportWhileTheWatcherSubscribesOrUnsubscribesDoesNotDeadlock)
{
    const struct {
        const char* name;
        const char* trigger;
        bool subscribedBefore;
        void (*operation)(NerioInstance&);
        bool runningAfter;
    } cases[] = {
        {"subscribing", "simulationTime_get", false, [](NerioInstance& w) { w.isSimulationTimeRunning(); }, true},
        {"unsubscribing", "eventStream_destroy", true, [](NerioInstance& w) { w.unsubscribeSimulationTimeEvent(); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReportDuringACall> stage(new ReportDuringACall(c.trigger));
        if (c.subscribedBefore)
            stage->watcher.isSimulationTimeRunning();
        if (!stage->run(c.operation)) {
            ADD_FAILURE() << "the watcher's call and the report did not end: a deadlock";
            stage.release(); // still in use by the deadlocked threads
            continue;
        }
        EXPECT_TRUE(stage->reportMetTheCall());
        EXPECT_TRUE(stage->watcher.getRunState().sawRunning);
        EXPECT_EQ(stage->watcher.getRunState().running, c.runningAfter);
    }
}

constexpr std::chrono::seconds kHangBound{20};

// A watcher whose simulation-time callback, on the report that time runs,
// starts a thread that calls an instance about its subscription and, once
// that thread holds the subscription and is on its way to the environment
// (its trigger request seen), asks that instance whether time runs.
struct QuestionWhileSubscribing {
    using Action = void (*)(NerioInstance&);

    QuestionWhileSubscribing(const char* trigger, Action action, bool askOther)
        : trigger(trigger), action(action), asked(askOther ? other : watcher)
    {
        env.setMessageObserver([this](const uint64_t* message) {
            if (!nerioIsRequestHeader(message[0]) || NerioReceivedRequest(message).getFunctionName() != this->trigger)
                return;
            const std::lock_guard<std::mutex> lock(mutex);
            onItsWay = armed;
            changed.notify_all();
        });
        watcher.setCallback_NERIO_SIMULATION_TIME_EVENT(
            [this](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&) {
                if (fields.at("RUNNING").toBool(false) && !caller.joinable())
                    askMeanwhile();
                return E_ok;
            });
    }
    ~QuestionWhileSubscribing() { env.setMessageObserver(nullptr); }

    void askMeanwhile()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            armed = true;
        }
        caller = std::thread([this] { action(asked); });
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, kHangBound, [this] { return onItsWay; }))
            return; // the thread never set out: answered stays false
        lock.unlock();
        answer = asked.isSimulationTimeRunning();
        answered = true;
        hosttest::joinWithin(caller, "the action asked meanwhile");
    }

    const std::string trigger;
    const Action action;
    NerioInProcessEnvironment env;
    NerioInstance watcher{&env, "watcher", kRaise};
    NerioInstance other{&env, "other", kRaise};
    NerioInstance& asked;
    std::mutex mutex;
    std::condition_variable changed;
    // Only the started thread's trigger counts.
    bool armed = false;
    bool onItsWay = false;
    std::thread caller;
    bool answered = false;
    bool answer = false;
};

TEST(CallbackThatAsksAboutTime, AThreadItStartsMayChangeTheSubscriptionMeanwhile)
{
    const struct {
        const char* name;
        const char* trigger;
        QuestionWhileSubscribing::Action action;
        bool askOther;
    } cases[] = {
        {"unsubscribing the watcher", "eventStream_destroy",
         [](NerioInstance& w) { w.unsubscribeSimulationTimeEvent(); }, false},
        {"another instance's first subscription", "event_getEventSource",
         [](NerioInstance& o) { o.isSimulationTimeRunning(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QuestionWhileSubscribing> stage(new QuestionWhileSubscribing(c.trigger, c.action, c.askOther));
        QuestionWhileSubscribing& s = *stage;
        EXPECT_FALSE(s.watcher.isSimulationTimeRunning());
        if (!env_test::endsWithin(kHangBound, [&s] { s.env.notifySimulationTimeRunning(true); })) {
            ADD_FAILURE() << "the report, the callback's question and the thread it started did not end: a deadlock";
            stage.release(); // still in use by the deadlocked threads
            continue;
        }
        ASSERT_TRUE(s.answered);
        // Subscribed (again) by the question or the thread, after the thread.
        EXPECT_TRUE(s.answer);
        EXPECT_NE(s.asked.getSimulationTimeStreamId(), kNone);
        EXPECT_TRUE(s.asked.isSimulationTimeRunning());
        EXPECT_TRUE(s.watcher.isSimulationTimeRunning());
    }
}

// A registry callback that waits for a thread it started, which registers
// an instance of its own and lets it go again.
TEST(CallbackThatAsksAboutTime, ARegistryCallbackMayWaitForAThreadThatRegisters)
{
    struct Stage {
        NerioInProcessEnvironment env;
        NerioInstance watcher{&env, "watcher", kRaise};
        std::mutex mutex;
        std::vector<std::string> heard;
        std::thread registrar;
    };
    std::unique_ptr<Stage> stage(new Stage);
    Stage& s = *stage;
    s.watcher.addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(
        [&s](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&) {
            bool first = false;
            {
                const std::lock_guard<std::mutex> lock(s.mutex);
                s.heard.push_back(fields.at("EVENT").getAsString());
                first = s.heard.size() == 1;
            }
            if (first) {
                s.registrar = std::thread([&s] { NerioInstance late(&s.env, "late", kRaise); });
                s.registrar.join();
            }
            return E_ok;
        });
    if (!env_test::endsWithin(kHangBound, [&s] { NerioInstance newcomer(&s.env, "newcomer", kRaise); })) {
        ADD_FAILURE() << "the registry callback and the registration it waits for did not end: a deadlock";
        stage.release(); // still in use by the deadlocked threads
        return;
    }
    // The newcomer's arrival, then the late one's, in the order they
    // happened, then both departures.
    const std::lock_guard<std::mutex> lock(s.mutex);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"added", "added", "removed", "removed"}));
}

// Simulation time whose first reading, on the thread that reports time
// running, lets the opposite report in from a thread of its own and gives
// it a while to get through.
class SecondReportDuringTheReading : public NerioSimulationTimeControl {
public:
    static constexpr std::chrono::milliseconds kLetIn{250};

    explicit SecondReportDuringTheReading(NerioInProcessEnvironment& env) : env(env) {}
    uint64_t getTicks() override
    {
        if (!armed.exchange(false))
            return 0;
        second = std::thread([this] {
            env.notifySimulationTimeRunning(false);
            const std::lock_guard<std::mutex> lock(mutex);
            secondDone = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, kLetIn, [this] { return secondDone; });
        return 0;
    }
    uint64_t getTickHz() override { return 1000; }
    bool isRunning() override { return false; }
    void run() override {}
    void stop() override {}

    std::atomic<bool> armed{false};
    std::thread second;

private:
    NerioInProcessEnvironment& env;
    std::mutex mutex;
    std::condition_variable changed;
    bool secondDone = false;
};

struct TwoReportsAtOnce {
    TwoReportsAtOnce()
    {
        env.setSimulationTimeControl(&control);
        for (size_t i = 0; i < 2; ++i) {
            watchers[i].isSimulationTimeRunning();
            watchers[i].setCallback_NERIO_SIMULATION_TIME_EVENT(
                [this, i](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&) {
                    const std::lock_guard<std::mutex> lock(mutex);
                    seen[i].push_back(fields.at("RUNNING").toBool(false));
                    return E_ok;
                });
        }
    }
    ~TwoReportsAtOnce() { env.setSimulationTimeControl(nullptr); }

    std::vector<bool> seenBy(size_t i)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return seen[i];
    }

    NerioInProcessEnvironment env;
    SecondReportDuringTheReading control{env};
    NerioInstance watchers[2]{{&env, "first", kRaise}, {&env, "second", kRaise}};
    std::mutex mutex;
    std::vector<bool> seen[2];
};

TEST(ReportOrder, TwoReportsMadeAtOnceReachEveryWatcherInTheOrderOfTheChanges)
{
    std::unique_ptr<TwoReportsAtOnce> stage(new TwoReportsAtOnce);
    TwoReportsAtOnce& s = *stage;
    s.control.armed = true;
    if (!env_test::endsWithin(kHangBound, [&s] {
            s.env.notifySimulationTimeRunning(true);
            s.control.second.join();
        })) {
        ADD_FAILURE() << "the two reports did not end: a deadlock";
        stage.release(); // still in use by the deadlocked threads
        return;
    }
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(s.watchers[i].instanceName());
        EXPECT_EQ(s.seenBy(i), (std::vector<bool>{true, false}));
        EXPECT_FALSE(s.watchers[i].getRunState().running);
        EXPECT_TRUE(s.watchers[i].getRunState().sawStopped);
    }
}

// Two watchers; the first to hear that time runs stops it from inside its
// callback, and waits there until the stop is reported to it.
struct StopFromACallback {
    StopFromACallback()
    {
        for (size_t i = 0; i < 2; ++i) {
            watchers[i].isSimulationTimeRunning();
            watchers[i].setCallback_NERIO_SIMULATION_TIME_EVENT(
                [this, i](uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&) {
                    const bool running = fields.at("RUNNING").toBool(false);
                    seen[i].push_back(running);
                    if (running && !stopped.exchange(true)) {
                        stopper = i;
                        watchers[i].stopSimulationTime();
                    }
                    return E_ok;
                });
        }
    }

    NerioInProcessEnvironment env;
    NerioInstance watchers[2]{{&env, "first", kRaise}, {&env, "second", kRaise}};
    std::vector<bool> seen[2];
    std::atomic<bool> stopped{false};
    size_t stopper = 2;
};

TEST(ReportOrder, AStopFromACallbackIsReportedAfterTheRunThatEveryoneIsStillToHear)
{
    std::unique_ptr<StopFromACallback> stage(new StopFromACallback);
    StopFromACallback& s = *stage;
    if (!env_test::endsWithin(kHangBound, [&s] { s.env.notifySimulationTimeRunning(true); })) {
        ADD_FAILURE() << "the callback's stop did not end: a deadlock";
        stage.release(); // still in use by the deadlocked threads
        return;
    }
    ASSERT_LT(s.stopper, 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(s.watchers[i].instanceName());
        EXPECT_EQ(s.seen[i], (std::vector<bool>{true, false}));
        EXPECT_FALSE(s.watchers[i].getRunState().running);
    }
    EXPECT_FALSE(s.env.isSimulationTimeRunning());
}

// An instance that goes away on another thread while its callback runs:
// the environment does not let it go before the callback has returned.
TEST(ReportOrder, AnInstanceThatLeavesDuringItsCallbackWaitsForTheCallback)
{
    struct Stage {
        NerioInProcessEnvironment env;
        std::unique_ptr<NerioInstance> watcher{new NerioInstance(&env, "watcher", kRaise)};
        std::mutex mutex;
        std::condition_variable changed;
        bool inCallback = false;
        bool gone = false;
        bool goneDuringTheCallback = false;
        std::thread leaver;
    };
    std::unique_ptr<Stage> stage(new Stage);
    Stage& s = *stage;
    s.watcher->isSimulationTimeRunning();
    s.watcher->setCallback_NERIO_SIMULATION_TIME_EVENT(
        [&s](uint64_t, const NerioEventFields&, uint64_t, uint64_t, bool, std::string&) {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.inCallback = true;
            s.changed.notify_all();
            s.goneDuringTheCallback =
                s.changed.wait_for(lock, std::chrono::milliseconds(200), [&s] { return s.gone; });
            return E_ok;
        });
    s.leaver = std::thread([&s] {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.changed.wait(lock, [&s] { return s.inCallback; });
        }
        s.watcher.reset();
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.gone = true;
        s.changed.notify_all();
    });
    if (!env_test::endsWithin(kHangBound, [&s] {
            s.env.notifySimulationTimeRunning(true);
            s.leaver.join();
        })) {
        ADD_FAILURE() << "the callback and the instance that leaves did not end: a deadlock";
        stage.release(); // still in use by the deadlocked threads
        return;
    }
    EXPECT_FALSE(s.goneDuringTheCallback);
    EXPECT_TRUE(s.gone);
    EXPECT_EQ(s.env.simulationTimeInstance().streamCount("NERIO_SIMULATION_TIME_EVENT"), 0u);
}

class SyncStepScenario : public GlobalEventsScenario {
protected:
    SyncStepScenario()
    {
        eventsOf(watcher);
        watcher.isSimulationTimeRunning();
        // A step: the answer waits for simulation time to stop, which the
        // handler lets happen at once.
        step.body = [this](NerioReceivedRequest& request) {
            watcher.setPendingSyncStepResponse(request.getRequestId(), stepBuffer);
            watcher.raisingCallAdapter().simulationTime_run();
            if (between)
                between();
            env.notifySimulationTimeRunning(false);
        };
        step.registerOn(watcher, "step_test");
    }

    TestFunction step;
    uint64_t stepBuffer = kNone;
    std::function<void()> between;
};

TEST_F(SyncStepScenario, AStepIsAnsweredWhenSimulationTimeStops)
{
    std::unique_ptr<NerioRequest> answer = env_test::call(caller, "step_test", watcher.instanceId());
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    EXPECT_EQ(answer->getResult().openObject().getCount(), 0u); // the empty SyncStepResult
    EXPECT_EQ(watcher.getPendingStepRequestId(), kNone);

    stepBuffer = 5;
    answer = env_test::call(caller, "step_test", watcher.instanceId());
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_buffer_id);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown event buffer id (in NERIO_SIMULATION_TIME_EVENT)");
    EXPECT_EQ(watcher.getPendingStepRequestId(), kNone);
}

TEST_F(SyncStepScenario, AStepAnswersWithTheEventsOfItsBuffer)
{
    NerioInstance core(&env, "component.core", kRaise);
    Producer producer(core, "INST");
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST")};
    std::unique_ptr<NerioRequest> created =
        env_test::call(watcher, "eventBuffer_create", watcher.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("eventStreamInfos", infos);
            p.addMember("mode", std::string("drop"));
        });
    ASSERT_EQ(created->getErrorCode(), E_ok);
    stepBuffer = 0;
    between = [&] {
        producer.emitValue(100, "PC", 0x10);
        producer.emitValue(101, "PC", 0x14);
    };
    std::unique_ptr<NerioRequest> answer = env_test::call(caller, "step_test", watcher.instanceId());
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    NerioU64JsonReader::ObjectReader result = answer->getResult().openObject();
    std::vector<EventData> events;
    result.getMember(std::string("events"), events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].time, 100u);
    EXPECT_EQ(events[1].fields.at("PC").getNumber(), 0x14u);
    EXPECT_EQ(eventsOf(watcher).getEventBuffer(0)->getEventCount(), 0u); // cleared
}

TEST_F(SyncStepScenario, AStepAskedByNotificationGetsNoAnswer)
{
    MessageLog messages(env);
    testing::internal::CaptureStdout();
    env_test::notify(caller, "step_test", watcher.instanceId());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(watcher.getPendingStepRequestId(), kNone);
    for (const std::vector<uint64_t>& m : messages.all())
        EXPECT_FALSE(nerioIsResponseHeader(m[0]) && m[2] == 0 && m[1] == 0) << "a response to instance 0";
    EXPECT_EQ(output.find("no such request"), std::string::npos) << output;
}

TEST_F(GlobalEventsScenario, AnEventBufferDelegateFailureIsAnsweredOrLogged)
{
    watcher.registerEventBufferCallback(EventBufferCallbackDelegate(), "ebc_nothing", event_test::kBufferCallbackInfo,
                                        "Test");
    auto params = [](NerioU64JsonWriter::Container& p) {
        p.addMember("evBufId", uint64_t(3));
        p.addMember("reason", std::string("flush"));
        NerioU64JsonWriter::Container events = p.beginMember("events");
        events.endArray();
    };
    testing::internal::CaptureStdout();
    env_test::notify(caller, "ebc_nothing", watcher.instanceId(), params);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("ebc_nothing returned E_not_implemented"), std::string::npos) << output;

    std::unique_ptr<NerioRequest> answer = env_test::call(caller, "ebc_nothing", watcher.instanceId(), params);
    EXPECT_EQ(answer->getErrorCode(), E_not_implemented);
    EXPECT_EQ(answer->getErrorMessage(), "Event buffer delegate error.");
}

} // namespace
} // namespace r0main
} // namespace nerio
