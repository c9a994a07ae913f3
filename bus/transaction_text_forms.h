#pragma once
// The fixed text forms of bus diagnostics and trace: response statuses,
// coherent transaction types, snoop response flags, snoop requests,
// transactions and bit fields. Every printer leaves the stream's width,
// fill and number base as it found them.

#include "bus/address_range.h"

#include <cstdint>
#include <iosfwd>

namespace COH {
struct SnoopRequest;
}

namespace pv {

class AccessBuffer;
class TransactionAttributes;

// "s", "ns", "rt", "rl" (upper case "S", "N", "RT", "RL") for the security
// states 0 to 3; "x" for any other value.
const char* securityStateName(uint32_t state, bool upperCase);
// "", "-ATSTranslatedAccess", "-NonStallable", "-TransFaultFlow" for the
// translation flows 0 to 3.
const char* translationFlowName(uint32_t flow);
// "ReadNoSnoop" ... "DebugWrite" for 0 to 23, "<Error>" otherwise.
const char* coherentTypeName(uint32_t type);

std::ostream& printResponseStatus(std::ostream& out, uint32_t status);
std::ostream& printCoherentType(std::ostream& out, uint32_t type);
// "PassDirty"/"PassClean", "-Shared"/"-Unique", then "-DataTransfer",
// "-WasUnique" and "-Error" when set.
std::ostream& printSnoopResponseFlags(std::ostream& out, uint8_t flags);
// The addresses without their flag bits; {1, 0} when the end lies below
// the start.
ke::range_t<uint64_t> normalisedRange(const COH::SnoopRequest& request);
// "[ ns-<start>, ns-<end>]-<type>-<flags>" (" s-" when secure);
// "<NoOperation>" alone for a NoOperation snoop.
std::ostream& printSnoopRequest(std::ostream& out, const COH::SnoopRequest& request);
// For example "id:3-ns-0000000080001000-4Bx1-iNp-ic1111-oc1111".
std::ostream& printTransaction(std::ostream& out, uint64_t address, const AccessBuffer& request,
                               const TransactionAttributes& attributes);
// `width` binary digits from bit width - 1 down, "_" after each digit that
// leaves a multiple of 8 still to print.
std::ostream& printBitField(std::ostream& out, uint32_t value, int32_t width);

} // namespace pv
