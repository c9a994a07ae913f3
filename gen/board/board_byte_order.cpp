#include "gen/board/board_byte_order.h"

namespace IoT_Velmora_NMS {

namespace {

void writeLe(uint8_t* out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

void writeLe16(uint8_t* out, uint16_t value) { writeLe(out, value, 2); }
void writeLe24(uint8_t* out, uint32_t value) { writeLe(out, value, 3); }
void writeLe32(uint8_t* out, uint32_t value) { writeLe(out, value, 4); }
void writeLe64(uint8_t* out, uint64_t value) { writeLe(out, value, 8); }

uint32_t insertBits(uint32_t& word, uint32_t low, uint32_t high, uint32_t value)
{
    const uint32_t shifted = value << ((high - low) & 31);
    word |= shifted;
    return shifted;
}

uint32_t countLeadingZeros32(uint32_t value) { return value == 0 ? 32 : static_cast<uint32_t>(__builtin_clz(value)); }

} // namespace IoT_Velmora_NMS
