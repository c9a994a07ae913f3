#pragma once
// Creates bus mappers with 64 outputs (pv::PVBusMapper<1, 64>).

#include "framework/zv_component_factory.h"

#include <string>

namespace pv {

class PVBusMapperFactory : public ke::ZVComponentFactory {
public:
    static constexpr unsigned outputs = 64;
    // A new factory; the caller releases it after instantiating.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;
};

} // namespace pv
