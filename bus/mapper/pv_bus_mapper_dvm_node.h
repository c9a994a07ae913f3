#pragma once
// The DVM side of a bus mapper. A component's name and a DVM node's name
// have different forms, so the node's name comes through dvmNodeName.

#include "bus/dvm/dvm_node.h"

#include <string>

namespace pv {

class PVBusMapperDVMNode : public DVMNode {
public:
    const std::string& getName() const override { return dvmNodeName(); }

protected:
    virtual const std::string& dvmNodeName() const = 0;
};

} // namespace pv
