#pragma once
// The bit fields of the message handling unit's registers, and the
// identification values both frames report.

#include <cstdint>

#include "framework/register_bit_field.h"

namespace Mailov2NS {

constexpr uint32_t maxChannels = 124;

// Sender
constexpr ke::RegisterBitField ABORT_EN{0, 1};  // resp_cfg
constexpr ke::RegisterBitField REQUEST{0, 1};   // access_request
constexpr ke::RegisterBitField READY{0, 1};     // access_ready
constexpr ke::RegisterBitField NR2R{0, 1};      // int_access_stat
constexpr ke::RegisterBitField R2NR{1, 1};
constexpr ke::RegisterBitField CHCOMB{2, 1};    // int_access_stat, int_stat
constexpr ke::RegisterBitField NR2R_CLR{0, 1};  // int_access_clr
constexpr ke::RegisterBitField R2NR_CLR{1, 1};
constexpr ke::RegisterBitField NR2R_EN{0, 1};   // int_access_en
constexpr ke::RegisterBitField R2NR_EN{1, 1};
constexpr ke::RegisterBitField CHCOMB_EN{2, 1}; // int_access_en, int_en
constexpr ke::RegisterBitField INT_CLR{0, 1};   // ch_int_clr: bit 0 clears
constexpr ke::RegisterBitField NUM_CH_CFG{0, 8}; // mailo_cfg

// Identification, from the part number P and the minor revision m.
constexpr uint32_t iidrValue(uint32_t product, uint32_t minor)
{
    return (((minor & 0xF) | (product << 8)) << 12) | 0x1072E;
}
constexpr uint32_t aidrValue(uint32_t minor) { return 0x10 | (minor & 0xF); }
constexpr uint32_t periphId0Value(uint32_t product) { return product != 0 ? product & 0xFF : 0xE4; }
constexpr uint32_t periphId1Value(uint32_t product) { return product != 0 ? 0xE0 | ((product >> 8) & 0xF) : 0xE0; }

} // namespace Mailov2NS
