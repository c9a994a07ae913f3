#include "bus/dvm/dvm_sync.h"

#include "framework/text/stream_format_guard.h"

#include <ostream>

namespace DVM {

std::ostream& Sync::print(std::ostream& out) const
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    out << MessageType(type);
    printShareabilitySuffix(out);
    return out;
}

uint64_t Sync::encode(uint64_t& second) const
{
    second = 0;
    return 0xC000u; // the type field 4 and bit 15
}

} // namespace DVM
