// The asynchronous signal on the real scheduler: host threads hand runs to
// the simulation thread, in order, one run per signal.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/clocks/async_signal.h"
#include "tests/framework/fake_environment.h"

namespace {

using namespace vyt_test;

// Records each run of its handler: which signal, on which thread, in which
// SystemC process and at what time.
struct Owner {
    struct Run {
        std::string who;
        std::thread::id thread;
        std::string process;
        uint64_t at;
    };

    void record(const std::string& who)
    {
        runs.push_back({who, std::this_thread::get_id(), sc_core::sc_get_current_process_handle().name(),
                        now_ticks()});
    }

    std::vector<Run> runs;
};

class AsyncSignalScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapping = start_scheduler();
        ASSERT_NE(mapping, nullptr);
        report_capture::install();
        env.registry.components["scheduler"] = mapping;
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
};

struct Named {
    Named(Owner& owner, const char* name) : owner(owner), name(name) {}
    void onSignal() { owner.record(name); }
    Owner& owner;
    std::string name;
};

TEST_F(AsyncSignalScenario, SignalsFromAWorkerRunInOrderOnTheSimulationThread)
{
    Owner owner;
    Named a(owner, "a");
    Named b(owner, "b");
    ke::AsyncSignal first("top:first", &env.context);
    ke::AsyncSignal second("top:second", &env.context);
    first.async_callback.signal.bind<&Named::onSignal>(&a);
    second.async_callback.signal.bind<&Named::onSignal>(&b);
    std::thread worker([&] {
        first.signal();
        second.signal();
        first.signal();
    });
    worker.join();
    EXPECT_TRUE(owner.runs.empty());
    sc_core::sc_start();
    ASSERT_EQ(3u, owner.runs.size());
    const char* order[] = {"a", "b", "a"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(order[i], owner.runs[i].who);
        EXPECT_EQ(std::this_thread::get_id(), owner.runs[i].thread);
        EXPECT_EQ("vyt__async_thread", owner.runs[i].process);
    }
}

// Raises itself once more from inside its first run.
struct Repeater {
    void onSignal()
    {
        EXPECT_FALSE(inside) << "a run started during the call of signal";
        inside = true;
        owner->record("r");
        if (owner->runs.size() == 1)
            signal->signal();
        inside = false;
    }
    Owner* owner = nullptr;
    ke::AsyncSignal* signal = nullptr;
    bool inside = false;
};

TEST_F(AsyncSignalScenario, ASignalFromInsideTheHandlerRunsInTheSamePass)
{
    Owner owner;
    ke::AsyncSignal signal("top:sig", &env.context);
    Repeater repeater;
    repeater.owner = &owner;
    repeater.signal = &signal;
    signal.async_callback.signal.bind<&Repeater::onSignal>(&repeater);
    std::thread([&] { signal.signal(); }).join();
    sc_core::sc_start();
    ASSERT_EQ(2u, owner.runs.size());
    EXPECT_EQ(owner.runs[0].at, owner.runs[1].at);
}

TEST_F(AsyncSignalScenario, ASignalDestroyedWithRunsQueuedNeverRunsThem)
{
    Owner owner;
    Named a(owner, "a");
    Named kept(owner, "kept");
    ke::AsyncSignal survivor("top:survivor", &env.context);
    survivor.async_callback.signal.bind<&Named::onSignal>(&kept);
    {
        ke::AsyncSignal doomed("top:doomed", &env.context);
        doomed.async_callback.signal.bind<&Named::onSignal>(&a);
        std::thread([&] {
            doomed.signal();
            survivor.signal();
            doomed.signal();
        }).join();
    }
    sc_core::sc_start();
    ASSERT_EQ(1u, owner.runs.size());
    EXPECT_EQ("kept", owner.runs[0].who);
}

TEST_F(AsyncSignalScenario, WithoutAHandlerNothingHappens)
{
    ke::AsyncSignal signal("top:sig", &env.context);
    std::thread([&] { signal.signal(); }).join();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    sc_core::sc_start();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(report_capture::all().empty());
}

} // namespace
