/*
 * Logs a child's parameters, then lets its factory build the child and hands back the factory's
 * result.
 */
#include "framework/instantiate_component.h"

#include "framework/component_factory.h"
#include "framework/global_data.h"

namespace ke {

ComponentBase* instantiateComponent(ComponentFactory* factory, const std::string& name,
                                    SimulationContext* context, const Params& params) {
    // A null factory gives null before anything is logged.
    if (!factory) return nullptr;
    GlobalData::instance().logParameters(name, params);
    return factory->instantiate(name, context, params);
}

} // namespace ke
