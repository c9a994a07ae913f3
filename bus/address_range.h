#pragma once
// An inclusive address range [first, last]. It is empty when last < first;
// the empty range that the operations below produce is {1, 0}.

#include <cstdint>

namespace ke {

template <typename T>
struct range_t {
    T first = 1;
    T last = 0;

    constexpr range_t() = default;
    constexpr range_t(T firstAddress, T lastAddress) : first(firstAddress), last(lastAddress) {}

    // Empty for size 0 and for a range that would pass the top of the space.
    static constexpr range_t fromStartAndSize(T start, T size)
    {
        if (size == 0 || start + (size - 1) < start)
            return range_t();
        return range_t(start, start + (size - 1));
    }
    // The 4 KiB page of an address.
    static constexpr range_t pageOf(T address)
    {
        const T pageFirst = address & ~static_cast<T>(0xFFF);
        return range_t(pageFirst, pageFirst + 0xFFF);
    }
    static constexpr range_t whole() { return range_t(0, ~static_cast<T>(0)); }

    constexpr bool isEmpty() const { return last < first; }
    constexpr bool isNotEmpty() const { return !(last < first); }
    constexpr bool contains(T address) const { return first <= address && address <= last; }
    constexpr bool isWhole() const { return first == 0 && last == ~static_cast<T>(0); }

    constexpr range_t intersect(const range_t& other) const
    {
        if (isEmpty() || other.isEmpty())
            return range_t();
        const T lo = first > other.first ? first : other.first;
        const T hi = last < other.last ? last : other.last;
        return lo > hi ? range_t() : range_t(lo, hi);
    }

    constexpr bool operator==(const range_t& other) const { return first == other.first && last == other.last; }
    constexpr bool operator!=(const range_t& other) const { return !(*this == other); }
};

} // namespace ke
