/*
 * Turns requests arriving on two ports into calls on the export layer's controller, and passes the
 * controller's run and stop notices back through callbacks of the execution port. Between
 * start_serving and stop_serving the engine is registered as a listener, if there is a controller,
 * and its work queue is open. Debugger work and resets go through that queue, which
 * notify_debuggable serves. The controller is looked up afresh for each request, and without one
 * the run and stop requests do nothing.
 */
#include "vyt/vyt_simulation_engine.h"

#include "framework/debug/runnable.h"
#include "vyt/vyt_layer.h"
#include "vyt/vyt_message_printer.h"
#include "vyt/vyt_simcontrol_if.h"

namespace vyt {

namespace {

// A reset requested by a debugger, carried to the simulation thread.
class reset_work : public ke::Runnable {
public:
    // Keeps a reference to the handler, not a copy, so the handler must outlive the work;
    // exec_reset passes the engine's own member.
    reset_work(const std::function<void(uint32_t)>& handler, uint32_t level) : handler_(handler), level_(level) {}
    void run() override
    {
        // Calling an empty std::function would throw, so a reset without a handler does nothing
        // here.
        if (handler_)
            handler_(level_);
    }

private:
    const std::function<void(uint32_t)>& handler_;
    uint32_t level_;
};

} // namespace

vyt_simulation_engine::vyt_simulation_engine(eslapi::CAInterface* global_interface)
    : ke::ComponentWithPorts("simulation_engine"), global_interface_(global_interface)
{
    // The behaviours are bound before the ports are published, so whoever finds a port finds it
    // complete.
    tuvo_exec_.run.bind<&vyt_simulation_engine::exec_run>(this);
    tuvo_exec_.stepCycle.bind<&vyt_simulation_engine::exec_step_cycle>(this);
    tuvo_exec_.stop.bind<&vyt_simulation_engine::exec_stop>(this);
    tuvo_exec_.reset.bind<&vyt_simulation_engine::exec_reset>(this);
    tuvo_exec_.getSystemProperty.bind<&vyt_simulation_engine::exec_get_system_property>(this);
    tuvo_exec_.getExecMode.bind<&vyt_simulation_engine::exec_get_mode>(this);
    tuvo_exec_.runRunnable.bind<&vyt_simulation_engine::exec_run_runnable>(this);
    tuvo_exec_.getProxyingOK.bind<&vyt_simulation_engine::exec_get_proxying_ok>(this);
    sim_exec_.stop.bind<&vyt_simulation_engine::sim_stop>(this);
    sim_exec_.stopAndFatalError.bind<&vyt_simulation_engine::sim_stop_and_fatal_error>(this);
    sim_exec_.simShutdown.bind<&vyt_simulation_engine::sim_shutdown>(this);
    sim_exec_.simMessage.bind<&vyt_simulation_engine::sim_message>(this);
    sim_exec_.simKilled.bind<&vyt_simulation_engine::sim_killed>(this);
    sim_exec_.getGlobalInterface.bind<&vyt_simulation_engine::sim_get_global_interface>(this);
    publishSlavePort("tuvoExec", &tuvo_exec_);
    publishSlavePort("simExec", &sim_exec_);
}

vyt_simulation_engine::~vyt_simulation_engine()
{
    // Comes first so that the controller no longer holds a pointer to this listener when the ports
    // and members go.
    stop_serving();
    unpublishPort("tuvoExec");
    unpublishPort("simExec");
}

void vyt_simulation_engine::start_serving()
{
    // A repeated call returns here, so the listener is registered once per serving period.
    if (serving_)
        return;
    serving_ = true;
    // Opened before the listener is added, because a notification may arrive as soon as the
    // controller knows it.
    work_.open();
    if (vyt_simcontrol_if* controller = vyt_layer::controller())
        controller->add_callback(this);
}

void vyt_simulation_engine::stop_serving()
{
    if (!serving_)
        return;
    serving_ = false;
    // Undone in the reverse order of start_serving: no more notifications first, then the queue
    // closes, and last the debug objects are told that the interface ends. The flag above lets
    // this happen once per start.
    if (vyt_simcontrol_if* controller = vyt_layer::controller())
        controller->remove_callback(this);
    work_.close();
    if (!tuvo_exec_.callbackKillInterface.isUnbound())
        tuvo_exec_.callbackKillInterface();
}

void vyt_simulation_engine::notify_running()
{
    // The callbacks belong to the connected side and may be unbound, so each is tested before it
    // is called.
    if (!tuvo_exec_.callbackModeChangeRun.isUnbound())
        tuvo_exec_.callbackModeChangeRun();
}

void vyt_simulation_engine::notify_stopped()
{
    if (!tuvo_exec_.callbackModeChangeStop.isUnbound())
        tuvo_exec_.callbackModeChangeStop();
}

void vyt_simulation_engine::notify_debuggable()
{
    work_.serve();
}

eslapi::TUVOReturn_t vyt_simulation_engine::exec_run()
{
    if (vyt_simcontrol_if* controller = vyt_layer::controller())
        controller->run();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t vyt_simulation_engine::exec_step_cycle(uint64_t)
{
    // The kernel has no cycle of its own to step.
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t vyt_simulation_engine::exec_stop()
{
    if (vyt_simcontrol_if* controller = vyt_layer::controller())
        controller->stop();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t vyt_simulation_engine::exec_reset(uint32_t level)
{
    reset_work work(reset_handler_, level);
    // The work object lives on this stack frame and must not be used after run returns. The reset
    // callback goes out only when the queue reports success.
    const eslapi::TUVOReturn_t result = work_.run(work);
    if (result == eslapi::TUVO_STATUS_OK && !tuvo_exec_.callbackReset.isUnbound())
        tuvo_exec_.callbackReset(level);
    return result;
}

std::string vyt_simulation_engine::exec_get_system_property(const std::string&)
{
    return std::string();
}

uint32_t vyt_simulation_engine::exec_get_mode()
{
    vyt_simcontrol_if* controller = vyt_layer::controller();
    // 1 means running; 0 means stopped or that there is no controller.
    return controller != nullptr && controller->is_running() ? 1u : 0u;
}

eslapi::TUVOReturn_t vyt_simulation_engine::exec_run_runnable(ke::Runnable& work)
{
    return work_.run(work);
}

bool vyt_simulation_engine::exec_get_proxying_ok()
{
    return work_.is_open();
}

void vyt_simulation_engine::sim_stop()
{
    if (vyt_simcontrol_if* controller = vyt_layer::controller())
        controller->stop();
}

void vyt_simulation_engine::sim_stop_and_fatal_error(const std::string& text)
{
    // The text is printed before the shutdown is requested, so the reason appears ahead of what
    // the shutdown sets off.
    vyt_print_message(text, -2);
    vyt_layer::shutdown();
}

void vyt_simulation_engine::sim_shutdown()
{
    vyt_layer::shutdown();
}

void vyt_simulation_engine::sim_message(const char* text)
{
    if (text != nullptr)
        vyt_print_text(text);
}

void vyt_simulation_engine::sim_killed()
{
    vyt_layer::shutdown();
}

eslapi::CAInterface* vyt_simulation_engine::sim_get_global_interface()
{
    return global_interface_;
}

} // namespace vyt
