// The Nerio environment of the simulation context: instances reach it
// through "ke.CANerioInterface", and its simulation time is the
// controller's.
#include "vyt/vyt_simulation_context.h"

#include "fake_controller.h"
#include "framework/debug/ca_nerio_interface.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/simulation_time_object.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_simcallback_if.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using nerio::r0main::NerioInstance;

// Builds a simulation context on a fake controller for each test and connects to Nerio through the
// context's global interface, the way a component would.
class VytNerioBridge : public ::testing::Test {
protected:
    VytNerioBridge()
    {
        ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
        // The controller is handed over before the context is built, and withdrawn in the
        // destructor after the context is gone.
        vyt::vyt_initialize("IoT_Velmora", &controller);
        context = std::make_unique<vyt::vyt_simulation_context>();
        connection = ke::getNerioConnectionInterface(context->getGlobalInterface());
    }
    ~VytNerioBridge() override
    {
        // Reset by hand because members are destroyed after this body, which would leave the
        // context alive past the call below.
        context.reset();
        vyt::vyt_initialize(nullptr, nullptr);
    }

    vyttest::fake_controller controller;
    std::unique_ptr<vyt::vyt_simulation_context> context;
    nerio::r0main::NerioConnectionInterface* connection = nullptr;
};

TEST_F(VytNerioBridge, ComponentsRegisterAndRunAndStopTheController)
{
    // Stops here on null, as the instance below is built on this connection.
    ASSERT_NE(connection, nullptr);
    NerioInstance cpu(connection, "component.IoT_Velmora.cpu", NerioInstance::kRaiseErrors);
    EXPECT_TRUE(cpu.isRegistered());
    EXPECT_EQ(cpu.getInstanceName(0), "framework.GlobalInstance");

    nerio::r0main::SimulationTimeObject now;
    ASSERT_EQ(cpu.quietCallAdapter().simulationTime_get(now), nerio::r0main::E_ok);
    // The fake's scheduler does not advance time, so the clock stays at 0 ticks.
    EXPECT_EQ(now.ticks, 0u);
    EXPECT_EQ(now.tickHz, 1000000000000ull); // the kernel's picosecond
    EXPECT_FALSE(now.running);

    EXPECT_EQ(cpu.quietCallAdapter().simulationTime_run(), nerio::r0main::E_ok);
    // The fake just counts the call and does not start running, which is why the test sets running
    // itself further down.
    EXPECT_EQ(controller.runs, 1);
    EXPECT_EQ(cpu.quietCallAdapter().simulationTime_stop(), nerio::r0main::E_ok);
    EXPECT_EQ(controller.stops, 1);
    controller.running = true;
    ASSERT_EQ(cpu.quietCallAdapter().simulationTime_get(now), nerio::r0main::E_ok);
    EXPECT_TRUE(now.running);
}

// Plays the controller's part: it calls the registered listener directly and checks that the
// tool's run state follows.
TEST_F(VytNerioBridge, TheControllersNotificationsBecomeSimulationTimeEvents)
{
    NerioInstance tool(connection, "tool", NerioInstance::kRaiseErrors);
    nerio::r0main::EventSourceInfo source;
    // The stream below needs the source's id, so the lookup by name has to succeed first.
    ASSERT_EQ(tool.quietCallAdapter().event_getEventSource(1, source, "NERIO_SIMULATION_TIME_EVENT"),
              nerio::r0main::E_ok);
    uint64_t esId = NerioInstance::kNone;
    ASSERT_EQ(tool.quietCallAdapter().eventStream_create(1, esId, source.evSrcId, tool.instanceId(), nullptr,
                                                          "ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT", false, 0,
                                                          nullptr, false, false, false, nullptr, 0, false),
              nerio::r0main::E_ok);
    // Exactly one listener is expected on the controller, and the check guards the indexing that
    // follows.
    ASSERT_EQ(controller.listeners.size(), 1u);
    controller.listeners[0]->notify_running();
    // Read straight after the notification, so the event must reach the tool before notify_running
    // returns.
    EXPECT_TRUE(tool.getRunState().running);
    controller.listeners[0]->notify_stopped();
    EXPECT_FALSE(tool.getRunState().running);
    EXPECT_TRUE(tool.getRunState().sawStopped);
}

} // namespace
