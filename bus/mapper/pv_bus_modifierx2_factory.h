#pragma once
// Creates bus mappers with one slave and two master ports (pv::PVBusMapper<1, 2>).

#include "bus/mapper/pv_bus_mapper_factory_t.h"

namespace pv {

class PVBusModifierx2Factory : public PVBusMapperFactoryT<1, 2> {
public:
    // A new factory (reference count 1); the caller releases it after use.
    static ke::ComponentFactory* create();
};

} // namespace pv
