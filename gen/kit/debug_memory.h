#pragma once
// The debugger's direct access to the memory of a component that keeps its
// bytes in a memory-backed bus slave (the NOR flash, the RAM device): one
// byte per cell word, through the slave's getReadStorage/getWriteStorage,
// without bus transactions.

#include <cstdint>

namespace pv {
class BusSlaveControl;
}

namespace IoT_Velmora_NMS {

// Copies `cellCount` × `access[1]` bytes, at most one per given cell word,
// between `cells` and the memory from `address` on, split at the ends of
// the storage runs the slave reports. Addresses are taken modulo `size`,
// 0 standing for the whole 64-bit range, so an access past the end goes on
// at address 0. An empty run or a null storage pointer ends the copy early;
// the words (or bytes) after that point are left as they were. `access`
// points at the cell count and the bytes per cell; null copies nothing.
// Answers 0.
uint32_t copyDebugMemory(pv::BusSlaveControl& control, uint64_t size, uint64_t address, uint32_t cellCount,
                         uint64_t* cells, const uint32_t* access, bool write);

} // namespace IoT_Velmora_NMS
