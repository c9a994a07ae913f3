#include "vyt/vyt_simulation_context.h"

#include "fake_controller.h"
#include "framework/debug/ca_nerio_interface.h"
#include "framework/debug/component_interface_lookup.h"
#include "framework/debug/runnable.h"
#include "framework/kelvor/kelvor_component.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_layer.h"

#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

class function_work : public ke::Runnable {
public:
    explicit function_work(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// The context as the layer builds it, with a fake controller behind the
// layer; this thread is the simulation thread.
class VytSimulationContext : public ::testing::Test {
protected:
    VytSimulationContext()
    {
        // Errors counted by earlier cases of the binary would be counted here.
        vyt::vyt_layer::reset();
        ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
        vyt::vyt_initialize("IoT_Velmora", &controller);
        context = std::make_unique<vyt::vyt_simulation_context>();
    }
    ~VytSimulationContext() override
    {
        context.reset();
        vyt::vyt_initialize(nullptr, nullptr);
    }

    // Connected to the engine's ports as a debug object connects.
    template <class P>
    void attach(P& port, const char* name)
    {
        port.connect(*context->getSimulationEngine()->findPort(name));
    }

    // Serves the work queue on this thread until `done` holds.
    template <class Done>
    void serve_until(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (controller.scheduler.pending_callbacks() > 0) {
                ke::v1_scheduler::SchedulerCallback* cb = controller.scheduler.callbacks.front();
                controller.scheduler.removeCallback(cb);
                cb->schedulerCallback();
            }
            std::this_thread::yield();
        }
    }

    vyttest::fake_controller controller;
    std::unique_ptr<vyt::vyt_simulation_context> context;
};

TEST_F(VytSimulationContext, GlobalInterfaceAnswersTheComponentRegistryAndTheNerioEnvironment)
{
    eslapi::CAInterface* global = context->getGlobalInterface();
    const char* error = nullptr;
    EXPECT_EQ(ke::getComponentInterface(global, "scheduler", "ke.SchedulerInterfaceForComponents", 1, nullptr, &error),
              &controller.scheduler);
    EXPECT_EQ(ke::getComponentInterface(global, "clock", "ke.SchedulerInterfaceForComponents", 1, nullptr, &error),
              nullptr);
    EXPECT_STREQ(error, "component not found in component registry");
    EXPECT_EQ(global->ObtainInterface("ke.ComponentRegistry", 1, nullptr), nullptr); // only revision 0 exists
    EXPECT_EQ(global->ObtainInterface("eslapi.Unknown", 0, nullptr), nullptr);
    EXPECT_NE(ke::getNerioConnectionInterface(global), nullptr);
    EXPECT_EQ(global->ObtainInterface("ke.CANerioInterface", 1, nullptr), nullptr); // only revision 0 exists
}

TEST_F(VytSimulationContext, GeneratedComponentsReachTheSchedulerAndTheGlobalInterface)
{
    KelvorComponent component("top:dev", context.get(), ke::Params(), nullptr);
    component.obtainSchedulerInterface();
    EXPECT_EQ(component.getSchedulerInterface(), &controller.scheduler);
    EXPECT_EQ(component.getGlobalInterfaceFromEngine(), context->getGlobalInterface());
}

TEST_F(VytSimulationContext, SimulationRequestsGoToTheController)
{
    ke::SimExecutionControlProtocolKelvor sim;
    attach(sim, "simExec");
    sim.stop();
    EXPECT_EQ(controller.stops, 1);
    sim.simShutdown();
    sim.simKilled();
    EXPECT_EQ(controller.shutdowns, 2);
    testing::internal::CaptureStdout();
    sim.simMessage("plain text\n");
    sim.stopAndFatalError("model broke");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain text\nFATAL ERROR: model broke\n");
    EXPECT_EQ(controller.shutdowns, 3);
    EXPECT_EQ(vyt::vyt_get_error_count(), 1u);
}

TEST_F(VytSimulationContext, ExecutionControlRunsStopsResetsAndTellsOfModeChanges)
{
    ke::TUVOExecutionControlProtocolKelvor exec;
    std::vector<std::string> heard;
    struct listener {
        std::vector<std::string>* heard;
        void run() { heard->push_back("run"); }
        void stop() { heard->push_back("stop"); }
        void reset(uint32_t level) { heard->push_back("reset " + std::to_string(level)); }
        void kill() { heard->push_back("kill"); }
    } l{&heard};
    exec.callbackModeChangeRun.bind<&listener::run>(&l);
    exec.callbackModeChangeStop.bind<&listener::stop>(&l);
    exec.callbackReset.bind<&listener::reset>(&l);
    exec.callbackKillInterface.bind<&listener::kill>(&l);
    attach(exec, "tuvoExec");
    std::vector<uint32_t> resets;
    context->engine().set_reset_handler([&](uint32_t level) { resets.push_back(level); });

    EXPECT_EQ(exec.run(), eslapi::TUVO_STATUS_OK);
    EXPECT_EQ(exec.stop(), eslapi::TUVO_STATUS_OK);
    EXPECT_EQ(controller.runs, 1);
    EXPECT_EQ(controller.stops, 1);
    EXPECT_EQ(exec.stepCycle(10), eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED);
    EXPECT_EQ(exec.getExecMode(), 0u);
    controller.running = true;
    EXPECT_EQ(exec.getExecMode(), 1u);
    EXPECT_EQ(exec.getSystemProperty("anything"), "");
    EXPECT_FALSE(exec.getProxyingOK()); // no simulation yet

    context->engine().start_serving();
    EXPECT_TRUE(exec.getProxyingOK());
    ASSERT_EQ(controller.listeners.size(), 1u);
    controller.listeners[0]->notify_stopped();
    controller.listeners[0]->notify_running();
    EXPECT_EQ(exec.reset(2), eslapi::TUVO_STATUS_OK); // on the simulation thread: at once
    EXPECT_EQ(resets, std::vector<uint32_t>{2});
    context->engine().stop_serving();
    EXPECT_TRUE(controller.listeners.empty());
    EXPECT_FALSE(exec.getProxyingOK());
    EXPECT_EQ(heard, (std::vector<std::string>{"stop", "run", "reset 2", "kill"}));
}

TEST_F(VytSimulationContext, WorkFromAnotherThreadRunsOnTheSimulationThread)
{
    ke::TUVOExecutionControlProtocolKelvor exec;
    attach(exec, "tuvoExec");
    context->engine().start_serving();
    std::thread::id ran_on;
    function_work work([&] { ran_on = std::this_thread::get_id(); });
    std::atomic<int> result{-1};
    std::thread debugger([&] { result = static_cast<int>(exec.runRunnable(work)); });
    serve_until([&] { return result != -1; });
    hosttest::joinWithin(debugger, "the work from another thread");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_GE(controller.wakes, 1); // a stopped simulation looks at once

    // What the work throws reaches the debugger's thread.
    function_work failing([] { throw std::runtime_error("bad read"); });
    std::string caught;
    std::atomic<bool> done{false};
    std::thread second([&] {
        try {
            exec.runRunnable(failing);
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        done = true;
    });
    serve_until([&] { return done.load(); });
    hosttest::joinWithin(second, "the work that throws");
    EXPECT_EQ(caught, "bad read");
    context->engine().stop_serving();
}

TEST_F(VytSimulationContext, StoppedNotificationsServeWorkAndTheEndReleasesWaitingCallers)
{
    ke::TUVOExecutionControlProtocolKelvor exec;
    attach(exec, "tuvoExec");
    context->engine().start_serving();
    bool ran = false;
    function_work work([&] { ran = true; });
    std::atomic<int> result{-1};
    std::thread debugger([&] { result = static_cast<int>(exec.runRunnable(work)); });
    EXPECT_TRUE(hosttest::holdsWithin([&] { return controller.scheduler.pending_callbacks() != 0; }));
    controller.listeners[0]->notify_debuggable(); // held stopped: the controller's periodic call
    hosttest::joinWithin(debugger, "the work served by the stopped notification");
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, 0);

    controller.scheduler.callbacks.clear();
    function_work never([] { FAIL() << "ran after the end"; });
    result = -1;
    std::thread late([&] { result = static_cast<int>(exec.runRunnable(never)); });
    EXPECT_TRUE(hosttest::holdsWithin([&] { return controller.scheduler.pending_callbacks() != 0; }));
    context->engine().stop_serving();
    hosttest::joinWithin(late, "the caller waiting at the end");
    EXPECT_EQ(result, static_cast<int>(eslapi::TUVO_STATUS_BUSY));
    EXPECT_EQ(controller.scheduler.pending_callbacks(), 0u);
    EXPECT_EQ(exec.runRunnable(work), eslapi::TUVO_STATUS_OK); // the simulation thread itself still may
}

} // namespace
