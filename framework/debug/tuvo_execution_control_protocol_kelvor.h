#pragma once
// Control of the whole simulation as a debug object sees it (run, cycle
// step, stop, reset, execution mode, target information, system properties,
// state lock, handing work to the simulation thread) and the simulation's
// notifications back to the debug object. The simulation environment
// implements the slave behaviours on its port "tuvoExec"; debug objects bind
// the master ones. No protocol name is set.

#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"
#include "framework/tuvo_types.h"

#include <cstdint>
#include <string>

namespace eslapi {
class TUVO;
}

namespace ke {

class Runnable;

class TUVOExecutionControlProtocolKelvor : public Port {
public:
    // The sixteen behaviours in table order.
    TUVOExecutionControlProtocolKelvor();
    ~TUVOExecutionControlProtocolKelvor() override;

    SlaveConnector<eslapi::TUVOReturn_t (*)()> run;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint64_t cycles)> stepCycle;
    SlaveConnector<eslapi::TUVOReturn_t (*)()> stop;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t level)> reset;
    SlaveConnector<std::string (*)(const std::string& name)> getSystemProperty;
    SlaveConnector<eslapi::TUVOReturn_t (*)(eslapi::TUVO* caller, eslapi::TUVOTargetInfo_t* info)> getTargetInfo;
    // 1 while the simulation runs.
    SlaveConnector<uint32_t (*)()> getExecMode;
    SlaveConnector<void* (*)()> lockSimState;
    SlaveConnector<void (*)(void* state)> releaseSimState;
    // Runs the work on the simulation thread and returns once it is done: 0,
    // or a non-zero code when it did not run.
    SlaveConnector<eslapi::TUVOReturn_t (*)(Runnable& work)> runRunnable;
    // Whether work is to go through runRunnable.
    SlaveConnector<bool (*)()> getProxyingOK;
    MasterConnector<void (*)()> callbackModeChangeRun;
    MasterConnector<void (*)()> callbackModeChangeStop;
    MasterConnector<void (*)(uint32_t level)> callbackReset;
    MasterConnector<void (*)()> callbackKillInterface;
    MasterConnector<void (*)(const std::string& text)> callbackMessage;
};

} // namespace ke
