#pragma once
// Creates bus mappers with one slave and one master port (pv::PVBusMapper<1, 1>).

#include "bus/mapper/pv_bus_mapper_factory_t.h"

namespace pv {

class PVBusModifierFactory : public PVBusMapperFactoryT<1, 1> {
public:
    // A new factory (reference count 1); the caller releases it after use.
    static ke::ComponentFactory* create();
};

} // namespace pv
