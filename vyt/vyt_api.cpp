#include "vyt/vyt_api.h"

#include "framework/message_handler.h"
#include "framework/scheduler_interface.h"
#include "host/env_vars.h"
#include "host/own_text.h"
#include "vyt/vyt_banner.h"
#include "vyt/vyt_evs_base.h"
#include "vyt/vyt_layer.h"
#include "vyt/vyt_run_guard.h"
#include "vyt/vyt_simcontrol_if.h"
#include "vyt/vyt_system.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace vyt {

const char* const VYT_ID_ZM_DEPRECATION = "/ZM/VYT/DEPRECATION";

vyt_api_version_1::vyt_api_version_1() = default;

namespace {

// Set by vyt_initialize on the simulation thread, read by any thread.
std::atomic<vyt_simcontrol_if*> g_controller{nullptr};
std::atomic<vyt_report_handler_if*> g_report_handler{nullptr};
std::atomic<ke::v1_scheduler::SchedulerInterfaceForComponents*> g_scheduler{nullptr};
std::atomic<std::thread::id> g_simulation_thread{std::this_thread::get_id()};
std::string g_system_name;
bool g_single_evs = false;
vyt_evs_base* g_evs = nullptr;

std::mutex g_exitcode_mutex;
std::vector<vyt_exitcode_entry> g_exitcodes;

} // namespace

vyt_simcontrol_if* vyt_layer::controller()
{
    return g_controller;
}

const std::string& vyt_layer::system_name()
{
    return g_system_name;
}

void vyt_layer::count_error()
{
    ke::countPrintedError();
}

void vyt_layer::add_exitcode(int32_t exitcode)
{
    std::lock_guard<std::mutex> lock(g_exitcode_mutex);
    g_exitcodes.push_back(vyt_exitcode_entry{exitcode});
}

vyt_evs_base* vyt_layer::current_evs()
{
    return g_evs;
}

void vyt_layer::register_evs(vyt_evs_base* evs)
{
    if (g_single_evs && g_evs != nullptr && g_evs != evs)
        throw std::logic_error("only one exported subsystem may exist; '" + g_evs->get_evs_name() +
                               "' exists already");
    g_evs = evs;
}

void vyt_layer::unregister_evs(vyt_evs_base* evs)
{
    if (g_evs == evs)
        g_evs = nullptr;
}

bool vyt_layer::on_simulation_thread()
{
    return g_simulation_thread.load() == std::this_thread::get_id();
}

void vyt_layer::shutdown()
{
    if (vyt_simcontrol_if* controller = g_controller)
        controller->shutdown();
}

void vyt_layer::reset()
{
    g_controller = nullptr;
    g_report_handler = nullptr;
    g_scheduler = nullptr;
    ke::forgetPrintedErrors();
    g_simulation_thread = std::this_thread::get_id();
    g_system_name.clear();
    g_single_evs = false;
    g_evs = nullptr;
    vyt_run_guard::release_end_signals();
    std::lock_guard<std::mutex> lock(g_exitcode_mutex);
    g_exitcodes.clear();
}

void vyt_initialize(const char* system_name, vyt_simcontrol_if* controller)
{
    g_system_name = system_name != nullptr ? system_name : "";
    g_controller = controller;
    if (controller == nullptr) {
        g_report_handler = nullptr;
        g_scheduler = nullptr;
        return;
    }
    g_simulation_thread = std::this_thread::get_id();
    if (ZMEnvironmentVariables::is_env_present_guarded("ZM_VYT_DISABLE_BANNER")) {
        // The kernel's copyright lines belong to the banner; a kernel that
        // has not started yet then keeps them to itself.
        ZMEnvironmentVariables::set_env_nonempty("SC_COPYRIGHT_MESSAGE", "DISABLE");
    } else {
        zv::putOwnText(std::cout, vyt_banner_text(g_system_name));
    }
    // The report handler first: building the scheduler mapping reports.
    g_report_handler = controller->get_report_handler();
    g_scheduler = controller->get_scheduler_mapping();
}

void vyt_set_single_evs()
{
    g_single_evs = true;
}

void vyt_parse_and_configure(int argc, char* argv[], const char* help_text, bool may_exit)
{
    vyt_evs_base* evs = g_evs;
    if (evs == nullptr) {
        std::cerr << "ERROR: no exported subsystem to configure" << std::endl;
        if (may_exit)
            std::exit(1);
        throw std::logic_error("no exported subsystem to configure");
    }
    evs->system().parse_and_configure(argc, argv, help_text, may_exit);
}

void vyt_set_min_sync_latency(double seconds)
{
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = g_scheduler;
    if (scheduler == nullptr)
        return;
    const double resolution = scheduler->getSimulatedTimeResolution();
    if (!(resolution > 0.0) || !(seconds > 0.0)) {
        scheduler->setMinSyncLatency(uint64_t{0});
        return;
    }
    scheduler->setMinSyncLatency(static_cast<uint64_t>(seconds / resolution + 0.5));
}

uint64_t vyt_get_error_count()
{
    return ke::printedErrorCount();
}

vyt_report_handler_if* vyt_get_curr_report_handler()
{
    return g_report_handler;
}

std::vector<vyt_exitcode_entry> vyt_get_exitcode_list()
{
    std::lock_guard<std::mutex> lock(g_exitcode_mutex);
    return g_exitcodes;
}

ke::v1_scheduler::SchedulerInterfaceForComponents* vyt_get_curr_scheduler_mapping()
{
    return g_scheduler;
}

void vyt_end_simulation(int32_t exitcode)
{
    vyt_layer::add_exitcode(exitcode);
    vyt_layer::shutdown();
}

} // namespace vyt
