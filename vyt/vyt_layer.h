#pragma once
// The export layer's process-wide state, shared by its parts. Not for
// programs: they use vyt_api.h.

#include <cstdint>
#include <string>
#include <vector>

#include "vyt/vyt_api.h"

namespace vyt {

class vyt_evs_base;

class vyt_layer {
public:
    static vyt_simcontrol_if* controller();
    static const std::string& system_name();

    // Counts one error or fatal error line printed, for vyt_get_error_count.
    static void count_error();
    static void add_exitcode(int32_t exitcode);

    // The exported subsystem that vyt_parse_and_configure configures.
    static vyt_evs_base* current_evs();
    // Throws std::logic_error for a second subsystem after vyt_set_single_evs.
    static void register_evs(vyt_evs_base* evs);
    static void unregister_evs(vyt_evs_base* evs);

    // The thread that called vyt_initialize, the one that runs the kernel.
    static bool on_simulation_thread();

    // Shuts the simulation down through the controller when there is one.
    static void shutdown();

    // Back to the state of a fresh process: no controller, no subsystem,
    // errors and exit codes forgotten, any number of subsystems allowed.
    // For test programs that run several scenarios in one process.
    static void reset();
};

} // namespace vyt
