#pragma once
// The debug adaptor of a generated component: the debug object a debugger
// sees for it. The base does the work; the adaptor gives it the component's
// instance name, the type name and version of its settings row, the id of
// the component's "ETFR" register, the memory view of the memory components
// and the answer to the bypass command "GetFeatures". It holds the
// component and never deletes it; the component deletes its adaptor at
// terminate.

#include "framework/debug/tuvo_base.h"

#include <cstdint>

namespace ke {

class ComponentBase;
struct DebugAdaptorSettings;

class GeneratedComponentTUVO : public TUVOBase {
public:
    // A null `component` gives the empty instance name and no memory view.
    // `simulationEngine` publishes "tuvoExec" and "simExec" and may be null.
    GeneratedComponentTUVO(ComponentBase* component, ComponentBase* simulationEngine,
                           const DebugAdaptorSettings& settings, uint32_t extendedFeaturesRegisterId);
    ~GeneratedComponentTUVO() override;

    ComponentBase* getComponent() const { return component_; }

    // "GetFeatures" (and whatever follows it) answers "::MAXVIEWGEN:",
    // cut to the buffer; every other command goes to the base. A null or
    // empty command, and a "GetFeatures" without a buffer, answer 3.
    eslapi::TUVOReturn_t TUVOXfaceBypass(uint32_t commandLength, const char* command, uint32_t maxResponseLength,
                                         char* response) override;

private:
    void describeMemory(const DebugAdaptorSettings& settings);

    ComponentBase* const component_;
};

} // namespace ke
