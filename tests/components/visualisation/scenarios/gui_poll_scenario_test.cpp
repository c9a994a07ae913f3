// The GUI poll component on the real scheduler: its host thread asks for
// updates, the simulation thread makes them.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/visualisation/gui_poll.h"
#include "components/visualisation/gui_poll_factory.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "gen/ports/dashboard_ports.h"
#include "tests/framework/fake_environment.h"
#include "tests/host/threads_named.h"

namespace {

using namespace vyt_test;
using Clock = std::chrono::steady_clock;

using hosttest::threadsNamed;
using hosttest::threadsNamedAfterJoin;

class GUIPollScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapping = start_scheduler();
        ASSERT_NE(mapping, nullptr);
        env.registry.components["scheduler"] = mapping;
        gui.gui_callback.bind<&GUIPollScenario::onGui>(this);
    }

    void make(const std::string& delay, const std::string& hasGui = "")
    {
        ke::Params params;
        if (!delay.empty())
            params["delay_ms"] = delay;
        if (!hasGui.empty())
            params["has_gui"] = hasGui;
        poll.reset(new GUIPoll("top:idler", &env.context, params));
        poll->gui_callback.connect(gui);
        parent.reset(new ke::KEControlProtocol());
        parent->connect(poll->getControlPort());
    }

    void TearDown() override
    {
        if (poll)
            parent->terminate();
    }

    void onGui() { calls.push_back(std::this_thread::get_id()); }

    // Polls what the poll thread sets, every millisecond for up to 5 seconds.
    template <class Done>
    static bool waitFor(Done done)
    {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs the simulation in short slices until `count` calls arrived or
    // `limit` of host time passed.
    void runUntil(size_t count, std::chrono::milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (calls.size() < count && Clock::now() < end) {
            sc_core::sc_start(sc_core::sc_time(10, sc_core::SC_US));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
    std::unique_ptr<GUIPoll> poll;
    // idle reaches the component from its parent, as the simulation controller sends it.
    std::unique_ptr<ke::KEControlProtocol> parent;
    // The dashboard's port class: the two pair by behaviour name.
    IoT_Velmora_NMS::GUIPollCallback_03 gui;
    std::vector<std::thread::id> calls;
};

TEST_F(GUIPollScenario, TheNamedThreadAsksAndEveryUpdateRunsOnTheSimulationThread)
{
    make("5");
    EXPECT_EQ(0, threadsNamed("ZM GUI"));
    parent->init();
    EXPECT_EQ(1, threadsNamed("ZM GUI"));
    EXPECT_FALSE(poll->gui_callback.gui_callback.isUnbound());
    runUntil(3, std::chrono::seconds(1));
    ASSERT_GE(calls.size(), 3u);
    for (const std::thread::id& id : calls)
        EXPECT_EQ(std::this_thread::get_id(), id);
    parent->terminate();
    EXPECT_EQ(0, threadsNamedAfterJoin("ZM GUI"));
    EXPECT_FALSE(poll->isPolling());
    // The thread asks every 5 ms, so only now, with it gone, can the last
    // request be seen served.
    for (int i = 0; i < 200 && poll->isSignalPending(); ++i)
        sc_core::sc_start(sc_core::sc_time(10, sc_core::SC_US));
    EXPECT_FALSE(poll->isSignalPending());
}

TEST_F(GUIPollScenario, InitWhileTheThreadRunsStartsNoSecond)
{
    make("5");
    parent->init();
    parent->init();
    EXPECT_EQ(1, threadsNamed("ZM GUI"));
}

TEST_F(GUIPollScenario, WithoutAGuiNoThreadRuns)
{
    for (const char* text : {"false", "FALSE", "0"}) {
        make("5", text);
        EXPECT_FALSE(poll->hasGui()) << text;
        parent->init();
        EXPECT_FALSE(poll->isPolling());
        EXPECT_EQ(0, threadsNamed("ZM GUI"));
        parent->idle();
        sc_core::sc_start(sc_core::sc_time(10, sc_core::SC_US));
        parent->terminate();
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(GUIPollScenario, DelayTexts)
{
    struct Case {
        const char* text;
        uint32_t ms;
    };
    const Case cases[] = {{"", 50}, {"true", 1}, {"0x64", 100}, {"250", 250}, {"4294967297", 1}};
    for (const Case& c : cases) {
        make(c.text);
        EXPECT_EQ(c.ms, poll->getDelayMs()) << c.text;
        EXPECT_TRUE(poll->hasGui());
    }
}

TEST_F(GUIPollScenario, AnUnservedRequestStaysTheOnlyOneAndIdleCallsOncePerPeriod)
{
    make("150");
    parent->init();
    // The first period asks at once: the tick is marked before the request.
    ASSERT_TRUE(waitFor([&] { return poll->isSignalPending(); }));
    EXPECT_TRUE(poll->isTickPending());
    // Idle, without the scheduler serving the request.
    parent->idle();
    parent->idle();
    EXPECT_EQ(1u, calls.size()) << "at most once per period";
    // The next period passes unserved: its tick is marked, the one request
    // still outstanding. Taken at the tick itself, this period's remaining
    // 150 ms are all the serving below needs.
    ASSERT_TRUE(waitFor([&] { return poll->isTickPending(); }));
    EXPECT_TRUE(poll->isSignalPending());
    parent->idle();
    EXPECT_EQ(2u, calls.size());
    // The scheduler serves the one request, but idle already used this
    // period's tick: no second call in the same period.
    for (int i = 0; i < 200 && poll->isSignalPending(); ++i)
        sc_core::sc_start(sc_core::sc_time(10, sc_core::SC_US));
    ASSERT_FALSE(poll->isSignalPending()) << "the request was served";
    EXPECT_EQ(2u, calls.size()) << "one call per period";
    // The next period's request is served with its tick: one call.
    for (int i = 0; i < 400 && calls.size() < 3; ++i) {
        sc_core::sc_start(sc_core::sc_time(10, sc_core::SC_US));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(3u, calls.size());
    EXPECT_FALSE(poll->isTickPending());
    parent->idle();
    EXPECT_EQ(3u, calls.size()) << "no second call right after the update";
}

TEST_F(GUIPollScenario, DestructionWithoutTerminateJoinsTheThread)
{
    make("5");
    parent->init();
    ASSERT_EQ(1, threadsNamed("ZM GUI"));
    poll.reset();
    EXPECT_EQ(0, threadsNamedAfterJoin("ZM GUI"));
}

TEST_F(GUIPollScenario, ALongDelayHoldsNeitherTerminateNorDestruction)
{
    make("600000");
    parent->init();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Clock::time_point start = Clock::now();
    parent->terminate();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(0, threadsNamedAfterJoin("ZM GUI"));

    make("600000");
    parent->init();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    start = Clock::now();
    poll.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(0, threadsNamedAfterJoin("ZM GUI"));
}

TEST(GUIPollFactoryTest, MakesAGUIPollDescribedWithItsOneParameter)
{
    ke::ComponentFactory* factory = GUIPollFactory::create();
    ASSERT_EQ(1u, factory->getInstanceInfoCount());
    const ke::InstanceInfo* info = factory->getInstanceInfo(0u);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(1u, info->parameterCount);
    EXPECT_STREQ("delay_ms", info->parameters[0].name);
    EXPECT_STREQ("GUIPoll", info->targetInfo->name);
    fakeenv::Environment env;
    ke::Params params;
    params["delay_ms"] = "7";
    ke::ComponentBase* made = factory->instantiate("top:idler", &env.context, params);
    GUIPoll* poll = dynamic_cast<GUIPoll*>(made);
    ASSERT_NE(nullptr, poll);
    EXPECT_EQ(7u, poll->getDelayMs());
    delete made;
    factory->release();
}

} // namespace
