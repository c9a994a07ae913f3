#pragma once
// Creates bus mappers with three slave and five master ports (pv::PVBusMapper<3, 5>).

#include "bus/mapper/pv_bus_mapper_factory_t.h"

namespace pv {

class PVBusMapper3to5Factory : public PVBusMapperFactoryT<3, 5> {
public:
    // A new factory (reference count 1); the caller releases it after use.
    static ke::ComponentFactory* create();
};

} // namespace pv
