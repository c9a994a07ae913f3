#pragma once
// A component built from its instance name alone (no simulation context).

#include <string>

#include "framework/component.h"

namespace ke {

class GroupComponent : public Component {
public:
    explicit GroupComponent(const std::string& name) : Component(name, nullptr) {}
};

} // namespace ke
