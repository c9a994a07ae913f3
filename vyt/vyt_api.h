#pragma once

#include <cstdint>
#include <vector>

namespace ke {
namespace v1_scheduler {
class SchedulerInterfaceForComponents;
} // namespace v1_scheduler
} // namespace ke

namespace vyt {

class vyt_simcontrol_if;
class vyt_report_handler_if;

// Message type of deprecation warnings.
extern const char* const VYT_ID_ZM_DEPRECATION;

// An exit code handed over by a component that ended the simulation.
struct vyt_exitcode_entry {
    int32_t exitcode;
};

// Keeps the controller and obtains the scheduler mapping and the report
// handler through it. Called once, from sc_main, before the design is built.
// A null controller forgets the current one (its owner is going away).
void vyt_initialize(const char* system_name, vyt_simcontrol_if* controller);

// One exported subsystem.
void vyt_set_single_evs();

// Consumes the rest of the command line.
void vyt_parse_and_configure(int argc, char* argv[], const char* help_text, bool flag);

void vyt_set_min_sync_latency(double seconds);

// Errors the layer saw.
uint64_t vyt_get_error_count();

// Never null once vyt_initialize has run with a controller.
vyt_report_handler_if* vyt_get_curr_report_handler();

std::vector<vyt_exitcode_entry> vyt_get_exitcode_list();

// The scheduler of the running system, or null.
ke::v1_scheduler::SchedulerInterfaceForComponents* vyt_get_curr_scheduler_mapping();

} // namespace vyt
