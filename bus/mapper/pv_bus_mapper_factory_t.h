#pragma once
// The factory of one mapper variant pv::PVBusMapper<N, M>; the named
// factories derive from it and add their creation function.

#include "framework/zv_component_factory.h"

#include <string>

namespace pv {

template <unsigned N, unsigned M>
class PVBusMapperFactoryT : public ke::ZVComponentFactory {
public:
    static constexpr unsigned slavePorts = N;
    static constexpr unsigned outputs = M;

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;
};

} // namespace pv
