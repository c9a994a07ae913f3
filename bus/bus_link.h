#pragma once
// One discovered connection of the bus topology. A decoder overwrites the
// window fields with those of the output the link was found through.

#include <cstdint>

namespace pv {

class BusNode;

struct BusLink {
    BusNode* master = nullptr;
    BusNode* slave = nullptr;
    uint8_t snoop = 0; // "cohSnoopRequest" was connected when the link was made
    uint64_t base = 0;
    uint64_t end = 0xFFFFFFFFFFFFFFFFull; // exclusive
    uint64_t targetBase = 0;
};

} // namespace pv
