#pragma once
// The factory of the GUI poll component ("GUIPoll"): one instance-information entry with its
// parameters.

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class GUIPollFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    // A new GUIPoll, or null when it cannot be allocated.
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    GUIPollFactory();
};
