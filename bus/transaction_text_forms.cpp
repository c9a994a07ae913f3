/*
 * Turns bus codes, flags and records into fixed diagnostic text. Table lookups give the names, and
 * the printers for snoop requests and whole transactions put these together with hexadecimal
 * addresses and binary digits. Those two printers hold a guard on the stream's format, because the
 * helpers they call change base, fill and alignment without restoring them.
 */
#include "bus/transaction_text_forms.h"

#include "bus/access_buffer.h"
#include "bus/coh_snoop_request.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"
#include "framework/text/stream_format_guard.h"

#include <iomanip>
#include <ostream>

namespace pv {

namespace {

// The position in the table is the type's code, so the order must not change; noOperation below
// has to remain the index of "NoOperation".
const char* const coherentTypeNames[] = {
    "ReadNoSnoop",  "ReadOnce",      "ReadClean",          "ReadShared",    "ReadNotSharedDirty",
    "ReadUnique",   "CleanShared",   "CleanInvalid",       "MakeInvalid",   "CleanUnique",
    "MakeUnique",   "WriteNoSnoop",  "PseudoWriteOnce",    "WriteUnique",   "WriteLineUnique",
    "WriteBack",    "WriteClean",    "Evict",              "Default",       "MemoryBarrier",
    "SynchronisationBarrier",        "NoOperation",        "DebugRead",     "DebugWrite",
};
constexpr uint32_t noOperation = 21;

struct SecurityName {
    const char* lower;
    const char* upper;
};
const SecurityName securityNames[] = {{"s", "S"}, {"ns", "N"}, {"rt", "RT"}, {"rl", "RL"}};

const char* const translationFlowNames[] = {"", "-ATSTranslatedAccess", "-NonStallable", "-TransFaultFlow"};

// The stream's format is kept for the printer's duration, and the printer
// starts without a pending width.
struct StreamStateGuard : ke::StreamFormatGuard {
    // The base class is constructed first and so sees the caller's format before the width is
    // cleared. A width left pending would pad the first piece of text.
    explicit StreamStateGuard(std::ostream& out) : ke::StreamFormatGuard(out) { out.width(0); }
};

// The width holds for this one number, but base, alignment and fill stay set on the stream, so
// callers need a guard. 0x80001000 gives 0000000080001000.
void hex16(std::ostream& out, uint64_t value)
{
    out << std::hex << std::nouppercase << std::right << std::setw(16) << std::setfill('0') << value;
}

// Prints the bits from first down to last, both included. The test compares before it decrements,
// so a last of 0 ends the loop without wrapping round. For 0xA5, first 7 and last 4 give 1010.
void binaryDigits(std::ostream& out, uint32_t value, unsigned first, unsigned last)
{
    for (unsigned bit = first + 1; bit-- > last;)
        out << (((value >> bit) & 1u) != 0 ? '1' : '0');
}

} // namespace

const char* securityStateName(uint32_t state, bool upperCase)
{
    if (state >= sizeof(securityNames) / sizeof(securityNames[0]))
        return "x";
    return upperCase ? securityNames[state].upper : securityNames[state].lower;
}

// There is no error text here: the mask folds larger values back into the table, so 5 reads as 1.
const char* translationFlowName(uint32_t flow) { return translationFlowNames[flow & 3u]; }

const char* coherentTypeName(uint32_t type)
{
    if (type >= sizeof(coherentTypeNames) / sizeof(coherentTypeNames[0]))
        return "<Error>";
    return coherentTypeNames[type];
}

std::ostream& printResponseStatus(std::ostream& out, uint32_t status)
{
    return out << ResponseStatus::name(status);
}

std::ostream& printCoherentType(std::ostream& out, uint32_t type) { return out << coherentTypeName(type); }

// The first two parts are printed whether their bits are set or not, the other three only when
// set. With the shared bit alone the text is "PassClean-Shared".
std::ostream& printSnoopResponseFlags(std::ostream& out, uint8_t flags)
{
    out << ((flags & COH::SnoopRequest::passDirty) != 0 ? "PassDirty" : "PassClean");
    out << ((flags & COH::SnoopRequest::shared) != 0 ? "-Shared" : "-Unique");
    if ((flags & COH::SnoopRequest::dataTransfer) != 0)
        out << "-DataTransfer";
    if ((flags & COH::SnoopRequest::wasUnique) != 0)
        out << "-WasUnique";
    if ((flags & COH::SnoopRequest::error) != 0)
        out << "-Error";
    return out;
}

ke::range_t<uint64_t> normalisedRange(const COH::SnoopRequest& request)
{
    // The address words also hold flag bits. Both are masked before the comparison, so a flag set
    // in just one of them cannot affect the order. Equal addresses count as a valid range.
    const uint64_t start = request.startAddress & COH::SnoopRequest::addressMask;
    const uint64_t end = request.endAddress & COH::SnoopRequest::addressMask;
    if (end < start)
        return ke::range_t<uint64_t>();
    return ke::range_t<uint64_t>(start, end);
}

std::ostream& printSnoopRequest(std::ostream& out, const COH::SnoopRequest& request)
{
    if (request.snoopOperation == noOperation)
        return out << "<NoOperation>";
    const StreamStateGuard guard(out);
    const ke::range_t<uint64_t> range = normalisedRange(request);
    // The start address decides the security text for both ends. The leading space in " s-" makes
    // it as wide as "ns-", which keeps the columns aligned.
    const char* const security = (request.startAddress & COH::SnoopRequest::nonSecureBit) != 0 ? "ns-" : " s-";
    out << "[ " << security;
    hex16(out, range.first);
    out << ", " << security;
    hex16(out, range.last);
    out << "]-" << coherentTypeName(request.snoopOperation) << "-";
    return printSnoopResponseFlags(out, request.responseFlags);
}

std::ostream& printTransaction(std::ostream& out, uint64_t address, const AccessBuffer& request,
                               const TransactionAttributes& attributes)
{
    const StreamStateGuard guard(out);
    const uint32_t security = attributes.securityState();
    // The base is set explicitly because the caller's stream may be in hexadecimal. The identifier
    // is printed as unsigned, so -1 appears as 4294967295.
    out << std::dec << "id:" << static_cast<uint32_t>(attributes.identifier) << "-"
        << securityStateName(security, false) << "-";
    hex16(out, address);
    // hex16 left the stream in hexadecimal; the sizes are decimal.
    out << std::dec << "-" << request.beatBytes() << "Bx" << request.beatCount << "-";
    out << (attributes.instruction() ? "I" : "i") << securityStateName(security, true)
        << (attributes.privileged() ? "P" : "p");
    if (attributes.locked())
        out << "-lock";
    if (attributes.exclusive())
        out << "-excl";
    out << "-ic";
    // Bits 3 to 0 of the attribute word are the "ic" digits, bits 7 to 4 the "oc" digits.
    binaryDigits(out, attributes.attributeWord, 3, 0);
    out << "-oc";
    binaryDigits(out, attributes.attributeWord, 7, 4);
    if (attributes.getUserWord() != 0)
        out << "-u" << std::hex << attributes.getUserWord();
    return out << translationFlowName(attributes.translationFlow());
}

// A width of 0 or less prints nothing. 0xABC with width 12 gives 1010_10111100: the separator
// comes when 8 digits are left.
std::ostream& printBitField(std::ostream& out, uint32_t value, int32_t width)
{
    for (int32_t left = width; left > 0; --left) {
        const unsigned bit = static_cast<unsigned>(left - 1);
        // Positions from 32 up print as 0; the range test comes first because shifting a 32-bit
        // value that far is undefined.
        out << (bit < 32 && ((value >> bit) & 1u) != 0 ? '1' : '0');
        if (left - 1 > 0 && (left - 1) % 8 == 0)
            out << '_';
    }
    return out;
}

} // namespace pv
