#ifndef VELMORA_FRAMEWORK_TEXT_RANGE_PRINTER_H
#define VELMORA_FRAMEWORK_TEXT_RANGE_PRINTER_H

// Writes a set of indices in the compact range form, highest first
// ("7, 3-0"). Bits are fed one at a time from the highest index down.

#include <bitset>
#include <climits>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace ke {

class RangePrinter {
public:
    // `bitCount` bits will be fed; the first one has index bitCount - 1.
    RangePrinter(std::ostream& out, int bitCount);

    void next(bool bit);
    // Feeds every remaining bit; bit i is bit i % 64 of words[i / 64].
    void addBits(const std::uint64_t* words);

    std::ostream& out;
    int remaining;
    int runStart = INT_MIN;  // INT_MIN: no run open
    std::string separator;
};

std::ostream& printBitRanges(std::ostream& os, std::uint64_t value);
std::ostream& printBitRanges(std::ostream& os, const std::bitset<64>& bits);

}  // namespace ke

#endif
