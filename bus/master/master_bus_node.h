#pragma once
// The bus master component's topology node: kind 1, a master, no details.

#include "bus/bus_node.h"

#include <cstdint>

namespace pv {

class MasterBusNode : public BusNode {
public:
    uint32_t kind() const override { return 1; }
    bool isMaster() const override { return true; }
};

} // namespace pv
