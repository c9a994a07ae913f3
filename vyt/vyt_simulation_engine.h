#pragma once
// The simulation engine component that the simulation context hands out. It
// publishes "tuvoExec" (execution control for debug objects) and "simExec"
// (requests to the simulation as a whole, the global interface registry)
// and implements their slave behaviours on the export layer's controller.

#include "framework/component_with_ports.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"
#include "vyt/vyt_simcallback_if.h"
#include "vyt/vyt_work_queue.h"

#include <functional>
#include <string>

namespace eslapi {
class CAInterface;
}

namespace vyt {

class vyt_simulation_engine : public ke::ComponentWithPorts, public vyt_simcallback_if {
public:
    explicit vyt_simulation_engine(eslapi::CAInterface* global_interface);
    ~vyt_simulation_engine() override;

    // What "reset" does to the system (run on the simulation thread).
    void set_reset_handler(std::function<void(uint32_t level)> handler) { reset_handler_ = std::move(handler); }

    // From the start of the simulation to its end (simulation thread): work
    // is accepted and the debug objects hear of stops and runs.
    void start_serving();
    void stop_serving();

    // vyt_simcallback_if: the controller's notifications, passed on to the
    // debug objects; a stopped simulation serves queued work here.
    void notify_running() override;
    void notify_stopped() override;
    void notify_debuggable() override;
    void notify_idle() override {}

    ke::TUVOExecutionControlProtocolKelvor& execution_port() { return tuvo_exec_; }
    ke::SimExecutionControlProtocolKelvor& simulation_port() { return sim_exec_; }

private:
    // "tuvoExec"
    eslapi::TUVOReturn_t exec_run();
    eslapi::TUVOReturn_t exec_step_cycle(uint64_t cycles);
    eslapi::TUVOReturn_t exec_stop();
    eslapi::TUVOReturn_t exec_reset(uint32_t level);
    std::string exec_get_system_property(const std::string& name);
    uint32_t exec_get_mode();
    eslapi::TUVOReturn_t exec_run_runnable(ke::Runnable& work);
    bool exec_get_proxying_ok();
    // "simExec"
    void sim_stop();
    void sim_stop_and_fatal_error(const std::string& text);
    void sim_shutdown();
    void sim_message(const char* text);
    void sim_killed();
    eslapi::CAInterface* sim_get_global_interface();

    eslapi::CAInterface* global_interface_;
    std::function<void(uint32_t)> reset_handler_;
    ke::TUVOExecutionControlProtocolKelvor tuvo_exec_;
    ke::SimExecutionControlProtocolKelvor sim_exec_;
    vyt_work_queue work_;
    bool serving_ = false;
};

} // namespace vyt
