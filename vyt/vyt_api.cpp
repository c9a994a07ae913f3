#include "vyt/vyt_api.h"

#include "framework/scheduler_interface.h"
#include "vyt/vyt_simcontrol_if.h"

#include <atomic>
#include <string>

namespace vyt {

const char* const VYT_ID_ZM_DEPRECATION = "/ZM/VYT/DEPRECATION";

namespace {

// Set once by vyt_initialize on the simulation thread, read by any thread.
std::atomic<vyt_simcontrol_if*> g_controller{nullptr};
std::atomic<vyt_report_handler_if*> g_report_handler{nullptr};
std::atomic<ke::v1_scheduler::SchedulerInterfaceForComponents*> g_scheduler{nullptr};
std::atomic<uint64_t> g_error_count{0};
std::string g_system_name;
bool g_single_evs = false;

} // namespace

void vyt_initialize(const char* system_name, vyt_simcontrol_if* controller)
{
    g_system_name = system_name != nullptr ? system_name : "";
    g_controller = controller;
    if (controller == nullptr) {
        g_report_handler = nullptr;
        g_scheduler = nullptr;
        return;
    }
    // The report handler first: building the scheduler mapping reports.
    g_report_handler = controller->get_report_handler();
    g_scheduler = controller->get_scheduler_mapping();
}

void vyt_set_single_evs()
{
    g_single_evs = true;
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
    return g_error_count;
}

vyt_report_handler_if* vyt_get_curr_report_handler()
{
    return g_report_handler;
}

std::vector<vyt_exitcode_entry> vyt_get_exitcode_list()
{
    return {};
}

ke::v1_scheduler::SchedulerInterfaceForComponents* vyt_get_curr_scheduler_mapping()
{
    return g_scheduler;
}

} // namespace vyt
