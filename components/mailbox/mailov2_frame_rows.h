/*
 * Builds, in constexpr functions, the register rows that both frames' tables are made of. The
 * channel templates take an array member and a channel number and turn them into an offset, a
 * storage address and a row index; the frames' write handlers later read that index as the
 * channel. The identification macro names its helpers through `rows::`, so it has to be expanded
 * inside Mailov2NS, and it ends without a comma.
 */
#pragma once
// Row makers shared by the two frames' tables (their sources only): a
// per-channel row at 0x20 * n, a single row, and the identification block.

#include <cstddef>

#include "framework/register_map.h"

namespace Mailov2NS {
namespace rows {

constexpr ke::RegisterMapAccess RO = ke::RegisterMapAccess::ReadOnly;
constexpr ke::RegisterMapAccess WO = ke::RegisterMapAccess::WriteOnly;
constexpr ke::RegisterMapAccess RW = ke::RegisterMapAccess::ReadWrite;

// A masked row (status words, enables, identification).
constexpr ke::RegisterRow masked(uint32_t offset, const char* name, ke::RegisterMapAccess access, uint32_t reset,
                                 uint32_t mask, ke::MemberAddress value, uint32_t index = 0)
{
    // The write handler slot stays null, so a writable row made here, such as the sender's
    // ch_int_en, is stored with no callback into the frame.
    return {offset, name, 32, access, reset, value, nullptr, nullptr, true, index, ke::RegisterReset::Value,
            nullptr, {}, mask, ke::RegisterStore::Masked};
}
// A row of implemented bits `mask`, with or without a write handler.
constexpr ke::RegisterRow field(uint32_t offset, const char* name, ke::RegisterMapAccess access, uint32_t reset,
                                uint32_t mask, ke::MemberAddress value, ke::RegisterWriteHandler write = nullptr,
                                uint32_t index = 0)
{
    return {offset, name, 32, access, reset, value, nullptr, write, true, index, ke::RegisterReset::Value,
            nullptr, {}, mask, ke::RegisterStore::Field};
}

template <auto M, std::size_t N>
constexpr ke::RegisterRow channelMasked(uint32_t base, const char* name, ke::RegisterMapAccess access, uint32_t mask)
{
    // Channels lie 0x20 bytes apart: base 0x010 and channel 3 give 0x070. The last channel, 123,
    // starts at 0xF60, so its registers end below 0xF80, where the registers of the whole frame
    // begin.
    return masked(base + 0x20 * static_cast<uint32_t>(N), name, access, 0, mask, ke::elementAddress<M, N>,
                  static_cast<uint32_t>(N));
}
template <auto M, std::size_t N>
constexpr ke::RegisterRow channelField(uint32_t base, const char* name, ke::RegisterMapAccess access,
                                       ke::RegisterWriteHandler write)
{
    // The reset value is 0 and the full 32 bits are implemented; the handler finds its channel
    // through the index passed last.
    return field(base + 0x20 * static_cast<uint32_t>(N), name, access, 0, 0xFFFFFFFF, ke::elementAddress<M, N>,
                 write, static_cast<uint32_t>(N));
}
template <auto M, std::size_t K>
constexpr ke::RegisterRow combinedStatus()
{
    // Words 0 to 3 sit at 0xFA0, 0xFA4, 0xFA8 and 0xFAC; the index is the word's number, not a
    // channel.
    return masked(0xFA0 + 4 * static_cast<uint32_t>(K), "chcomb_int_st", RO, 0, 0xFFFFFFFF, ke::elementAddress<M, K>,
                  static_cast<uint32_t>(K));
}

} // namespace rows
} // namespace Mailov2NS

// The identification block of a frame class F (members iidr, aidr,
// periph_id_0, periph_id_1; the other bytes are constants).
#define MAILOV2_IDENTIFICATION_ROWS(F)                                                                          \
    rows::masked(0xFC8, "iidr", rows::RO, 0, 0xFFFFFFFF, ke::memberAddress<&F::iidr>),                         \
        rows::masked(0xFCC, "aidr", rows::RO, 0, 0xFF, ke::memberAddress<&F::aidr>),                           \
        rows::masked(0xFD0, "periph_id_4", rows::RO, 0x07, 0xFF, nullptr),                                     \
        rows::masked(0xFE0, "periph_id_0", rows::RO, 0, 0xFF, ke::memberAddress<&F::periph_id_0>),             \
        rows::masked(0xFE4, "periph_id_1", rows::RO, 0, 0xFF, ke::memberAddress<&F::periph_id_1>),             \
        rows::masked(0xFE8, "periph_id_2", rows::RO, 0x0A, 0xFF, nullptr),                                     \
        rows::masked(0xFEC, "periph_id_3", rows::RO, 0x00, 0xFF, nullptr),                                     \
        rows::masked(0xFF0, "component_id_0", rows::RO, 0x0D, 0xFF, nullptr),                                  \
        rows::masked(0xFF4, "component_id_1", rows::RO, 0xF0, 0xFF, nullptr),                                  \
        rows::masked(0xFF8, "component_id_2", rows::RO, 0x05, 0xFF, nullptr),                                  \
        rows::masked(0xFFC, "component_id_3", rows::RO, 0xB1, 0xFF, nullptr)
