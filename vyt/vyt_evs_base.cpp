/*
 * Ties the life of one vyt_system to its registration with the layer, and passes the simulation
 * phases on to it.
 */
#include "vyt/vyt_evs_base.h"

#include "vyt/vyt_layer.h"
#include "vyt/vyt_system.h"

namespace vyt {

vyt_evs_base::vyt_evs_base(const std::string& name, ke::ComponentFactory* factory)
    : system_(std::make_unique<vyt_system>(name, factory))
{
    vyt_layer::register_evs(this);
}

vyt_evs_base::~vyt_evs_base()
{
    // Unregistered first, so that the layer no longer lists this subsystem while its tree is being
    // deleted.
    vyt_layer::unregister_evs(this);
    system_.reset();
}

void vyt_evs_base::before_end_of_elaboration()
{
    system_->before_end_of_elaboration();
}

void vyt_evs_base::start_of_simulation()
{
    system_->start_of_simulation();
}

void vyt_evs_base::simulation_ended()
{
    system_->end_of_simulation();
}

ke::ComponentBase* vyt_evs_base::get_top_component() const
{
    return system_->top();
}

const std::string& vyt_evs_base::get_evs_name() const
{
    return system_->name();
}

} // namespace vyt
