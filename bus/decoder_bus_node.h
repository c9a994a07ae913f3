#pragma once
// The address decoder's topology node: kind 3, with the number of outputs
// counted at its last downstream discovery.

#include "bus/bus_node.h"

#include <cstdint>
#include <string>

namespace pv {

class DecoderBusNode : public BusNode {
public:
    uint32_t kind() const override { return 3; }
    // "ports = " and the number of outputs.
    void printDetails(std::ostream& out) const override { out << "ports = " << std::to_string(outputs); }

    int32_t outputs = 0;
};

} // namespace pv
