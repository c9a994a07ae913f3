#pragma once
// Collects, in visiting order, the units of every registered component
// whose name begins with "ToggleZULInterface" and that offers the unit
// interface.

#include "framework/component_registry.h"

#include <vector>

namespace ToggleInterface {

class ToggleZULInterface;

class ToggleZULVisitor : public ke::ComponentRegistry::ComponentListVisitor {
public:
    void visit(const char* name, eslapi::CAInterface* component) override;

    const std::vector<ToggleZULInterface*>& units() const { return units_; }

private:
    std::vector<ToggleZULInterface*> units_;
};

} // namespace ToggleInterface
