#include "framework/text/number_ranges.h"

#include <algorithm>
#include <ostream>

#include "framework/text/number_parser.h"

namespace ke {

namespace {

// Walks the items of a range list and hands each to `add` (first, last,
// isRange). Returns the caller's end when the whole span was read, else the
// index where reading stopped.
template <typename Add>
std::size_t scanItems(const std::string& text, char separator, std::size_t start, std::size_t end,
                      Add add) {
    const std::size_t e = std::min(end, text.size());
    NumberParse num = parseNumber(text, start, end);
    for (;;) {
        if (!num.ok) return num.next >= e ? end : num.next;
        if (num.next >= e) {
            add(num.value, num.value, false);
            return end;
        }
        std::size_t at = num.next;
        if (text[at] == separator) {
            const NumberParse second = parseNumber(text, at + 1, end);
            if (!second.ok) {
                add(num.value, num.value, false);
                return at;
            }
            add(num.value, second.value, true);
            if (second.next >= e) return end;
            at = second.next;
            if (text[at] != ',') return at;
        } else if (text[at] == ',') {
            add(num.value, num.value, false);
        } else {
            add(num.value, num.value, false);
            return at;
        }
        // `at` is a comma: a comma that ends the span is an error.
        if (at + 1 >= e) return at;
        num = parseNumber(text, at + 1, end);
    }
}

std::string spanText(const std::string& text, std::size_t start, std::size_t end) {
    if (start >= text.size()) return std::string();
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void writeHeader(std::ostream& err, const std::string& what, const std::string& span) {
    err << "Failed to parse " << what << ":-\n"
        << "     " << span << "\n";
}

}  // namespace

ParseResult parseNumberRanges(std::vector<bool>& bits, std::ostream& err, const std::string& what,
                              const std::string& text, std::uint32_t maximum, bool maximumIsError,
                              std::size_t start, std::size_t end) {
    bits.clear();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    const std::size_t stop = scanItems(text, '-', start, end,
                                       [&pairs](std::uint64_t low, std::uint64_t high, bool) {
                                           pairs.emplace_back(low, high);
                                       });
    const std::string span = spanText(text, start, end);
    if (stop != end && stop != std::string::npos) {
        writeHeader(err, what, span);
        err << "     " << std::string(stop - start, ' ') << "^\n"
            << "Expecting a list of numbers like:-\n"
            << "     1-10, 15, 22-23\n";
        return {false, stop};
    }

    bool ok = true;
    for (auto& p : pairs) {
        std::uint64_t low = p.first;
        std::uint64_t high = p.second;
        if (high < low) {
            ok = false;
            writeHeader(err, what, span);
            err << "The range " << std::to_string(low) << "-" << std::to_string(high)
                << " is not an ascending range.\n";
            continue;
        }
        if (high > maximum) {
            if (maximumIsError) {
                ok = false;
                writeHeader(err, what, span);
                err << "The range ";
                if (low != high) err << std::to_string(low) << "-";
                err << std::to_string(high) << " specifies a maximum greater than "
                    << std::to_string(maximum) << ".\n";
                continue;
            }
            high = maximum;
            low = std::min<std::uint64_t>(low, maximum);
        }
        if (!ok) continue;
        if (high >= bits.size()) bits.resize(static_cast<std::size_t>(high) + 1, false);
        std::fill(bits.begin() + static_cast<std::ptrdiff_t>(low),
                  bits.begin() + static_cast<std::ptrdiff_t>(high) + 1, true);
    }
    if (!ok) bits.clear();
    return {ok, stop};
}

std::size_t parseNumberRangePairs(const std::string& text,
                                  std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs,
                                  std::size_t start, std::size_t end) {
    return scanItems(text, '-', start, end, [&pairs](std::uint64_t first, std::uint64_t last, bool) {
        pairs.emplace_back(first, last);
    });
}

std::size_t parseNumberRangeItems(const std::string& text, char separator,
                                  std::vector<RangeItem>& items, std::size_t start,
                                  std::size_t end) {
    return scanItems(text, separator, start, end,
                     [&items](std::uint64_t first, std::uint64_t last, bool isRange) {
                         RangeItem item;
                         item.first = first;
                         item.isRange = isRange;
                         item.last = isRange ? last : 0;
                         items.push_back(item);
                     });
}

std::size_t parseNumberList(const std::string& text, std::vector<std::uint64_t>& values,
                            std::size_t start, std::size_t end) {
    const std::size_t e = std::min(end, text.size());
    NumberParse num = parseNumber(text, start, end);
    if (!num.ok) return num.next;
    for (;;) {
        values.push_back(num.value);
        if (num.next >= e) return end;
        const std::size_t comma = num.next;
        if (text[comma] != ',' || comma + 1 >= e) return comma;
        num = parseNumber(text, comma + 1, end);
        if (!num.ok) return comma;
    }
}

}  // namespace ke
