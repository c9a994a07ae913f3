#pragma once
// The simulation side of a debug object as tests need it: a component that
// publishes "tuvoExec" and "simExec", answers "getExecMode" and
// "getProxyingOK" as set, and runs runnables inline (or refuses them with a
// set code) while counting them.

#include "framework/component_with_ports.h"
#include "framework/debug/runnable.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"

#include <cstdint>

namespace debugtest {

class FakePortHost : public ke::ComponentWithPorts {
public:
    // `proxying` false leaves "getProxyingOK" unbound.
    explicit FakePortHost(bool bindProxying = true) : ke::ComponentWithPorts("engine")
    {
        exec.getExecMode.bind<&FakePortHost::getExecMode>(this);
        if (bindProxying)
            exec.getProxyingOK.bind<&FakePortHost::getProxyingOK>(this);
        exec.runRunnable.bind<&FakePortHost::runRunnable>(this);
        sim.stop.bind<&FakePortHost::stop>(this);
        publishSlavePort("tuvoExec", &exec);
        publishSlavePort("simExec", &sim);
    }
    ~FakePortHost() override
    {
        unpublishPort("tuvoExec");
        unpublishPort("simExec");
    }

    uint32_t execMode = 0;
    bool proxying = false;
    // Non-zero: runnables are refused with it and not run.
    eslapi::TUVOReturn_t refuseWith = 0;
    int runnables = 0;
    int stops = 0;
    ke::TUVOExecutionControlProtocolKelvor exec;
    ke::SimExecutionControlProtocolKelvor sim;

private:
    uint32_t getExecMode() { return execMode; }
    bool getProxyingOK() { return proxying; }
    eslapi::TUVOReturn_t runRunnable(ke::Runnable& work)
    {
        ++runnables;
        if (refuseWith != 0)
            return refuseWith;
        work.run();
        return 0;
    }
    void stop() { ++stops; }
};

} // namespace debugtest
