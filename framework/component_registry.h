#pragma once
// The simulation environment's registry of components by name
// ("ke.ComponentRegistry", revision 0): its entry "scheduler" answers the
// scheduler interface; tools find components by name or walk all of them.

#include "framework/ca_interface.h"

#include <cstdint>

namespace ke {

class ComponentRegistry : public eslapi::CAInterface {
public:
    static constexpr const char* IFNAME = "ke.ComponentRegistry";
    static constexpr uint32_t IFREVISION = 0;

    class ComponentListVisitor {
    public:
        virtual ~ComponentListVisitor() = default;
        virtual void visit(const char* name, eslapi::CAInterface* component) = 0;
    };

    // The component registered as `name`, or null.
    virtual eslapi::CAInterface* findComponent(const char* name) = 0;
    // Calls the visitor once per registered component.
    virtual void visitComponents(ComponentListVisitor* visitor) = 0;
};

} // namespace ke
