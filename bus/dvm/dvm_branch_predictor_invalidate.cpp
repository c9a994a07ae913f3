/*
 * Prints a branch-predictor invalidation and converts it to and from two words: type 1 in bits 12
 * to 14 and the address-valid flag in bit 0 of the first, the address in the second.
 */
#include "bus/dvm/dvm_branch_predictor_invalidate.h"

#include "framework/text/stream_format_guard.h"
#include "framework/text/string_functions.h"

#include <ostream>

namespace DVM {

std::ostream& BranchPredictorInvalidate::print(std::ostream& out) const
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    out << MessageType(type);
    if (addressValid)
        ke::printHex64(out << "-va:", address);
    printShareabilitySuffix(out);
    return out;
}

uint64_t BranchPredictorInvalidate::encode(uint64_t& second) const
{
    // The low four bits are not carried: 0x1237 travels as 0x1230.
    second = addressValid ? (address & ~uint64_t(0xF)) : 0;
    return 0x1000u | (addressValid ? 1u : 0u);
}

void BranchPredictorInvalidate::decode(uint64_t first, uint64_t second)
{
    addressValid = (first & 1) != 0;
    // Without the flag, address keeps its earlier value.
    if (addressValid)
        address = second & ~uint64_t(0xF);
}

} // namespace DVM
