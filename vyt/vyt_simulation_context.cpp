/*
 * Wires the members together in declaration order, so the engine receives a global interface that
 * already exists, and registers the scheduler.
 */
#include "vyt/vyt_simulation_context.h"

#include "framework/scheduler_interface.h"
#include "vyt/vyt_api.h"

namespace vyt {

vyt_simulation_context::vyt_simulation_context() : global_(registry_, nerio_), engine_(&global_)
{
    registry_.register_component("scheduler", vyt_get_curr_scheduler_mapping());
}

vyt_simulation_context::~vyt_simulation_context() = default;

} // namespace vyt
