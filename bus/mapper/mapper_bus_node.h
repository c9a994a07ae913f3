#pragma once
// A bus mapper's topology node: kind 4.

#include "bus/bus_node.h"

#include <cstdint>

namespace pv {

class MapperBusNode : public BusNode {
public:
    uint32_t kind() const override { return 4; }
};

} // namespace pv
