/*
 * Forwards two SystemC phases to protected hooks that a derived layer class overrides.
 */
#include "vyt/vyt_module_base.h"

namespace vyt {

vyt_module_base::vyt_module_base() = default;

vyt_module_base::~vyt_module_base() = default;

void vyt_module_base::end_of_elaboration()
{
    elaboration_ended();
}

void vyt_module_base::end_of_simulation()
{
    simulation_ended();
}

} // namespace vyt
