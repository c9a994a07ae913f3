#pragma once
// The implementer identity code the firewall's IIDR and the interrupt
// router's peripheral identification carry: bits 6:0 the identity code,
// bits 11:8 its continuation count.

#include <cstdint>

namespace security {

constexpr uint32_t implementerCode = 0x72E;

constexpr uint32_t identityCode() { return implementerCode & 0x7F; }
constexpr uint32_t continuationCount() { return (implementerCode >> 8) & 0xF; }

} // namespace security
