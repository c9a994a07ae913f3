#include "framework/text/range_printer.h"

#include <ostream>

namespace ke {

RangePrinter::RangePrinter(std::ostream& os, int bitCount) : out(os), remaining(bitCount) {}

void RangePrinter::next(bool bit) {
    const int index = remaining - 1;
    --remaining;
    if (bit) {
        if (runStart == INT_MIN) runStart = index;
        if (index == 0) {
            out << separator << std::to_string(runStart);
            if (runStart != 0) out << "-0";
            runStart = INT_MIN;
            separator = ", ";
        }
    } else if (runStart != INT_MIN) {
        out << separator << std::to_string(runStart);
        if (runStart != index + 1) out << "-" << std::to_string(index + 1);
        runStart = INT_MIN;
        separator = ", ";
    }
}

void RangePrinter::addBits(const std::uint64_t* words) {
    while (remaining > 0) {
        const int i = remaining - 1;
        next(((words[i / 64] >> (i % 64)) & 1u) != 0);
    }
}

std::ostream& printBitRanges(std::ostream& os, std::uint64_t value) {
    RangePrinter printer(os, 64);
    printer.addBits(&value);
    return os;
}

std::ostream& printBitRanges(std::ostream& os, const std::bitset<64>& bits) {
    return printBitRanges(os, static_cast<std::uint64_t>(bits.to_ullong()));
}

}  // namespace ke
