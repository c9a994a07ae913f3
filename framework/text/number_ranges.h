#ifndef VELMORA_FRAMEWORK_TEXT_NUMBER_RANGES_H
#define VELMORA_FRAMEWORK_TEXT_NUMBER_RANGES_H

// Number-range lists such as "1-10, 15, 22-23": numbers and inclusive ranges
// separated by commas, with blanks allowed around every item.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "framework/text/parse_result.h"

namespace ke {

struct RangeItem {
    std::uint64_t first = 0;
    bool isRange = false;
    std::uint64_t last = 0;  // 0 for a single number
};

// Fills `bits` (element i true when i is in the set) from the list in
// [start, end). Malformed text, descending ranges and (with
// `maximumIsError`) ranges above `maximum` are reported on `err` with the
// name `what` and leave `bits` empty; otherwise ranges are cut at `maximum`.
ParseResult parseNumberRanges(std::vector<bool>& bits, std::ostream& err, const std::string& what,
                              const std::string& text, std::uint32_t maximum, bool maximumIsError,
                              std::size_t start = 0, std::size_t end = std::string::npos);

// The quiet readers append what they read and return the caller's end when
// the whole span was read, the stop index otherwise.
std::size_t parseNumberRangePairs(const std::string& text,
                                  std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs,
                                  std::size_t start = 0, std::size_t end = std::string::npos);
std::size_t parseNumberRangeItems(const std::string& text, char separator,
                                  std::vector<RangeItem>& items, std::size_t start = 0,
                                  std::size_t end = std::string::npos);
std::size_t parseNumberList(const std::string& text, std::vector<std::uint64_t>& values,
                            std::size_t start = 0, std::size_t end = std::string::npos);

}  // namespace ke

#endif
