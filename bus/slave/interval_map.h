#pragma once
// A map of the whole 64-bit address space into regions: each entry covers
// from its start up to the next entry's start. It starts as one region
// from 0; the slave keeps its storage regions and both mode maps in one.

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>

namespace pv {

// `Same` tells when two values make one region: a range meeting a
// neighbour of the same value joins it.
template <class T, class Same = std::equal_to<T>>
class IntervalMap {
public:
    typedef std::map<uint64_t, T> Map;
    typedef typename Map::const_iterator const_iterator;

    explicit IntervalMap(const T& initial = T()) { regions_.emplace(0, initial); }

    // The region holding `address`.
    const_iterator find(uint64_t address) const { return std::prev(regions_.upper_bound(address)); }
    const T& at(uint64_t address) const { return find(address)->second; }
    // The start of the region after `region`, or false for the last one.
    bool nextStart(const_iterator region, uint64_t& start) const
    {
        const auto next = std::next(region);
        if (next == regions_.end())
            return false;
        start = next->first;
        return true;
    }

    // `value` over [first, last], joined with neighbours of the same value;
    // an empty or reversed range changes nothing.
    void assign(uint64_t first, uint64_t last, const T& value)
    {
        if (last < first)
            return;
        const Same same;
        const auto covering = std::prev(regions_.upper_bound(first));
        const uint64_t coveringStart = covering->first;
        if (last == ~uint64_t(0)) {
            regions_.erase(std::next(covering), regions_.end());
        } else {
            const T after = at(last + 1);
            regions_.erase(regions_.upper_bound(first), regions_.upper_bound(last + 1));
            if (!same(after, value))
                regions_.emplace(last + 1, after);
        }
        const auto start = regions_.find(coveringStart);
        if (coveringStart == first) {
            if (first != 0 && same(std::prev(start)->second, value)) {
                regions_.erase(start);
                return;
            }
        } else if (same(start->second, value)) {
            return;
        }
        regions_[first] = value;
    }

    const_iterator begin() const { return regions_.begin(); }
    const_iterator end() const { return regions_.end(); }
    size_t size() const { return regions_.size(); }

private:
    Map regions_;
};

} // namespace pv
