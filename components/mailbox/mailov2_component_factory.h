#pragma once
// The factory of the message handling unit ("MessageHandlingUnitV2"): one
// instance-information entry with the unit's three parameters. instantiate makes its least
// form (the ports its parents wire).

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class Mailov2ComponentFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    // The unit's static description.
    static const ke::StaticDescription& description();

private:
    Mailov2ComponentFactory();
};
