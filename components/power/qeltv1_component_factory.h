#pragma once
// The factory of the Qelt v1 power policy unit: create() gives the Base
// variant the compositions use, create(set) any of the five register sets
// (qeltv1_register_sets.h). All five publish the same entry ("Qeltv1", 23
// parameters), so only the factory chosen decides the register set.

#include <string>

#include "components/power/qeltv1_register_sets.h"
#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

// The description every variant publishes.
const ke::StaticDescription& qeltv1Description();

class Qeltv1ComponentFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();
    static ke::ComponentFactory* create(const Qeltv1NS::Qeltv1RegisterSet& registerSet);

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    const Qeltv1NS::Qeltv1RegisterSet& registerSet() const { return set_; }

private:
    explicit Qeltv1ComponentFactory(const Qeltv1NS::Qeltv1RegisterSet& registerSet);

    const Qeltv1NS::Qeltv1RegisterSet& set_;
};
