#pragma once
// The factory of the interrupt router ("Interrupt_Router"): one instance-information entry with its
// parameters. instantiate makes its least
// form (the ports its parents wire).

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class Interrupt_Router_Factory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    Interrupt_Router_Factory();
};
