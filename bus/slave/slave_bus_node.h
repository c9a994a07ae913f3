#pragma once
// The memory-backed bus slave's topology node: kind 5, with the slave's size.

#include "bus/bus_node.h"

#include <cstdint>

namespace pv {

class SlaveBusNode : public BusNode {
public:
    uint32_t kind() const override { return 5; }
    // "size = " and the size; then the range of the one upstream link, or
    // of every link numbered.
    void printDetails(std::ostream& out) const override;

    uint64_t size = 0;
};

} // namespace pv
