#pragma once
// One DVM node a mapper found through one of its ports at its last reset.

#include <cstdint>

class DVMNode;

namespace pv {

struct DVMNodeRecord {
    DVMNode* owner = nullptr; // the node that discovered it (the mapper)
    DVMNode* node = nullptr;
    uint32_t id = 0;          // the id the node registered with
    uint32_t port = 0;        // the mapper port it was found through
    bool isUpstream = false;
};

} // namespace pv
