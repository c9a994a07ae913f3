/*
 * Writes a memory block as text for diagnostics, first the data bytes and then the tag that covers
 * each byte.
 */
#include "bus/memory_block.h"

#include "bus/memory_tag.h"
#include "framework/text/stream_format_guard.h"
#include "framework/text/string_functions.h"

#include <iomanip>
#include <ostream>

namespace pv {

std::ostream& operator<<(std::ostream& out, const MemoryBlock& block)
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    // The end is inclusive: 0x100 to 0x103 gives 4, and the default block, 1 to 0, gives 0.
    const uint64_t count = block.last < block.first ? 0 : block.last - block.first + 1;
    ke::printHex64(out << "begin address: ", block.first) << "\n(data:0x";
    if (block.data == nullptr) {
        out << "null";
    } else {
        out << std::hex << std::nouppercase << std::setfill('0') << std::right;
        for (uint64_t i = 0; i < count; ++i)
            out << " " << std::setw(2) << static_cast<unsigned>(block.data[i]);
    }
    if (block.tags != nullptr) {
        out << ",\nmetadata:0x";
        // Tags are counted from the granule of the first byte. With first 0x1008, byte 8 lies at
        // 0x1010 and takes tag 1.
        for (uint64_t i = 0; i < count; ++i)
            out << " " << TagByte{block.tags[(block.first + i - granuleOf(block.first)) >> 4]};
    }
    return out << ")";
}

} // namespace pv
