#pragma once
// Creates warning memories ("WarningMemory") with their seven parameters.

#include "framework/zv_component_factory.h"

#include <string>

class WarningMemory_Factory : public ke::ZVComponentFactory {
public:
    class bti;

    // A new factory holding one reference.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

private:
    WarningMemory_Factory();
};
