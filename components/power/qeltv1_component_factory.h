#pragma once
// The factory of the Qelt v1 power policy unit, one per register set
// (qeltv1_register_sets.h). All five publish the same entry ("Qeltv1", 23
// parameters). instantiate makes its least
// form (the ports its parents wire).

#include <string>

#include "components/power/qeltv1_register_sets.h"
#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

// The description every variant publishes.
const ke::StaticDescription& qeltv1Description();

template <class Regs>
class Qeltv1ComponentFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

private:
    Qeltv1ComponentFactory();
};

extern template class Qeltv1ComponentFactory<Qeltv1NS::Qeltv1BaseRegisters>;
extern template class Qeltv1ComponentFactory<Qeltv1NS::Qeltv1PellorClusterRegisters>;
extern template class Qeltv1ComponentFactory<Qeltv1NS::Qeltv1PellorCoreRegisters>;
extern template class Qeltv1ComponentFactory<Qeltv1NS::Qeltv1OmbrelClusterRegisters>;
extern template class Qeltv1ComponentFactory<Qeltv1NS::Qeltv1OmbrelCoreRegisters>;
