#pragma once
// Creates address decoders; no parameters and no child instances.

#include "framework/zv_component_factory.h"

#include <string>

namespace pv {

class BusDecoderFactory : public ke::ZVComponentFactory {
public:
    // A new factory with reference count 1; the caller releases it.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;
};

} // namespace pv
