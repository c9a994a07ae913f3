#pragma once
// A trace plug-in's unit, as the toggle parameter finds it in the component
// registry: counts how it is switched.

#include "framework/trace/toggle_zul_interface.h"

#include <cstdint>
#include <cstring>

namespace toggletest {

class CountingUnit : public ToggleInterface::ToggleZULInterface {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t* actualRev) override
    {
        if (std::strcmp(name, IFNAME) != 0 || minRev > IFREVISION)
            return nullptr;
        if (actualRev != nullptr)
            *actualRev = IFREVISION;
        return this;
    }
    void enable() override { ++enabled; }
    void disable() override { ++disabled; }

    int enabled = 0;
    int disabled = 0;
};

} // namespace toggletest
