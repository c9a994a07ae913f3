#pragma once
// The one call through which a parent creates a child: records the child's
// parameters in the parameter log (when logging is on), then instantiates
// through the child's factory.

#include <string>

namespace ke {

class ComponentBase;
class ComponentFactory;
class Params;
class SimulationContext;

ComponentBase* instantiateComponent(ComponentFactory* factory, const std::string& name,
                                    SimulationContext* context, const Params& params);

} // namespace ke
