// The delegates through which the memory add-on hands accesses, address
// translations and sideband queries to the component.
#pragma once

#include "nerio/addons/nerio_delegate.h"
#include "nerio/codec/nerio_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct MemoryReadResult;
struct MemorySpaceInfo;

using MemoryAttributes = std::map<std::string, NerioValue>;

// (space, address, byteWidth, count, attributes, result): fills data and
// error.
using MemoryReadDelegate = NerioDelegate<NerioErrorCode(const MemorySpaceInfo&, uint64_t, uint64_t, uint64_t,
                                                        const MemoryAttributes&, MemoryReadResult&)>;
// (space, address, byteWidth, count, attributes, data, error list): data
// holds at least floor((byteWidth x count + 7) / 8) words.
using MemoryWriteDelegate = NerioDelegate<NerioErrorCode(const MemorySpaceInfo&, uint64_t, uint64_t, uint64_t,
                                                         const MemoryAttributes&, const uint64_t*,
                                                         std::vector<uint64_t>&)>;
// (inSpaceId, address, outSpaceId, output addresses).
using MemoryTranslateDelegate = NerioDelegate<NerioErrorCode(uint64_t, uint64_t, uint64_t, std::vector<uint64_t>&)>;
// (space, address, attributes, requested names, result map).
using MemorySidebandDelegate = NerioDelegate<NerioErrorCode(const MemorySpaceInfo&, uint64_t, const MemoryAttributes&,
                                                            const std::vector<std::string>&, MemoryAttributes&)>;

} // namespace r0main
} // namespace nerio
