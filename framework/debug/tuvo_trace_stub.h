#pragma once
// The smallest debug object: one for a component that has trace sources but
// no registers, memories, breakpoints or execution. It reports a type name
// and the product version, registers itself in its owner's debug-interface
// map under the owner's instance name and holds the component trace in which
// the owner registers its sources. It must go before those sources.

#include <string>

#include "framework/debug/tuvo_base.h"

namespace ke {
class Component;
class SimulationContext;
}

namespace zv {

class TUVOTraceStub : public ke::TUVOBase {
public:
    // Built on the context's simulation engine (none with a null context).
    TUVOTraceStub(ke::SimulationContext* context, const char* typeName, const std::string& instanceName,
                  ke::Component* owner);
    ~TUVOTraceStub() override;

private:
    ke::Component* owner_;
};

} // namespace zv
