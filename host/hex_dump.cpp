#include "host/hex_dump.h"

#include <iomanip>
#include <ostream>

namespace ke {

std::ostream& hexDump(std::ostream& out, const void* bytes, size_t count, const char* prefix,
                      bool reverse, bool endLine)
{
    const char fill = out.fill();
    const std::ios_base::fmtflags flags = out.flags();
    const std::streamsize width = out.width();
    const auto* p = static_cast<const unsigned char*>(bytes);
    out << std::hex << std::nouppercase << std::setfill('0');
    for (size_t i = 0; i < count; ++i) {
        if (i != 0 && i % 16 == 0)
            out << '\n' << (prefix != nullptr ? prefix : "");
        const unsigned char b = reverse ? p[count - 1 - i] : p[i];
        out << ' ' << std::setw(2) << static_cast<unsigned>(b);
    }
    if (endLine)
        out << std::endl;
    out.fill(fill);
    out.flags(flags);
    out.width(width);
    return out;
}

} // namespace ke
