// An open array of a NerioU64JsonReader: its elements are read with the
// reader's typed reads, count times. When it goes away it leaves its
// reader after the array.
#pragma once

#include "nerio/codec/nerio_u64json_container_scope.h"

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioU64JsonReader::ArrayReader : public ContainerScope {
public:
    using ContainerScope::ContainerScope;
    // The element count, refused with "Out of data." when the array's words
    // cannot hold that many elements (so a vector is never sized from a
    // count that no data backs).
    uint64_t getCheckedCount() const;
};

} // namespace r0main
} // namespace nerio
