#pragma once
// Creates bus mappers with 256 outputs (pv::PVBusMapper<1, 256>).

#include "framework/zv_component_factory.h"

#include <string>

namespace pv {

class PVBusMapper256Factory : public ke::ZVComponentFactory {
public:
    static constexpr unsigned outputs = 256;
    // A new factory; the caller releases it after instantiating.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;
};

} // namespace pv
