#pragma once
// Creates exclusive monitor components ("PVBusExclusiveMonitor") with their
// eleven parameters.

#include "framework/zv_component_factory.h"

#include <string>

namespace ke {
class StaticDescription;
}

namespace pv {

class PVBusExclusiveMonitorFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    // The process-wide description of the component type.
    static const ke::StaticDescription& description();

private:
    PVBusExclusiveMonitorFactory();
};

} // namespace pv
