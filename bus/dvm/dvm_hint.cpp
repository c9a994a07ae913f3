/*
 * Prints a hint and encodes it as its type number alone.
 */
#include "bus/dvm/dvm_hint.h"

#include "framework/text/stream_format_guard.h"

#include <ostream>

namespace DVM {

std::ostream& Hint::print(std::ostream& out) const
{
    const ke::StreamFormatGuard keep(out);
    // A width left by the caller would otherwise pad the type name.
    out.width(0);
    out << MessageType(type);
    printShareabilitySuffix(out);
    return out;
}

uint64_t Hint::encode(uint64_t& second) const
{
    second = 0;
    return 0x6000u;
}

} // namespace DVM
