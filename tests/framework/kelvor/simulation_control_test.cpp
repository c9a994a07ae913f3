// A component steering the whole simulation through its debug adaptor:
// halting, asking whether it runs, resetting, running and shutting down.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/component_with_ports.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_protocol.h"

namespace {

// The engine's side of the adaptor's two execution ports, with a log.
class FakeEngine : public ke::ComponentWithPorts {
public:
    FakeEngine() : ke::ComponentWithPorts("engine")
    {
        exec.getExecMode.bind<&FakeEngine::getExecMode>(this);
        exec.run.bind<&FakeEngine::run>(this);
        exec.reset.bind<&FakeEngine::reset>(this);
        sim.stop.bind<&FakeEngine::stop>(this);
        publishSlavePort("tuvoExec", &exec);
        publishSlavePort("simExec", &sim);
    }
    ~FakeEngine() override
    {
        unpublishPort("tuvoExec");
        unpublishPort("simExec");
    }

    uint32_t mode = 0;
    std::vector<std::string> calls;
    ke::TUVOExecutionControlProtocolKelvor exec;
    ke::SimExecutionControlProtocolKelvor sim;

private:
    uint32_t getExecMode() { return mode; }
    eslapi::TUVOReturn_t run()
    {
        calls.push_back("run");
        return 0;
    }
    eslapi::TUVOReturn_t reset(uint32_t level)
    {
        calls.push_back("reset " + std::to_string(level));
        return 0;
    }
    void stop() { calls.push_back("stop"); }
};

class Steering : public testing::Test {
protected:
    Steering() : adaptor("top.d", &engine), component("top:d", nullptr, ke::Params(), nullptr) {}
    ~Steering() override { component.setDebugAdaptor(nullptr); }

    FakeEngine engine;
    ke::TUVOBase adaptor;
    KelvorComponent component;
};

TEST_F(Steering, EachOperationReachesTheEngineThroughTheAdaptor)
{
    component.setDebugAdaptor(&adaptor);
    component.haltSimulation();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"stop"}));

    engine.mode = 0;
    EXPECT_FALSE(component.isSimulationRunning());
    engine.mode = 1;
    EXPECT_TRUE(component.isSimulationRunning());
    engine.mode = 0;

    engine.calls.clear();
    component.resetSimulation(0);
    component.runSimulation();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"reset 0", "run"}));
}

TEST_F(Steering, AnAdaptorThatCannotTellTheModeCountsAsStopped)
{
    ke::TUVOBase unconnected("top.d", nullptr);
    component.setDebugAdaptor(&unconnected);
    EXPECT_FALSE(component.isSimulationRunning());
    component.haltSimulation();
    component.runSimulation();
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(Steering, WithoutAnAdaptorNothingHappensAndNothingRuns)
{
    engine.mode = 1;
    component.haltSimulation();
    component.resetSimulation(0);
    component.runSimulation();
    EXPECT_FALSE(component.isSimulationRunning());
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(Steering, ShutdownGoesThroughTheDebugProtocolPort)
{
    struct DebugObject {
        int shutdowns = 0;
        void shutdown() { ++shutdowns; }
    } debugObject;
    ke::TUVOProtocol port;
    port.simShutdown.bind<&DebugObject::shutdown>(&debugObject);
    port.connect(component.getDebugProtocolPort());
    component.shutdownSimulation();
    EXPECT_EQ(debugObject.shutdowns, 1);
}

} // namespace
