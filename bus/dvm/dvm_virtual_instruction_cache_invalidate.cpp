/*
 * Packs an instruction-cache invalidation into two 64-bit words, unpacks it, prints it and judges
 * which field combinations are allowed. encode and decode share one bit layout, so a position
 * changed in one must change in the other. Neither checks the combination; print does, and marks a
 * bad one in its text.
 */
#include "bus/dvm/dvm_virtual_instruction_cache_invalidate.h"

#include "framework/text/stream_format_guard.h"
#include "framework/text/string_functions.h"

#include <ostream>

namespace DVM {

std::ostream& VirtualInstructionCacheInvalidate::print(std::ostream& out) const
{
    const ke::StreamFormatGuard keep(out);
    // A width left set by the caller would otherwise pad the first text written.
    out.width(0);
    if (!isValid())
        out << "ERROR-";
    out << MessageType(type) << "-" << level << "-" << security;
    if (vmidValid)
        out << "-vmid:" << std::dec << vmid;
    if (asidValid)
        out << "-asid:" << std::dec << asid;
    if (addressValid)
        ke::printHex64(out << "-va:", address);
    printShareabilitySuffix(out);
    return out;
}

uint64_t VirtualInstructionCacheInvalidate::encode(uint64_t& second) const
{
    // Level and security take two bits each and the identifiers eight:
    // wider values are cut to their positions.
    uint64_t first = 0x3000u | (uint64_t(static_cast<uint32_t>(level) & 3) << 10) |
                     (uint64_t(static_cast<uint32_t>(security) & 3) << 8);
    // An identifier travels only together with its valid bit: vmid 0x12 adds 0x12000040.
    if (vmidValid)
        first |= (uint64_t(vmid & 0xFF) << 24) | 0x40u;
    if (asidValid)
        first |= (uint64_t(asid & 0xFF) << 16) | 0x20u;
    first |= addressValid ? 1u : 0u;
    // The low four address bits are dropped, so 0x1238 travels as 0x1230.
    second = addressValid ? (address & ~uint64_t(0xF)) : 0;
    return first;
}

void VirtualInstructionCacheInvalidate::decode(uint64_t first, uint64_t second)
{
    level = static_cast<Level>((first >> 10) & 3);
    security = static_cast<Security>((first >> 8) & 3);
    // A field whose valid bit is clear keeps its earlier value, so it means something only while
    // its flag is set.
    vmidValid = (first & 0x40u) != 0;
    if (vmidValid)
        vmid = static_cast<uint32_t>((first >> 24) & 0xFF);
    asidValid = (first & 0x20u) != 0;
    if (asidValid)
        asid = static_cast<uint32_t>((first >> 16) & 0xFF);
    addressValid = (first & 1) != 0;
    if (addressValid)
        address = second & ~uint64_t(0xF);
}

bool VirtualInstructionCacheInvalidate::isValid() const
{
    switch (level) {
    case Level::HypAndGuest:
        if (security == Security::SecureAndNonSecure || security == Security::NonSecure)
            return !vmidValid && !asidValid && !addressValid;
        return false;
    case Level::Guest:
        if (security == Security::Secure)
            return !vmidValid && asidValid && addressValid;
        // The VMID is required here, while ASID and address come together or not at all.
        if (security == Security::NonSecure)
            return vmidValid && asidValid == addressValid;
        return false;
    case Level::Hyp:
        return security == Security::NonSecure && !vmidValid && addressValid;
    case Level::Monitor:
        return security == Security::SecureAndNonSecure || security == Security::Secure ||
               security == Security::NonSecure;
    default:
        return false;
    }
}

} // namespace DVM
