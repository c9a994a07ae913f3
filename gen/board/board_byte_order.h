#pragma once
// Byte-order and bit helpers of the board devices; no object state.

#include <cstdint>

namespace IoT_Velmora_NMS {

// Least significant byte first.
void writeLe16(uint8_t* out, uint16_t value);
void writeLe24(uint8_t* out, uint32_t value);
void writeLe32(uint8_t* out, uint32_t value);
void writeLe64(uint8_t* out, uint64_t value);
// ORs `value` shifted left by (high - low) modulo 32 into `word` and
// answers the shifted value. The shift is the field's width less one, not
// its low bit: callers rely on it as it stands.
uint32_t insertBits(uint32_t& word, uint32_t low, uint32_t high, uint32_t value);
// 32 for 0.
uint32_t countLeadingZeros32(uint32_t value);

} // namespace IoT_Velmora_NMS
