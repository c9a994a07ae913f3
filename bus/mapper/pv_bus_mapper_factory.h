#pragma once
// Creates bus mappers with one slave and 64 master ports (pv::PVBusMapper<1, 64>).

#include "bus/mapper/pv_bus_mapper_factory_t.h"

namespace pv {

class PVBusMapperFactory : public PVBusMapperFactoryT<1, 64> {
public:
    // A new factory (reference count 1); the caller releases it after use.
    static ke::ComponentFactory* create();
};

} // namespace pv
