/*
 * Turns DVM enumerators into text through small tables, converts levels to and from a two-bit
 * code, and builds the message object that matches a received first word. Message::create picks
 * the class from the type bits, and the new object's own decode then reads the fields. The
 * messages' print methods build on the stream operators and the suffix printer here.
 */
#include "bus/dvm/dvm_message.h"

#include "bus/dvm/dvm_branch_predictor_invalidate.h"
#include "bus/dvm/dvm_hint.h"
#include "bus/dvm/dvm_physical_instruction_cache_invalidate.h"
#include "bus/dvm/dvm_sync.h"
#include "bus/dvm/dvm_tlb_invalidate.h"
#include "bus/dvm/dvm_virtual_instruction_cache_invalidate.h"

#include "framework/text/stream_format_guard.h"

#include <ostream>

namespace DVM {

namespace {

// Rows carry their value, so a table may have gaps or a value as large as 10000.
struct Text {
    uint32_t value;
    const char* text;
};

// Type 5 has no row and prints as unknown. The value 10000 cannot come from create(), which reads
// only three type bits.
const Text messageTypeTexts[] = {{0, "tlbinv"}, {1, "bpinv"}, {2, "phyicinv"}, {3, "virticinv"},
                                 {4, "sync"},   {6, "hint"},  {10000, "simulator"}};
const Text levelTexts[] = {{0, "hyp+guest"}, {1, "reserved"}, {2, "guest"}, {3, "hyp"}, {4, "monitor"}};
const Text securityTexts[] = {{0, "s+ns"}, {1, "reserved"}, {2, "s"}, {3, "ns"}, {4, "realm"}, {5, "root"}};
const Text shareabilityTexts[] = {{0, "inner"}, {1, "outer"}};
const Text responseTexts[] = {{0, "ok"}, {2, "error"}};

template <size_t N>
std::ostream& printText(std::ostream& out, const Text (&table)[N], uint32_t value)
{
    for (const Text& row : table)
        if (row.value == value)
            return out << row.text;
    return out << "<unknown>";
}

// The object is allocated here and passes through create() to its caller, who then owns it.
template <class M>
Message* decoded(uint64_t first, uint64_t second)
{
    M* message = new M();
    message->decode(first, second);
    return message;
}

} // namespace

std::ostream& operator<<(std::ostream& out, error_response_t response)
{
    return printText(out, responseTexts, static_cast<uint32_t>(response));
}

std::ostream& operator<<(std::ostream& out, MessageType type)
{
    return printText(out, messageTypeTexts, static_cast<uint32_t>(type));
}

std::ostream& operator<<(std::ostream& out, Level level)
{
    return printText(out, levelTexts, static_cast<uint32_t>(level));
}

std::ostream& operator<<(std::ostream& out, Security security)
{
    return printText(out, securityTexts, static_cast<uint32_t>(security));
}

std::ostream& operator<<(std::ostream& out, Shareability shareability)
{
    return printText(out, shareabilityTexts, static_cast<uint32_t>(shareability));
}

uint32_t levelToWire(Level level)
{
    // Monitor goes out as 1, the code that levelTexts calls reserved; the other levels keep their
    // own number.
    return level == Level::Monitor ? 1u : static_cast<uint32_t>(level);
}

bool levelFromWire(uint32_t code, Level& level)
{
    // The inverse of levelToWire, indexed by code: Monitor is sent as 1, and entry 1 gives Monitor
    // again.
    static const Level fromWire[4] = {Level::HypAndGuest, Level::Monitor, Level::Guest, Level::Hyp};
    // On failure level is left untouched, so the caller must test the answer before using it.
    if (code > 3)
        return false;
    level = fromWire[code];
    return true;
}

void printArcId(std::ostream& out, uint32_t arcId)
{
    const ke::StreamFormatGuard keep(out);
    // The stream may still be in hexadecimal from an earlier address, so the base is set
    // explicitly for the id.
    out << std::dec << std::noshowbase;
    out.width(0);
    out << "id:" << arcId;
}

Message* Message::create(uint64_t first, uint64_t second)
{
    // Bits 12 to 14 select the class: 0x6000 gives 6, a hint. Higher bits are ignored, so 0xE000
    // gives 6 as well.
    switch ((first >> 12) & 7) {
    case 0:
        return decoded<TLBInvalidate>(first, second);
    case 1:
        return decoded<BranchPredictorInvalidate>(first, second);
    case 2:
        return decoded<PhysicalInstructionCacheInvalidate>(first, second);
    case 3:
        return decoded<VirtualInstructionCacheInvalidate>(first, second);
    case 4:
        return decoded<Sync>(first, second);
    case 6:
        return decoded<Hint>(first, second);
    default:
        // Types 5 and 7 have no class here, so callers must be ready for null.
        return nullptr;
    }
}

void Message::printShareabilitySuffix(std::ostream& out) const
{
    // Inner adds nothing to the text; outer appends "-outer".
    if (shareability != Shareability::Inner)
        out << "-" << shareability;
}

} // namespace DVM
