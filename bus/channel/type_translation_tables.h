#pragma once
// The transaction-type translation tables a bus mapper installs on a
// channel: entry c (c = 0 ReadNoSnoop ... 23 DebugWrite) holds in bits 0-5
// the code the head handler sees and in bits 6-7 the mask kept of the two
// response bits of the record's flags byte.

#include <cstdint>

namespace pv {

constexpr unsigned typeTableSize = 24;

extern const uint8_t typeTablePassThrough[typeTableSize];
extern const uint8_t typeTableReadOnce[typeTableSize];
extern const uint8_t typeTableNoSnoop[typeTableSize];
extern const uint8_t typeTableNoSnoopNoMaintenance[typeTableSize];

} // namespace pv
