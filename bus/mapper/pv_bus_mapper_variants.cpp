// The nine mapper variants and their factories.

#include "bus/mapper/pv_bus_cross_bar_nci_factory.h"
#include "bus/mapper/pv_bus_mapper128_factory.h"
#include "bus/mapper/pv_bus_mapper256_factory.h"
#include "bus/mapper/pv_bus_mapper3to5_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/mapper/pv_bus_mapper_impl.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/pv_bus_modifierx2_factory.h"

namespace pv {

template <unsigned N, unsigned M>
ke::ComponentBase* PVBusMapperFactoryT<N, M>::instantiate(const std::string& name, ke::SimulationContext* context,
                                                         const ke::Params& params)
{
    // The component allocator's new; a throwing constructor gives the
    // memory back through its delete.
    return new PVBusMapper<N, M>(name, context, params);
}

template <unsigned N, unsigned M>
ke::ComponentFactory* PVBusCrossBarNCIFactory<N, M>::create()
{
    return new PVBusCrossBarNCIFactory<N, M>();
}

#define VELMORA_MAPPER_VARIANT(N, M)                                                                                   \
    template class PVBusMapper<N, M>;                                                                                  \
    template class PVBusMapperFactoryT<N, M>;

VELMORA_MAPPER_VARIANT(1, 1)
VELMORA_MAPPER_VARIANT(1, 2)
VELMORA_MAPPER_VARIANT(1, 64)
VELMORA_MAPPER_VARIANT(1, 128)
VELMORA_MAPPER_VARIANT(1, 256)
VELMORA_MAPPER_VARIANT(3, 5)
VELMORA_MAPPER_VARIANT(256, 257)
VELMORA_MAPPER_VARIANT(256, 383)
VELMORA_MAPPER_VARIANT(256, 509)

#undef VELMORA_MAPPER_VARIANT

ke::ComponentFactory* PVBusModifierFactory::create() { return new PVBusModifierFactory(); }
ke::ComponentFactory* PVBusModifierx2Factory::create() { return new PVBusModifierx2Factory(); }
ke::ComponentFactory* PVBusMapperFactory::create() { return new PVBusMapperFactory(); }
ke::ComponentFactory* PVBusMapper128Factory::create() { return new PVBusMapper128Factory(); }
ke::ComponentFactory* PVBusMapper256Factory::create() { return new PVBusMapper256Factory(); }
ke::ComponentFactory* PVBusMapper3to5Factory::create() { return new PVBusMapper3to5Factory(); }
template class PVBusCrossBarNCIFactory<256, 257>;
template class PVBusCrossBarNCIFactory<256, 383>;
template class PVBusCrossBarNCIFactory<256, 509>;

} // namespace pv
