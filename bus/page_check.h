#pragma once
// The one page check of every master path: the bytes of an access (beat
// count times bytes per beat, counted in 64 bits) must fit in the 4 KiB
// page of its address.

#include <cstdint>

namespace pv {

class AccessBuffer;

constexpr uint64_t pageSize = 4096;

// True when the access fits. Otherwise the access is refused as it stands:
// every beat completed, every beat status ABORT (2).
bool passesPageCheck(uint64_t address, AccessBuffer& buffer);

} // namespace pv
