#pragma once
// What a range of a bus slave does with accesses, per direction.

#include <cstdint>

namespace pv {

enum accessType : uint32_t { ACCESSTYPE_READ = 0, ACCESSTYPE_WRITE = 1, ACCESSTYPE_READWRITE = 2 };

// Values 4 to 15 behave as ACCESSMODE_IGNORE.
enum accessMode : uint32_t { ACCESSMODE_MEMORY = 0, ACCESSMODE_DEVICE = 1, ACCESSMODE_ABORT = 2, ACCESSMODE_IGNORE = 3 };

} // namespace pv
