#pragma once
// Creates cross-bar mappers with N slave and M master ports
// (pv::PVBusMapper<N, M>; built for <256, 257>, <256, 383>, <256, 509>).

#include "bus/mapper/pv_bus_mapper_factory_t.h"

namespace pv {

template <unsigned N, unsigned M>
class PVBusCrossBarNCIFactory : public PVBusMapperFactoryT<N, M> {
public:
    // A new factory (reference count 1); the caller releases it after use.
    static ke::ComponentFactory* create();
};

} // namespace pv
