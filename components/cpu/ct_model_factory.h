#pragma once
// The interface between the program and the processor model library
// (libqorctmodel.so): its two C entry points and the factory they hand out.
// What crosses the boundary is the program's own types (standard strings,
// ke::Params, the simulation context, the component interface), so the
// library must be built with this program's framework and compiler.

#include <cstdint>
#include <string>

#include "framework/instance_info.h"

namespace ke {
class ComponentBase;
class Params;
class SimulationContext;
} // namespace ke

// A factory of the library for one model. The caller owns it and deletes it
// once, through its destructor.
class CTModelFactory {
public:
    virtual ~CTModelFactory() = default;
    // The number of instance-information entries.
    virtual uint32_t getInstanceInfoCount() = 0;
    // The entry at `index` (below the count). Its target information's
    // instanceName holds the entry's instance path. Entries and what they
    // point to live as long as the factory.
    virtual const ke::InstanceInfo* getInstanceInfo(uint32_t index) = 0;
    // 0 with a component in `*component`; anything else with the reason in
    // `*error`.
    virtual int32_t instantiate(ke::ComponentBase** component, const std::string& name,
                                ke::SimulationContext* context, const ke::Params& params, std::string* error) = 0;
};

// The library's entry points, looked up by these names.
extern "C" {
typedef void (*GetCTModelVersionFunction)(uint32_t* major, uint32_t* minor, uint32_t* patch);
// 0 with a factory in `*factory`; anything else with the reason in `*error`.
typedef int32_t (*MakeCpuFactoryFunction)(const char* modelName, CTModelFactory** factory, std::string* error);
}
