#include "bus/slave/slave_bus_node.h"

#include "framework/text/stream_format_guard.h"

#include <iomanip>
#include <string>

namespace pv {

namespace {

// "0x" and 16 zero-padded hexadecimal digits; the stream's format is kept.
void hexField(std::ostream& out, uint64_t value)
{
    const ke::StreamFormatGuard keep(out);
    out << "0x" << std::hex << std::right << std::setfill('0') << std::setw(16) << value;
}

void range(std::ostream& out, const BusLink& link)
{
    out << "Range = [";
    hexField(out, link.base);
    out << ", ";
    hexField(out, link.end);
    out << "]";
}

} // namespace

void SlaveBusNode::printDetails(std::ostream& out) const
{
    out << "size = ";
    hexField(out, size);
    const uint32_t links = linkCount(Upstream);
    if (links == 1) {
        out << "\n";
        range(out, *linkAt(Upstream, 0));
        return;
    }
    for (uint32_t i = 0; i < links; ++i) {
        out << "\nLink-" << std::to_string(i) << ": ";
        range(out, *linkAt(Upstream, i));
    }
}

} // namespace pv
