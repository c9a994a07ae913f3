#pragma once
// The factory of the host bridge ("HostBridge"): one instance-information entry with its
// parameters and an optional debug owner; instantiate makes the component.

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class Component;
class StaticDescription;
} // namespace ke

class HostBridgeComponentFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();
    // The same, the bridges it makes registering their debug views in
    // `debugOwner`'s map under the suffix "hostbridge".
    static ke::ComponentFactory* create(ke::Component* debugOwner);

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    explicit HostBridgeComponentFactory(ke::Component* debugOwner);

    ke::Component* debugOwner_;
};
