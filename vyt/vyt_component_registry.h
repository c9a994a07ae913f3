#pragma once

#include "framework/component_registry.h"

#include <map>
#include <string>

namespace vyt {

// The environment's "ke.ComponentRegistry": components by name. It holds
// "scheduler", the scheduler mapping, once the controller has made it.
// Entries are made while the simulation context is built; lookups follow.
class vyt_component_registry : public ke::ComponentRegistry {
public:
    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    eslapi::CAInterface* findComponent(const char* name) override;
    void visitComponents(ComponentListVisitor* visitor) override;

    // A null component removes the entry.
    void register_component(const std::string& name, eslapi::CAInterface* component);

private:
    std::map<std::string, eslapi::CAInterface*> components_;
};

} // namespace vyt
