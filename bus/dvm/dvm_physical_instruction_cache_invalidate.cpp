#include "bus/dvm/dvm_physical_instruction_cache_invalidate.h"

#include "framework/text/stream_format_guard.h"
#include "framework/text/string_functions.h"

#include <ostream>

namespace DVM {

namespace {

const uint64_t vaIndexBits = 0x0FFFF000u;
const uint64_t vaIndexMarker = 0x60u;

} // namespace

PhysicalInstructionCacheInvalidate::PhysicalInstructionCacheInvalidate(uint32_t space)
    : PhysicalInstructionCacheInvalidate()
{
    security = space == SpaceRoot ? Security::Root : (space == SpaceRealm ? Security::Realm : Security::SecureAndNonSecure);
}

PhysicalInstructionCacheInvalidate::PhysicalInstructionCacheInvalidate(uint32_t space, uint64_t physicalAddress)
    : PhysicalInstructionCacheInvalidate()
{
    static const Security bySpace[4] = {Security::Secure, Security::NonSecure, Security::Root, Security::Realm};
    security = space < 4 ? bySpace[space] : Security::NonSecure;
    addressValid = true;
    address = physicalAddress;
}

std::ostream& PhysicalInstructionCacheInvalidate::print(std::ostream& out) const
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    if (!isValid())
        out << "ERROR-";
    out << MessageType(type) << "-" << security;
    if (addressValid) {
        ke::printHex64(out << "-pa:", address);
        if (vaIndexValid)
            ke::printHex64(out << "-vaindex:", vaIndex);
    }
    printShareabilitySuffix(out);
    return out;
}

uint64_t PhysicalInstructionCacheInvalidate::encode(uint64_t& second) const
{
    uint64_t first = 0x2000u | (uint64_t(static_cast<uint32_t>(security) & 3) << 8);
    if (vaIndexValid)
        first |= ((vaIndex & vaIndexBits) << 4) | vaIndexMarker;
    first |= addressValid ? 1u : 0u;
    second = addressValid ? (address & ~uint64_t(0xF)) : 0;
    return first;
}

void PhysicalInstructionCacheInvalidate::decode(uint64_t first, uint64_t second)
{
    security = static_cast<Security>((first >> 8) & 3);
    vaIndexValid = (first & vaIndexMarker) == vaIndexMarker;
    if (vaIndexValid)
        vaIndex = (first >> 4) & vaIndexBits;
    addressValid = (first & 1) != 0;
    if (addressValid)
        address = second; // the low four bits stay, unlike the other messages
}

bool PhysicalInstructionCacheInvalidate::isValid() const
{
    const bool namedSpace = security == Security::Secure || security == Security::NonSecure ||
                            security == Security::Realm || security == Security::Root;
    if (addressValid)
        return namedSpace;
    return !vaIndexValid && (namedSpace || security == Security::SecureAndNonSecure);
}

} // namespace DVM
