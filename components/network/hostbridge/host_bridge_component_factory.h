#pragma once
// The factory of the host bridge ("HostBridge"): one instance-information entry with its
// parameters; instantiate makes the component.

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class HostBridgeComponentFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    HostBridgeComponentFactory();
};
