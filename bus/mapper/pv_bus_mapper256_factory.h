#pragma once
// Creates bus mappers with one slave and 256 master ports (pv::PVBusMapper<1, 256>).

#include "bus/mapper/pv_bus_mapper_factory_t.h"

namespace pv {

class PVBusMapper256Factory : public PVBusMapperFactoryT<1, 256> {
public:
    // A new factory (reference count 1); the caller releases it after use.
    static ke::ComponentFactory* create();
};

} // namespace pv
