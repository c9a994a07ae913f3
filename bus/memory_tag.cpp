/*
 * Prints the low four bits of a tag byte and its flag, so 0x1A gives a-D; bits 5 to 7 are not
 * shown.
 */
#include "bus/memory_tag.h"

#include "framework/text/stream_format_guard.h"

#include <ostream>

namespace pv {

std::ostream& operator<<(std::ostream& out, TagByte tag)
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    out << std::hex << std::noshowbase << std::nouppercase << static_cast<unsigned>(tagOf(tag.value))
        << (tagFlagOf(tag.value) ? "-D" : "-C");
    return out;
}

} // namespace pv
