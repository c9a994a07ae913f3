#pragma once
// The SystemC export layer: turns a component tree into a SystemC design.
// The program hands it the simulation controller, one exported subsystem
// (vyt_evs_base) around the top-level factory and the command line; the
// layer builds the tree, drives its phases and collects what decides the
// exit code.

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

// Every object file that includes this header builds one of these; its
// constructor exists only in a layer of this version, so a program links
// only with the layer it was written for.
class vyt_api_version_1 {
public:
    vyt_api_version_1();
};

namespace {
const vyt_api_version_1 vyt_api_version_check;
} // namespace

// Message type of deprecation warnings.
extern const char* const VYT_ID_ZM_DEPRECATION;

// An exit code handed over by a component that ended the simulation.
struct vyt_exitcode_entry {
    int32_t exitcode;
};

// Keeps the controller and obtains the report handler and the scheduler
// mapping through it; shows the banner unless ZM_VYT_DISABLE_BANNER is set.
// Called once, from sc_main on the simulation thread, before the design is
// built. A null controller forgets the current one (its owner is going away).
void vyt_initialize(const char* system_name, vyt_simcontrol_if* controller);

// One exported subsystem: constructing a second one is an error.
void vyt_set_single_evs();

// Reads the rest of the command line, then builds and configures the tree of
// the exported subsystem. Help, listings and command-line errors end the
// process (exit code 0, or 1 after "ERROR: " and the reason) when `may_exit`
// is set; otherwise they throw vyt_exit_request. `help_text` is the
// program's own option help, shown after the layer's.
void vyt_parse_and_configure(int argc, char* argv[], const char* help_text, bool may_exit);

void vyt_set_min_sync_latency(double seconds);

// The error and fatal error lines printed so far, in any phase: the tree's
// messages (through the layer or printed by a component no handler takes),
// the simulation engine's, the layer's own (ke::printedErrorCount).
uint64_t vyt_get_error_count();

// Never null once vyt_initialize has run with a controller.
vyt_report_handler_if* vyt_get_curr_report_handler();

// The codes handed over through vyt_end_simulation, in order.
std::vector<vyt_exitcode_entry> vyt_get_exitcode_list();

// The scheduler of the running system, or null.
ke::v1_scheduler::SchedulerInterfaceForComponents* vyt_get_curr_scheduler_mapping();

// Ends the simulation with `exitcode` for the program's exit code: the code
// joins the exit-code list and the controller shuts the simulation down.
// Any thread.
void vyt_end_simulation(int32_t exitcode);

} // namespace vyt
