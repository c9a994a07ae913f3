#pragma once

#include "framework/ca_interface.h"

namespace vyt {

class vyt_component_registry;
class vyt_nerio_environment;

// The environment's global interface registry that the simulation context
// hands to every component: "ke.ComponentRegistry" (revision 0) and, when
// the Nerio environment offers one, "ke.CANerioInterface" (revision 0).
class vyt_global_interface : public eslapi::CAInterface {
public:
    vyt_global_interface(vyt_component_registry& registry, vyt_nerio_environment& nerio);

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;

private:
    vyt_component_registry& registry_;
    vyt_nerio_environment& nerio_;
};

} // namespace vyt
