#include "bus/dvm/dvm_tlb_invalidate.h"

#include "framework/text/stream_format_guard.h"
#include "framework/text/string_functions.h"

#include <ostream>

namespace DVM {

namespace {

uint64_t bits(uint64_t value, unsigned high, unsigned low)
{
    return (value >> low) & ((uint64_t(1) << (high - low + 1)) - 1);
}

} // namespace

TLBInvalidate::TLBInvalidate(uint64_t physicalAddress, uint32_t sizeCode, bool leafOnly)
    : Message(static_cast<uint32_t>(MessageType::TLBInvalidate)),
      leaf(leafOnly),
      address(physicalAddress),
      paControl((uint64_t(sizeCode & 0xF) << 44) | paInvalidationBit | paByAddressBit)
{
    shareability = Shareability::Outer;
}

TLBInvalidate TLBInvalidate::allByPhysicalAddress()
{
    TLBInvalidate message;
    message.paControl = paInvalidationBit;
    message.shareability = Shareability::Outer;
    return message;
}

std::ostream& TLBInvalidate::print(std::ostream& out) const
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    if (!isValid())
        out << "ERROR-";
    out << MessageType(type) << "-" << level << "-" << security;
    if (vmidValid)
        out << "-vmid:" << std::dec << vmid;
    if (asidValid)
        out << "-asid:" << std::dec << asid;
    if (addressValid)
        ke::printHex64(out << (stage2 ? "-ipa:" : "-va:"), address);
    if ((paControl & paInvalidationBit) != 0)
        ke::printHex64(out << "-pa:", address);
    if (stage1)
        out << "-stage1";
    if (leaf)
        out << "-leaf";
    return out << "-" << shareability;
}

uint64_t TLBInvalidate::encode(uint64_t& second) const
{
    uint64_t first = uint64_t(static_cast<uint32_t>(MessageType::TLBInvalidate)) << 12;
    first |= addressValid ? 1u : 0u;
    first |= uint64_t(stage2 ? 2u : (stage1 ? 1u : 0u)) << 2;
    first |= uint64_t(leaf ? 1u : 0u) << 4;
    first |= uint64_t(asidValid ? 1u : 0u) << 5;
    first |= uint64_t(vmidValid ? 1u : 0u) << 6;
    first |= uint64_t(static_cast<uint32_t>(security) & 3) << 8;
    first |= uint64_t(levelToWire(level) & 3) << 10;
    if (asidValid)
        first |= (uint64_t(asid & 0xFF) << 16) | (uint64_t((asid >> 8) & 0xFF) << 32);
    if (vmidValid)
        first |= uint64_t(vmid & 0xFF) << 24;
    second = 0;
    if (addressValid) {
        first |= (bits(address, 48, 45) << 40) | (bits(address, 56, 53) << 44);
        second = (bits(address, 40, 40) << 3) | (bits(address, 39, 4) << 4) | (bits(address, 44, 41) << 40) |
                 (bits(address, 52, 49) << 44);
    }
    return first;
}

void TLBInvalidate::decode(uint64_t first, uint64_t second)
{
    levelFromWire(static_cast<uint32_t>(bits(first, 11, 10)), level);
    security = static_cast<Security>(bits(first, 9, 8));
    vmidValid = bits(first, 6, 6) != 0;
    if (vmidValid)
        vmid = static_cast<uint32_t>(bits(first, 31, 24));
    asidValid = bits(first, 5, 5) != 0;
    if (asidValid)
        asid = static_cast<uint32_t>(bits(first, 23, 16) | (bits(first, 39, 32) << 8));
    leaf = bits(first, 4, 4) != 0;
    stage2 = bits(first, 3, 2) == 2;
    stage1 = bits(first, 3, 2) == 1;
    addressValid = bits(first, 0, 0) != 0;
    if (addressValid)
        address = (bits(second, 39, 4) << 4) | (bits(second, 3, 3) << 40) | (bits(second, 43, 40) << 41) |
                  (bits(first, 43, 40) << 45) | (bits(second, 47, 44) << 49) | (bits(first, 47, 44) << 53);
}

bool TLBInvalidate::isValid() const
{
    const bool paInvalidation = (paControl & paInvalidationBit) != 0;
    const bool paByAddress = (paControl & paByAddressBit) != 0;
    const bool flag63 = (paControl & paFlag63) != 0;
    switch (level) {
    case Level::HypAndGuest:
        return security == Security::SecureAndNonSecure && paInvalidation;
    case Level::Guest:
        if (security == Security::Secure || security == Security::Realm)
            return stage2 ? (addressValid || paByAddress) : !flag63;
        if (security == Security::NonSecure) {
            if (stage2 && !addressValid && !paByAddress)
                return false;
            if (flag63)
                return false;
            if (vmidValid)
                return true;
            return !asidValid && !stage2 && !stage1 && !addressValid;
        }
        return false;
    case Level::Hyp:
        return (security == Security::Secure || security == Security::NonSecure || security == Security::Realm) &&
               !vmidValid;
    case Level::Monitor:
        return security == Security::Secure;
    default:
        return false;
    }
}

TLBInvalidate::PAInvalidation TLBInvalidate::paInvalidation() const
{
    PAInvalidation result;
    if ((paControl & paInvalidationBit) == 0)
        return result;
    if ((paControl & paByAddressBit) == 0) {
        result.kind = 2;
        return result;
    }
    result.kind = 1;
    result.leaf = leaf;
    result.sizeCode = static_cast<uint32_t>(bits(paControl, 47, 44));
    result.address = address;
    return result;
}

} // namespace DVM
